// SPDX-License-Identifier: GPL-2.0-or-later
// Dialog primitives: the bevel, the yes/no box, the saved screen area and the yes/no question.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/emulated_pc.h"
#include "platform/exit_chain.h"
#include "platform/graph.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/stepped_host.h"
#include "platform/machine.h"
#include "ui/dialog.h"
#include "ui/messages.h"

namespace {

// Checks the dialog routines by the pixels they leave on the screen. The DialogDrawing tests call
// them directly and compare small areas as text, one character per pixel: a hexadecimal colour
// digit, or a point for black. The AskYesNo test instead runs a small program on a stepped host,
// because the question waits for input. That program reports through the global `asked`, which has
// to be reset before each start.
class DialogDrawing : public PlatformTest::GraphicsPc {};

TEST_F(DialogDrawing, BevelFramesTheRectangleTwoPixelsWiderAndTaller)
{
    // Hit rectangle (2,2)-(6,4): the frame runs around (2,2)-(8,6); inside stays untouched.
    DrawBevel(2, 2, 6, 4, true);
    // True is the pressed look: grey 8 above and left, white below and right. The grey lines own
    // the two corners where the colours meet.
    EXPECT_EQ(Picture(1, 1, 9, 7),
              ".........\n"
              ".8888888.\n"
              ".8.....F.\n"
              ".8.....F.\n"
              ".8.....F.\n"
              ".8FFFFFF.\n"
              ".........\n");
    // Drawn over the first frame without clearing, so each frame pixel has to be repainted in its
    // new colour.
    DrawBevel(2, 2, 6, 4, false);
    EXPECT_EQ(Picture(1, 1, 9, 7),
              ".........\n"
              ".FFFFFF8.\n"
              ".F.....8.\n"
              ".F.....8.\n"
              ".F.....8.\n"
              ".8888888.\n"
              ".........\n");
}

TEST_F(DialogDrawing, YesNoBoxHasOutlineRaisedEdgeCyanBandSunkenEdgeAndGreyFace)
{
    Graph::SetFillStyle(Graph::SolidFill, 1);  // a blue screen, so the black outline shows
    Graph::Bar(0, 0, 639, 479);
    DrawDialogBox(263, 178, 489, 301);
    // The upper left corner: outline in column 263, white edge in 264, five columns of cyan from
    // 265 to 269, grey edge in 270, and the face from 271.
    EXPECT_EQ(Picture(262, 177, 272, 187),
              "11111111111\n"
              "1..........\n"
              "1.FFFFFFFFF\n"
              "1.F33333333\n"
              "1.F33333333\n"
              "1.F33333333\n"
              "1.F33333333\n"
              "1.F33333333\n"
              "1.F33333888\n"
              "1.F33333877\n"
              "1.F33333877\n");
    // The lower right corner mirrors this with the edge colours swapped: the face ends at column
    // 481, and column 490 still shows the blue screen.
    EXPECT_EQ(Picture(480, 292, 490, 302),
              "77F333338.1\n"
              "77F333338.1\n"
              "FFF333338.1\n"
              "333333338.1\n"
              "333333338.1\n"
              "333333338.1\n"
              "333333338.1\n"
              "333333338.1\n"
              "888888888.1\n"
              "..........1\n"
              "11111111111\n");
    // The picture's last row, painted by its procedure: black with a grey gap between the faces.
    EXPECT_EQ(Picture(329, 281, 422, 281), "77" + std::string(34, '.') + std::string(11, '7') + std::string(45, '.') + "77\n");
}

TEST_F(DialogDrawing, RestoreScreenRectPutsTheCopyWhereItIsToldAndOnlyOnce)
{
    // Rows of changing colour and a diagonal make a copy that is shifted or mirrored differ from
    // the original.
    for (int y = 10; y <= 30; ++y) {
        Graph::SetColor(y % 16);
        Graph::Line(10, y, 40, y);
    }
    Graph::SetColor(15);
    Graph::Line(10, 10, 40, 30);
    const std::string saved = Picture(10, 10, 40, 30);
    EXPECT_FALSE(ScreenRectSaved());
    SaveScreenRect(10, 10, 40, 30);
    EXPECT_TRUE(ScreenRectSaved());
    Graph::SetFillStyle(Graph::SolidFill, 0);
    Graph::Bar(0, 0, 639, 479);
    RestoreScreenRect(100, 200);
    EXPECT_FALSE(ScreenRectSaved());
    EXPECT_EQ(Picture(100, 200, 130, 220), saved);
    // The restore paints only at the new place; the area the copy came from stays cleared. Its
    // size is 40 - 10 + 1 = 31 by 30 - 10 + 1 = 21.
    EXPECT_EQ(Picture(10, 10, 40, 30), Blank(31, 21));
    // The copy is given back with the restore: a second one puts nothing.
    Graph::Bar(0, 0, 639, 479);
    // The screen was cleared again, so anything visible here would come from a copy still being
    // held.
    RestoreScreenRect(100, 200);
    EXPECT_EQ(Picture(100, 200, 130, 220), Blank(31, 21));
}

// The question asked by a program of its own, over a striped screen.
struct Asked {
    std::vector<std::uint8_t> before;
    bool answer = false;
    // Set only after AskYesNo comes back, which tells an answered question from a program that
    // ended in some other way.
    bool returned = false;
};
// The host starts a function without parameters, so the results travel through this global.
Asked asked;

int AskOverStripes()
{
    int driver = Graph::RegisterBGIdriver(Graph::EgaVgaDriver());
    int mode = Graph::VgaHi;
    Graph::InitGraph(driver, mode, "");
    for (int y = 0; y < 480; ++y) {
        Graph::SetColor(y % 16);
        Graph::Line(0, y, 639, y);
    }
    // Vertical lines across the stripes make the background vary in both directions, so a wrongly
    // placed restore shows.
    for (int x = 0; x < 640; x += 7) {
        Graph::SetColor(x % 13);
        Graph::Line(x, 0, x, 479);
    }
    const auto& pixels = Platform::TheMachine().screen.pixels;
    // Copied before the question is asked, since the box is drawn into these same pixels.
    asked.before.assign(pixels.begin(), pixels.end());
    AskYesNo(Text("Wollen Sie QX-ATOMIK"), "", asked.answer);
    asked.returned = true;
    Platform::ExitProgram(0);
}

TEST(AskYesNo, AnswersOnLowerCaseKeysOrTheButtonsAfterHalfASecondAndRestoresTheScreen)
{
    struct Case {
        const char* what;
        std::string ignoredKeys;
        std::uint8_t key;  // 0: the left button at (x, y) instead
        int x, y;
        bool expected;
        int bevelLeft, bevelRight;  // the pressed bevel's columns
    };
    const Case cases[] = {
        {"j after J, N and Enter", "JN\r", 'j', 0, 0, true, 332, 363},
        {"n after N, J and Esc", "NJ\x1B", 'n', 0, 0, false, 377, 419},
        {"a click on the corner of Ja", "", 0, 332, 261, true, 332, 363},
        {"a click on the corner of Nein", "", 0, 417, 278, false, 377, 419},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        asked = Asked{};
        // Starts as the opposite of the expected answer, so a question that never sets it fails.
        asked.answer = !c.expected;
        Headless::SteppedHost host;
        host.Start(AskOverStripes);
        host.Run(100);
        EXPECT_EQ(Headless::ReadText(296, 210, 20), "Wollen Sie QX-ATOMIK");
        // An empty second line leaves its row on the face blank.
        for (int x = 271; x <= 481; ++x) {
            ASSERT_EQ(Graph::GetPixel(x, 228), 7) << "x " << x;
        }
        for (const char key : c.ignoredKeys) {
            // Each key gets 300 ms of its own, so the program can deal with it before the next one
            // arrives.
            Platform::PushKey(static_cast<std::uint8_t>(key));
            host.Run(300);
        }
        ASSERT_TRUE(host.Running());
        if (c.key != 0) {
            Platform::PushKey(c.key);
        } else {
            // The clicks hit opposite corners of the buttons. For Nein, (417,278) plus the bevel's
            // two extra pixels gives its frame corner (419,280).
            Platform::SetMouseHardware(c.x, c.y, 1);
        }
        host.Run(300);
        ASSERT_TRUE(host.Running());  // the pressed bevel stays half a second
        // Grey at the upper left and white at the lower right is the pressed look; a raised button
        // has them the other way round.
        EXPECT_EQ(Graph::GetPixel(c.bevelLeft, 261), 8);
        EXPECT_EQ(Graph::GetPixel(c.bevelRight, 280), 15);
        // Brings the time since the input to 700 ms, past the half second.
        host.Run(400);
        if (c.key == 0) {
            EXPECT_TRUE(host.Running());  // and then waits for the release
            Platform::SetMouseHardware(c.x, c.y, 0);
            host.Run(100);
        }
        ASSERT_FALSE(host.Running());
        EXPECT_TRUE(asked.returned);
        EXPECT_EQ(asked.answer, c.expected);
        const auto& pixels = Platform::TheMachine().screen.pixels;
        // Compares the whole screen, and the sizes too, so stray pixels outside the box also fail.
        EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), asked.before.begin(), asked.before.end()))
            << "the screen under the box did not come back byte for byte";
    }
}

}  // namespace
