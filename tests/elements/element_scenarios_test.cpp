// SPDX-License-Identifier: GPL-2.0-or-later
// The element card and the Bohr model reached from the main screen, as a user meets them in the
// whole program with the delivered element file.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scenario.h"
#include "platform/graph.h"

namespace {

constexpr int RecordSize = 232;
using Graph::Yellow;
using Graph::Red;

struct Rect {
    int x1, y1, x2, y2;
};

class ElementScenario : public Scenario {
protected:
    void SetUp() override
    {
        Scenario::SetUp();
        if (!CopyDelivered("DATEN.DAT")) {
            GTEST_SKIP() << "DATEN.DAT has not been built";
        }
        delivered_ = ReadFile("DATEN.DAT");
    }

    // The mouse hit rectangle of the cell of atomic number `z`, from the delivered file.
    Rect Cell(int z) const
    {
        for (std::size_t at = 0; at + RecordSize <= delivered_.size(); at += RecordSize) {
            if (static_cast<unsigned char>(delivered_[at + 19]) == z) {
                const auto word = [&](std::size_t offset) {
                    return static_cast<std::int16_t>(static_cast<unsigned char>(delivered_[at + offset]) |
                                                     static_cast<unsigned char>(delivered_[at + offset + 1]) << 8);
                };
                const int x = word(228);
                const int y = word(230);
                return {x + 1, y + 1, x + 29, y + 40};
            }
        }
        return {0, 0, -1, -1};
    }

    std::string CardValue(int row, int count) const { return Read(412, 160 + 10 * row, count); }
    std::string Status(int count) const { return Read(110, 466, count); }
    bool AnyRed(int x1, int y1, int x2, int y2) const
    {
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x) {
                if (Pixel(x, y) == Red) {
                    return true;
                }
            }
        }
        return false;
    }

    // The Bohr model as drawn: the electrons counted on each ring, innermost first. Rings are
    // found as the runs of drawn (not light grey) pixels straight above the nucleus, each
    // electron as a run of yellow along its ring.
    std::vector<int> DrawnShells(std::vector<int>* radii = nullptr) const
    {
        constexpr int LightGrey = 7;
        std::vector<int> found;
        int runStart = -1;
        for (int r = 9; r <= 131; ++r) {
            const bool drawn = 250 - r >= 120 && Pixel(370, 250 - r) != LightGrey;
            if (drawn && runStart < 0) {
                runStart = r;
            } else if (!drawn && runStart >= 0) {
                found.push_back((runStart + r - 1) / 2);
                runStart = -1;
            }
        }
        std::vector<int> counts;
        for (const int radius : found) {
            int electrons = 0;
            bool previous = false;
            for (int step = 0; step <= 720; ++step) {  // once round and on to the first point again
                const double angle = (step % 720) * 0.5 * 3.14159265358979 / 180;
                const bool yellow = Pixel(370 + static_cast<int>(std::lround(radius * std::cos(angle))),
                                          250 + static_cast<int>(std::lround(radius * std::sin(angle)))) == Yellow;
                electrons += yellow && !previous && step > 0 ? 1 : 0;
                previous = yellow;
            }
            counts.push_back(electrons);
        }
        if (radii != nullptr) {
            *radii = found;
        }
        return counts;
    }

    std::string delivered_;
};

TEST_F(ElementScenario, AnEditOfTheAtomicMassIsSavedOnClosingAndTheMainScreenComesBack)
{
    Start();
    // The input field's bar reaches two pixels above and left of the status line; the screen
    // above it and the status line itself are compared.
    const Region screen = Capture(0, 0, 639, 463);
    const Region statusLine = Capture(110, 466, 630, 476);
    Key("Enter");
    Wait(300);
    EXPECT_EQ(CardValue(1, 11), "Wasserstoff");
    Key("Down");
    Key("Down");
    Key("Down");
    EXPECT_TRUE(AnyRed(412, 200, 460, 207));  // row 4 highlighted
    Type("ä");
    Wait(600);
    EXPECT_EQ(Status(5), "1,008");  // the field starts from the present text
    Type("1.5");
    Key("Enter");
    Wait(100);
    EXPECT_EQ(CardValue(4, 5), "1.5  ");
    EXPECT_EQ(ReadFile("DATEN.DAT"), delivered_);  // only the table holds the edit so far
    Key("Enter");
    Wait(800);
    EXPECT_EQ(Read(288, 210, 22), "Daten wurden geändert.");
    EXPECT_EQ(Read(328, 225, 12), "Abspeichern?");
    Type("j");
    Wait(1500);
    const std::string saved = ReadFile("DATEN.DAT");
    ASSERT_EQ(saved.size(), 23896u);
    EXPECT_EQ(saved.substr(20, 4), "\x03" "1.5");
    // Every other record and field is written back as it was.
    EXPECT_EQ(saved.substr(0, 20), delivered_.substr(0, 20));
    EXPECT_EQ(saved.substr(36), delivered_.substr(36));
    const Region screenAfter = Capture(0, 0, 639, 463);
    EXPECT_EQ(screenAfter, screen) << Differences(screenAfter, screen);
    EXPECT_EQ(Capture(110, 466, 630, 476), statusLine);
    EXPECT_TRUE(Running());
}

