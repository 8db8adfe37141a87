// SPDX-License-Identifier: GPL-2.0-or-later
// The calculators worked with the mouse alone, from their buttons on the main screen, in the
// whole program.
#include <filesystem>

#include "support/scenario.h"
#include "platform/graph.h"

namespace {

using Graph::Black;
using Graph::Cyan;
using Graph::White;

class CalculatorsByMouse : public Scenario {
protected:
    // Some pixel of the rectangle has this colour.
    bool Any(int x1, int y1, int x2, int y2, int colour) const
    {
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x) {
                if (Pixel(x, y) == colour) {
                    return true;
                }
            }
        }
        return false;
    }
};

TEST_F(CalculatorsByMouse, TheConverterRunsFromItsButtonAndOkPutsBackTheScreenExactly)
{
    Start();
    const Region before = Capture(0, 0, 639, 479);
    Click(50, 130);  // "Umrechnung"
    Wait(300);
    EXPECT_EQ(Read(395, 230, 5), "Masse");
    Click(420, 233);  // "Masse"
    Wait(400);
    Type("1");
    Key("Enter");
    EXPECT_EQ(Read(530 - 80, 235, 10), "5000.00000");
    EXPECT_EQ(Pixel(208, 302), White);  // the three buttons are back
    Click(340, 313);                    // "Weitere Umrechnung"
    Wait(500);
    Key("Enter");  // Kilogramm left empty
    Type("2");
    Key("Enter");  // 2 Karat
    EXPECT_EQ(Read(530 - 56, 225, 7), "0.00040");
    Click(440, 313);  // "Menü"
    Wait(500);
    EXPECT_EQ(Pixel(208, 302), Cyan);  // hidden again
    EXPECT_EQ(Pixel(392, 227), Cyan);  // the highlight on the last category
    Click(240, 313);                   // where "Drucken" is hidden: nothing
    Wait(500);
    EXPECT_FALSE(std::filesystem::exists(Folder() / "PRN.TXT"));
    EXPECT_EQ(Read(230, 215, 16), "Raum- & Hohlmaße");
    Click(520, 313);  // "OK"
    Wait(500);
    const Region after = Capture(0, 0, 639, 479);
    EXPECT_EQ(after, before) << Differences(after, before);
}

TEST_F(CalculatorsByMouse, TheStoichiometryRunsFromItsButtonPrintsAndClosesExactly)
{
    Start();
    const Region before = Capture(0, 0, 639, 479);
    Click(50, 170);  // "Berechnung"
    Wait(300);
    Click(300, 232);  // "Masse, Dichte & Volumen"
    Wait(200);
    Type("100");
    Key("Enter");
    Type("2");
    Key("Enter");
    EXPECT_EQ(Read(525 - 64, 315, 8), "50.00000");
    Click(230, 360);  // "Drucken"
    Wait(1600);        // and the second of the notice where it went
    EXPECT_EQ(ReadFile("PRN.TXT"),
              "\r\n"
              "Masse               g : 100.00000\r\n"
              "Dichte         g/cm^3 : 2.00000\r\n"
              "Volumen          cm^3 : 50.00000\r\n");
    Click(515, 360);  // close
    Wait(600);
    const Region after = Capture(0, 0, 639, 479);
    EXPECT_EQ(after, before) << Differences(after, before);
}

// The print button's face is narrow: its caption must stay clear of the bevel on every side.
TEST_F(CalculatorsByMouse, TheStoichiometryButtonCaptionsStayInsideTheirFaces)
{
    struct Face {
        int x1, y1, x2, y2;  // hit rectangle; the bevel frame runs to (x2+2, y2+2)
    };
    Start();
    Click(50, 170);
    Wait(300);
    for (const Face& face : {Face{207, 349, 262, 371}, Face{499, 349, 531, 371}}) {
        SCOPED_TRACE(face.x1);
        EXPECT_TRUE(Any(face.x1 + 1, face.y1 + 1, face.x2 + 1, face.y2 + 1, Black));  // a caption
        // No ink in the face's outer two columns and rows next to the bevel.
        EXPECT_FALSE(Any(face.x1 + 1, face.y1 + 1, face.x1 + 2, face.y2 + 1, Black));
        EXPECT_FALSE(Any(face.x2, face.y1 + 1, face.x2 + 1, face.y2 + 1, Black));
        EXPECT_FALSE(Any(face.x1 + 1, face.y1 + 1, face.x2 + 1, face.y1 + 2, Black));
        EXPECT_FALSE(Any(face.x1 + 1, face.y2, face.x2 + 1, face.y2 + 1, Black));
    }
    Click(515, 360);
    Wait(600);
    EXPECT_TRUE(Running());
}

}  // namespace
