// SPDX-License-Identifier: GPL-2.0-or-later
// The lexicon and the manual: out of graphics into the text viewer and back to a whole main screen.
#include "support/scenario.h"

namespace {

class TextModeRoundTrip : public Scenario {};

std::string Lines(std::initializer_list<std::string> lines)
{
    std::string file;
    for (std::string line : lines) {
        line.resize(80, ' ');
        file += line + "\r\n";
    }
    return file;
}

TEST_F(TextModeRoundTrip, LexiconOpensAtTheTermAndReturnsToTheMainScreen)
{
    std::string lexicon = Lines({"Atom", "  kleinster Baustein", ""});
    for (int i = 0; i < 100; ++i) {
        lexicon += Lines({i == 20 ? "Base" : "  ..."});
    }
    WriteFile("LEXIKON.TXT", lexicon);
    Start();
    const Region before = Capture(0, 0, 639, 479);
    Type("l");
    Wait(100);
    Type("Base");
    Key("Enter");
    Wait(300);
    ASSERT_FALSE(GraphicsMode());
    EXPECT_EQ(Row(1), "Base");
    Key("Esc");
    Wait(500);
    EXPECT_TRUE(GraphicsMode());
    const Region after = Capture(0, 0, 639, 479);
    EXPECT_EQ(after, before) << Differences(after, before);
    // The pointer works again: a click on the quit button presses it.
    Click(50, 330);
    Wait(100);
    EXPECT_EQ(Read(296, 210, 20), "Wollen Sie QX-ATOMIK");
}

TEST_F(TextModeRoundTrip, ManualOpensAtItsFirstLine)
{
    WriteFile("HANDBUCH.DOC", Lines({"QX-ATOMIK Handbuch", "Kapitel 1"}));
    Start();
    Type("h");
    Wait(800);
    ASSERT_FALSE(GraphicsMode());
    EXPECT_EQ(Row(1), "QX-ATOMIK Handbuch");
    Key("Esc");
    Wait(500);
    EXPECT_TRUE(GraphicsMode());
    EXPECT_EQ(Pixel(3, 278), 15);  // the manual button is raised in the redrawn artwork
}

TEST_F(TextModeRoundTrip, MissingManualReturnsToGraphics)
{
    ASSERT_TRUE(CopyDelivered("DATEN.DAT"));
    Launch(100);
    Type(" ");
    Wait(300);
    Type("h");
    Wait(2500);
    EXPECT_TRUE(GraphicsMode());
    EXPECT_TRUE(Running());
}

}  // namespace