TEST_F(ElementScenario, ACommaADegreeSignAndAMiddleDotAreTypedAndSavedAsTheyStand)
{
    Start();
    Key("Enter");
    Wait(300);
    // Row 4, the relative atomic mass, with a decimal comma.
    for (int row = 1; row < 4; ++row) {
        Key("Down");
    }
    Type("ä");
    Wait(600);
    Type("1,008");
    Key("Enter");
    Wait(100);
    // Row 5 with a middle dot, row 7, the melting point, with a degree sign.
    Key("Down");
    Type("ä");
    Wait(600);
    Type("H2O·Eis");
    Key("Enter");
    Wait(100);
    Key("Down");
    Key("Down");
    Type("ä");
    Wait(600);
    Type("-259,1 °C");
    Key("Enter");
    Wait(100);
    EXPECT_EQ(CardValue(4, 5), "1,008");
    EXPECT_EQ(CardValue(7, 9), "-259,1 °C");
    Key("Enter");
    Wait(800);
    Type("j");
    Wait(1500);
    const std::string saved = ReadFile("DATEN.DAT");
    ASSERT_EQ(saved.size(), delivered_.size());
    EXPECT_EQ(saved.substr(20, 6), "\x05" "1,008");
    EXPECT_EQ(saved.substr(36, 8), "\x07" "H2O\xFA" "Eis");
    EXPECT_EQ(saved.substr(68, 10), "\x09" "-259,1 \xF8" "C");
    EXPECT_EQ(saved.substr(84), delivered_.substr(84));
}

TEST_F(ElementScenario, ClosingAfterBrowsingMakesTheLastElementShownTheCurrentOne)
{
    Start();
    const Rect sodium = Cell(11);
    ASSERT_LE(sodium.x1, sodium.x2);
    Click(sodium.x1 + 10, sodium.y1 + 10);  // selects
    Wait(200);
    EXPECT_EQ(Read(5, 467, 7), "Natrium");
    Click(sodium.x1 + 10, sodium.y1 + 10);  // opens the card
    Wait(300);
    EXPECT_EQ(CardValue(1, 7), "Natrium");
    Key("Right");
    Wait(300);
    EXPECT_EQ(CardValue(1, 9), "Magnesium");
    Key("Enter");
    Wait(800);  // nothing was edited: no question
    // By design the highlight and the name strip follow at the next cursor redraw; the current
    // element is magnesium at once, as the Bohr model shows.
    EXPECT_EQ(Read(5, 467, 7), "Natrium");
    Type("e");
    Wait(300);
    EXPECT_EQ(Read(235, 125, 9), "Magnesium");
    Key("Enter");
    Wait(800);
    Key("Right");
    Wait(200);
    EXPECT_EQ(Read(5, 467, 9), "Aluminium");
    EXPECT_EQ(ReadFile("DATEN.DAT"), delivered_);
}

// The lanthanide cells lie under the card's row of buttons. The click that opens the card is
// still held when the card starts; it must not press the button under it too.
TEST_F(ElementScenario, ASecondClickOnACellUnderTheCardsButtonsOpensOnlyTheCard)
{
    struct Case {
        int z;
        Rect button;
        const char* name;
    };
    const std::array<Case, 5> cases = {{
        {59, {218, 337, 264, 359}, "Praseodym"},  // "Suchen" would ask for a term
        {61, {268, 337, 321, 359}, "Promethium"},  // "Drucken" would print the card
        {63, {325, 337, 372, 359}, "Europium"},  // "Ändern" would refuse row 1 with a message
        {67, {442, 337, 468, 359}, "Holmium"},  // the left arrow would step back
        {69, {503, 337, 535, 359}, "Thulium"},  // "OK" would close the card again
    }};
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect cell = Cell(c.z);
        const Rect both = {std::max(cell.x1, c.button.x1), std::max(cell.y1, c.button.y1),
                           std::min(cell.x2, c.button.x2), std::min(cell.y2, c.button.y2)};
        ASSERT_LE(both.x1, both.x2);
        ASSERT_LE(both.y1, both.y2);
        const int x = (both.x1 + both.x2) / 2;
        const int y = (both.y1 + both.y2) / 2;
        Click(x, y);
        Wait(200);
        Click(x, y);
        Wait(1000);
        EXPECT_EQ(CardValue(1, static_cast<int>(std::string(c.name).size())), c.name);
        EXPECT_EQ(Status(9), "         ");
        EXPECT_FALSE(std::filesystem::exists(Folder() / "PRN.TXT"));
        Key("Enter");
        Wait(800);
    }
    EXPECT_TRUE(Running());
}

