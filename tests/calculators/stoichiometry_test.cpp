// SPDX-License-Identifier: GPL-2.0-or-later
// The stoichiometry calculators as a user meets them: the relation menu, the fields, printing.
#include <string>
#include <vector>

#include "calculators/stoichiometry.h"
#include "dialog_fixture.h"
#include "platform/machine.h"
#include "platform/graph.h"

namespace {

using Graph::Cyan;
using Graph::LightGrey;

int StoichiometryProgram() { return RunDialogProgram(&StoichiometryDialog); }

// Characters on the screen of a UTF-8 text.
int Glyphs(const std::string& utf8)
{
    int count = 0;
    for (const char c : utf8) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

class StoichiometryRun : public DialogRun {
protected:
    void SetUp() override
    {
        DialogRun::SetUp();
        Open(&StoichiometryProgram);
    }
    int MenuLineColour(int a) const { return Pixel(218, 155 + 15 * a - 2); }
    // The text of field i as far as `expected` reaches, right-aligned at x 525.
    std::string Value(int i, const std::string& expected) const
    {
        const int length = Glyphs(expected);
        return Read(525 - 8 * length, 270 + 15 * i, length);
    }
    void Choose(int relation)
    {
        while (MenuLineColour(1) != Cyan) {
            Key("Up");
        }
        for (int i = 1; i < relation; ++i) {
            Key("Down");
        }
        Key("Enter");
    }
    // Enter alone leaves a field empty.
    void Field(const std::string& text)
    {
        if (!text.empty()) {
            Type(text);
        }
        Key("Enter");
    }
    void Press(const std::string& key)
    {
        Type(key);
        Wait(400);
    }
};

// A relation, the texts typed into its fields in turn, and the three values then shown.
struct RelationCase {
    int relation;
    std::vector<std::string> typed;
    std::vector<std::string> values;
};

TEST_F(StoichiometryRun, EachRelationComputesItsOpenQuantity)
{
    const RelationCase cases[] = {
        {1, {"36", "", "2"}, {"36.00000", "18.00000", "2.00000"}},       // molar mass by division
        {3, {"", "22.4", "2"}, {"44.80000", "22.40000", "2.00000"}},     // volume by the product
        {5, {"100", "2"}, {"100.00000", "2.00000", "50.00000"}},         // field 3 is not offered
        {4, {"", "22.4", "1.25"}, {"28.00000", "22.40000", "1.25000"}},  // molar mass from density
        {2, {"", "1"}, {" 6.0220000000E+23", "1.00000", " 6.0220000000E+23"}},
        {2, {"1.2044E24"}, {" 1.2044000000E+24", "2.00000", " 6.0220000000E+23"}},
        {2, {"", "1E20"}, {"Überlauf", " 1.0000000000E+20", " 6.0220000000E+23"}},
        {1, {"1E-3", "", "1E5"}, {"0.00100", " 1.0000000000E-08", "100000.00000"}},
    };
    Type("u");
    for (const RelationCase& c : cases) {
        SCOPED_TRACE(c.relation);
        Choose(c.relation);
        for (const std::string& text : c.typed) {
            Field(text);
        }
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(Value(i, c.values[static_cast<std::size_t>(i - 1)]), c.values[static_cast<std::size_t>(i - 1)]) << i;
        }
    }
}

TEST_F(StoichiometryRun, ZeroAndInvalidTextsOfferTheSameFieldAgain)
{
    Type("u");
    Choose(1);
    Field("0");
    Field("36 ");
    Field("3.6.");
    Field("36");   // still field 1
    Field("abc");  // field 2 refuses too
    Field("");
    Field("2");
    EXPECT_EQ(Value(1, "36.00000"), "36.00000");
    EXPECT_EQ(Value(2, "18.00000"), "18.00000");
}

TEST_F(StoichiometryRun, APassWithTooFewValuesStartsAgainAtFieldOneWithItsValueCleared)
{
    Type("u");
    Choose(1);
    Field("");
    Field("5");  // molar mass, then nothing more in this pass
    EXPECT_EQ(Value(2, "5.00000"), "5.00000");
    Field("");
    EXPECT_EQ(Value(2, "5.00000"), "       ");  // the abandoned value is wiped
    Field("36");
    Field("");  // the molar mass left open this time
    Field("2");
    // The abandoned 5 no longer counts: the molar mass is computed.
    EXPECT_EQ(Value(1, "36.00000"), "36.00000");
    EXPECT_EQ(Value(2, "18.00000"), "18.00000");
    EXPECT_EQ(Value(3, "2.00000"), "2.00000");
}

TEST_F(StoichiometryRun, TheAvogadroRelationOffersTwoFieldsOnly)
{
    Type("u");
    Choose(2);
    EXPECT_EQ(Read(220, 315, 21), "Avogadro Zahl   1/mol");
    Field("");
    Field("");  // both left empty: field 1 again, never field 3
    Field("");
    Field("3");
    EXPECT_EQ(Value(1, " 1.8066000000E+24"), " 1.8066000000E+24");
    EXPECT_EQ(Value(3, " 6.0220000000E+23"), " 6.0220000000E+23");
}

TEST_F(StoichiometryRun, PrintingBeforeAnyRelationWritesEmptyLabelsAndZeros)
{
    Type("u");
    Press("d");
    EXPECT_EQ(ReadFile("PRN.TXT"),
              "\r\n"
              " :  0.0000000000E+00\r\n"
              " :  0.0000000000E+00\r\n"
              " :  0.0000000000E+00\r\n");
}

TEST_F(StoichiometryRun, PrintingWritesTheLabelsAndValuesOfTheLastRelation)
{
    Type("u");
    Choose(5);
    Field("100");
    Field("2");
    Press("d");
    EXPECT_EQ(ReadFile("PRN.TXT"),
              "\r\n"
              "Masse               g : 100.00000\r\n"
              "Dichte         g/cm^3 : 2.00000\r\n"
              "Volumen          cm^3 : 50.00000\r\n");
}

TEST_F(StoichiometryRun, UpAndDownWrapWhileLeftAndRightAreIgnored)
{
    Type("u");
    EXPECT_EQ(MenuLineColour(1), Cyan);
    Key("Up");
    EXPECT_EQ(MenuLineColour(5), Cyan);
    EXPECT_EQ(MenuLineColour(1), LightGrey);
    Key("Down");
    EXPECT_EQ(MenuLineColour(1), Cyan);
    const Region before = Screen();
    Key("Left");
    Key("Right");
    Type("D");
    Wait(400);
    EXPECT_EQ(Screen(), before) << Differences(Screen(), before);
}

TEST_F(StoichiometryRun, AClickOnARelationHighlightsAndStartsIt)
{
    Type("u");
    Move(300, 203);  // line 3
    Down();
    Wait(100);
    EXPECT_EQ(MenuLineColour(3), Cyan);
    EXPECT_EQ(Read(220, 285, 21), "Volumen             l");
    Up();
    Field("");
    Field("22.4");
    Field("2");
    EXPECT_EQ(Value(1, "44.80000"), "44.80000");
}

TEST_F(StoichiometryRun, ClosingPutsBackTheScreenExactlyAndLeavesTheWindowRequest)
{
    // Above the status line, which the print's notice leaves cleared.
    const Region before = Capture(0, 0, 639, 463);
    Type("u");
    CloseWindow();
    Choose(1);
    Field("36");
    Field("2");
    Press("d");
    Key("Esc");
    Wait(1400);  // after the second of the print notice
    EXPECT_FALSE(Running());
    const Region after = Capture(0, 0, 639, 463);
    EXPECT_EQ(after, before) << Differences(after, before);
    EXPECT_TRUE(CloseRequestPending());
}

TEST_F(StoichiometryRun, TheCloseButtonClosesToo)
{
    const Region before = Screen();
    Type("u");
    Click(510, 360);
    Wait(400);
    EXPECT_FALSE(Running());
    EXPECT_EQ(Screen(), before) << Differences(Screen(), before);
}

}  // namespace
