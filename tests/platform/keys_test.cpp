// SPDX-License-Identifier: GPL-2.0-or-later
// Typed characters and key names turned into the codes the program reads: code page 437 for
// characters, 0 and the scan code for the extended keys.
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "platform/cp437.h"
#include "platform/headless/script.h"

namespace {

// Checks the conversions between UTF-8 text and code page 437 in both directions, then the lookup
// that turns a key name into a code and scan pair. Two constant tables supply the expected
// numbers, and loops run each row through the functions under a trace naming the failing row. The
// cases also pin down how conversions treat input they cannot represent: one marks it, another
// drops it, and the key lookup refuses it.
struct Umlaut {
    std::string_view utf8;
    char32_t codePoint;
    int cp437;
};

constexpr std::array<Umlaut, 7> Umlauts = {{
    {"ä", U'ä', 132},
    {"ö", U'ö', 148},
    {"ü", U'ü', 129},
    {"Ä", U'Ä', 142},
    {"Ö", U'Ö', 153},
    {"Ü", U'Ü', 154},
    {"ß", U'ß', 225},
}};

TEST(CodePage437, UmlautsAndSharpSBecomeTheirCodes)
{
    for (const auto& umlaut : Umlauts) {
        SCOPED_TRACE(umlaut.utf8);
        EXPECT_EQ(Cp437::FromCodePoint(umlaut.codePoint), umlaut.cp437);
        // Starts as the opposite of the expected result, so a call that never writes the flag
        // fails.
        bool exact = false;
        EXPECT_EQ(Cp437::FromUtf8(umlaut.utf8, &exact), std::string(1, static_cast<char>(umlaut.cp437)));
        EXPECT_TRUE(exact);
        EXPECT_EQ(Cp437::ToUtf8(std::string(1, static_cast<char>(umlaut.cp437))), umlaut.utf8);
    }
    // The literal is split after \xE1 because the following "e" is a hex digit and would be read
    // as part of the escape.
    EXPECT_EQ(Cp437::FromUtf8("Größe Äther"), "Gr\x94\xE1" "e \x8Ether");
}

TEST(CodePage437, EveryCodeComesBackFromItsCharacter)
{
    // Two codes sharing one character would fail here, since only one of them could come back.
    // Code 0 is left out.
    for (int code = 1; code < 256; ++code) {
        EXPECT_EQ(Cp437::FromCodePoint(Cp437::ToCodePoint(static_cast<std::uint8_t>(code))), code) << code;
    }
}

TEST(CodePage437, TypedCharactersTheCodePageLacksTypeNothing)
{
    // What a window's text input hands over, as the keyboard would give it.
    EXPECT_EQ(Cp437::TypedFromUtf8("1538,5 °C"), "1538,5 \xF8" "C");
    EXPECT_EQ(Cp437::TypedFromUtf8("CuSO4·5H2O"), "CuSO4\xFA" "5H2O");
    EXPECT_EQ(Cp437::TypedFromUtf8("5 €"), "5 ");
    // Only the broken lead byte and \xFF vanish; the parenthesis after the lead byte is kept, not
    // swallowed as its continuation.
    EXPECT_EQ(Cp437::TypedFromUtf8("\xC3(\xFF"), "(");
    // A question mark really typed must survive, so it cannot double as the marker for dropped
    // characters.
    EXPECT_EQ(Cp437::TypedFromUtf8("?"), "?");
}

TEST(CodePage437, LineEndsPassAndUnknownOrBrokenCharactersBecomeQuestionMarks)
{
    EXPECT_EQ(Cp437::ToUtf8("a\r\nb\x0C"), "a\r\nb\x0C");
    // The explicit length 2 keeps the zero byte, where a plain literal would end; that byte shows
    // as a blank.
    EXPECT_EQ(Cp437::GlyphsToUtf8(std::string("\x01\x00", 2)), "☺ ");
    bool exact = true;
    EXPECT_EQ(Cp437::FromUtf8("5 €", &exact), "5 ?");
    EXPECT_FALSE(exact);
    EXPECT_EQ(Cp437::FromUtf8("\xC3(x"), "?(x");  // a lead byte without its continuation
    EXPECT_EQ(Cp437::FromUtf8("\xE2\x82"), "?");   // cut off at the end
    EXPECT_EQ(Cp437::FromUtf8("\xFF"), "?");
    EXPECT_EQ(Cp437::FromCodePoint(U'€'), -1);
}

struct NamedKey {
    std::string_view name;
    int code;
    int scan;
};

constexpr std::array<NamedKey, 28> NamedKeys = {{
    {"Enter", 13, 0},  {"Esc", 27, 0},   {"Backspace", 8, 0}, {"Tab", 9, 0},    {"Ctrl-C", 3, 0},
    {"Up", 0, 72},     {"Down", 0, 80},  {"Left", 0, 75},     {"Right", 0, 77}, {"Home", 0, 71},
    {"End", 0, 79},    {"PgUp", 0, 73},  {"PgDn", 0, 81},     {"Ins", 0, 82},   {"Del", 0, 83},
    {"F1", 0, 59},     {"F2", 0, 60},    {"F3", 0, 61},       {"F4", 0, 62},    {"F5", 0, 63},
    {"F6", 0, 64},     {"F7", 0, 65},    {"F8", 0, 66},       {"F9", 0, 67},    {"F10", 0, 68},
    {"F11", 0, 133},   {"F12", 0, 134},  {"ä", 132, 0},
}};

TEST(RunnerKeys, EveryNamedKeyGivesItsDosCode)
{
    for (const auto& key : NamedKeys) {
        SCOPED_TRACE(key.name);
        // Zero is a valid result for either value, so -1 exposes an output left unset.
        int code = -1;
        int scan = -1;
        ASSERT_TRUE(Headless::KeyFromName(key.name, code, scan));
        EXPECT_EQ(code, key.code);
        EXPECT_EQ(scan, key.scan);
    }
}

TEST(RunnerKeys, SingleCharactersAreTheirCodesAndEverythingElseIsUnknown)
{
    int code = 0;
    int scan = 0;
    ASSERT_TRUE(Headless::KeyFromName("j", code, scan));
    EXPECT_EQ(code, 'j');
    EXPECT_EQ(scan, 0);
    // Two bytes in UTF-8 but one character, so length must be judged by characters.
    ASSERT_TRUE(Headless::KeyFromName("ß", code, scan));
    EXPECT_EQ(code, 225);
    // Names are case-sensitive, and a valid character followed by another, such as ä and x, is
    // refused as a whole.
    for (const std::string_view unknown : {"", "jj", "F13", "enter", "€", "\xC3", "\xC3\xA4x"}) {
        EXPECT_FALSE(Headless::KeyFromName(unknown, code, scan)) << unknown;
    }
}

}  // namespace