TEST_F(ElementScenario, TheCardLetsTheScreenBlankAfterAMinuteSinceTheLastKey)
{
    Start();
    Key("Enter");
    Wait(50000);
    Key("Down");  // a key restarts the idle time
    Wait(30000);
    EXPECT_TRUE(DisplayOn());
    Wait(31000);
    EXPECT_FALSE(DisplayOn());
    Key("Enter");  // wakes the screen and is used up
    Wait(300);
    EXPECT_TRUE(DisplayOn());
    EXPECT_EQ(CardValue(1, 11), "Wasserstoff");
    EXPECT_TRUE(AnyRed(412, 180, 420, 187));  // row 2 still highlighted
    Key("Enter");
    Wait(800);
    EXPECT_EQ(Read(5, 467, 11), "Wasserstoff");
}

TEST_F(ElementScenario, TheBohrModelShowsTheSelectedElementAndLeavesTheMainScreenAsItWas)
{
    Start();
    for (int i = 0; i < 5; ++i) {
        Key("Right");
    }
    Wait(200);
    EXPECT_EQ(Read(5, 467, 11), "Kohlenstoff");
    const Region before = Capture(0, 0, 639, 479);
    Type("e");
    Wait(300);
    EXPECT_EQ(Read(235, 125, 11), "Kohlenstoff");
    // Two electrons on the first shell, four on the second, each last one at 360 degrees.
    for (const auto& [x, y] : {std::array<int, 2>{350, 250}, {390, 250}, {370, 290}, {330, 250}, {370, 210}, {410, 250}}) {
        EXPECT_EQ(Pixel(x, y), Yellow) << x << "," << y;
    }
    EXPECT_EQ(Pixel(370, 250), Red);
    Key("Right");
    Wait(500);
    EXPECT_EQ(Read(235, 125, 10), "Stickstoff");
    Wait(61000);
    EXPECT_FALSE(DisplayOn());  // the model lets the screen blank
    Key("Enter");                // the waking key is used up
    Wait(300);
    EXPECT_TRUE(DisplayOn());
    EXPECT_EQ(Read(235, 125, 10), "Stickstoff");
    Key("Enter");
    Wait(800);
    // Stepping inside the model does not change the selected element.
    const Region after = Capture(0, 0, 639, 479);
    EXPECT_EQ(after, before) << Differences(after, before);
}

TEST_F(ElementScenario, TheBohrModelRunsByMouseFromItsMainButton)
{
    Start();
    const Region before = Capture(0, 0, 639, 479);
    Click(50, 255);  // "Elektronen"
    Wait(300);
    EXPECT_EQ(Read(235, 125, 11), "Wasserstoff");
    EXPECT_EQ(Pixel(390, 250), Yellow);
    Click(240, 398);  // previous: from hydrogen round to lawrencium
    Wait(500);
    EXPECT_EQ(Read(235, 125, 10), "Lawrencium");
    Click(270, 398);
    Wait(500);
    EXPECT_EQ(Read(235, 125, 11), "Wasserstoff");
    Click(490, 398);  // close
    Wait(800);
    const Region after = Capture(0, 0, 639, 479);
    EXPECT_EQ(after, before) << Differences(after, before);
}

TEST_F(ElementScenario, TheBohrModelFillsTheGroundStateShellsAndKeepsSevenInsideThePanel)
{
    Start();
    Type("e");
    Wait(300);
    // Everything of the dialog outside the panel (230,120)-(500,370), as hydrogen leaves it.
    const auto outside = [this] {
        return std::array<Region, 4>{Capture(221, 110, 521, 119), Capture(221, 371, 521, 418),
                                     Capture(221, 120, 229, 370), Capture(501, 120, 521, 370)};
    };
    const std::array<Region, 4> frame = outside();
    struct Case {
        int steps;  // Right presses from the element before
        const char* name;
        std::vector<int> shells;
        int spacing;
    };
    const Case cases[] = {
        {18, "Kalium", {2, 8, 8, 1}, 20},
        {7, "Eisen", {2, 8, 14, 2}, 20},
        {3, "Kupfer", {2, 8, 18, 1}, 20},
        {28, "Lanthan", {2, 8, 18, 18, 9, 2}, 20},
        {25, "Blei", {2, 8, 18, 32, 18, 4}, 19},   // an electron at the bottom of the sixth ring
        {21, "Lawrencium", {2, 8, 18, 32, 32, 8, 3}, 17},
    };
    for (const Case& c : cases) {
        for (int step = 0; step < c.steps; ++step) {
            Key("Right");
            Wait(350);
        }
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Read(235, 125, static_cast<int>(std::string(c.name).size())), c.name);
        std::vector<int> radii;
        EXPECT_EQ(DrawnShells(&radii), c.shells);
        for (std::size_t s = 0; s < radii.size(); ++s) {
            EXPECT_NEAR(radii[s], c.spacing * static_cast<int>(s + 1), 1) << "ring " << s + 1;
        }
        const std::array<Region, 4> now = outside();
        for (std::size_t side = 0; side < now.size(); ++side) {
            EXPECT_EQ(now[side], frame[side]) << Differences(now[side], frame[side]);
        }
    }
    Key("Enter");
    Wait(800);
    EXPECT_TRUE(Running());
}

}  // namespace
