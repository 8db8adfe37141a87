// SPDX-License-Identifier: GPL-2.0-or-later
// Number text: the reading syntax, the lenient reading with a decimal comma, and both forms of
// the number text.
#include "ui/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace {

using Bytes = std::array<std::uint8_t, 6>;

const Real6 LowerBound = Real6::FromBytes({0x6D, 0xAF, 0x05, 0xBD, 0x37, 0x06});
const Real6 UpperBound = Real6::FromBytes({0x94, 0x00, 0x00, 0x00, 0x24, 0x74});
const Real6 Largest = Real6::FromBytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
const Real6 Smallest = Real6::FromBytes({0x01, 0x00, 0x00, 0x00, 0x00, 0x00});

TEST(ParseReal, ReadsTheNumberSyntaxAndPointsAtTheFirstBadCharacter)
{
    struct Case {
        const char* text;
        int errorPosition;
        double value;  // 0 on rejection
    };
    const Case cases[] = {
        {"12", 0, 12},
        {" 12", 0, 12},
        {"   -3.25", 0, -3.25},
        {"+7", 0, 7},
        {".5", 0, 0.5},
        {"5.", 0, 5},
        {"-.5", 0, -0.5},
        {".", 0, 0},  // by design a point alone reads as 0
        {"0000012.5000", 0, 12.5},
        {"1.5E3", 0, 1500},
        {"1.5e-3", 0, 0.0015},
        {"2E+2", 0, 200},
        {"1E38", 0, 1e38},
        {"1.7E38", 0, 1.7e38},
        {"1E-63", 0, 0},    // below the range: 0
        {"2.9E-39", 0, 0},  // just below 2^-128
        {"3E-39", 0, 3e-39},
        {"12 ", 3, 0},
        {"", 1, 0},
        {"   ", 4, 0},
        {"-", 2, 0},
        {"-x", 2, 0},
        {"E5", 1, 0},
        {"1,5", 2, 0},
        {"12a", 3, 0},
        {"1.2.3", 4, 0},
        {"--1", 2, 0},
        {"1E", 3, 0},
        {"1E+", 4, 0},
        {"1Ex", 3, 0},
        {"1E5 ", 4, 0},
        {"1E63", 5, 0},   // exponent allowed, value beyond Real6: one past the end
        {"1E063", 6, 0},
        {"1.8E38", 7, 0},
        {"1E64", 4, 0},   // the exponent digit that leaves -63..63
        {"1E-64", 5, 0},
        {"1E100", 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int errorPosition = -1;
        const Real6 value = ParseReal(c.text, errorPosition);
        EXPECT_EQ(errorPosition, c.errorPosition);
        EXPECT_EQ(value, Real6(c.value));
    }
}

TEST(ParseReal, RoundsTheWrittenDecimalOnce)
{
    // Decimals close to the tie 1 + 2^-40 between 1 and 1 + 2^-39. Their nearest double is
    // the tie itself, so only the exact decimal can say which way they go.
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        // 1 + 2^-40 + 2^-60
        {"1.000000000000909495569134666226318586268462240695953369140625", 1.0 + 0x1p-39},
        // 1 + 2^-40 exactly: ties to even
        {"1.0000000000009094947017729282379150390625", 1.0},
        // 1 + 2^-40 - 2^-60
        {"1.000000000000909493834411190249511491856537759304046630859375", 1.0},
        // 1 + 3 * 2^-40 exactly: ties to even, upwards
        {"1.0000000000027284841053187847137451171875", 1.0 + 0x1p-38},
        // the same above the tie, written with an exponent
        {"10000000000009094955691346662263185862684622406959533691406250E-61", 1.0 + 0x1p-39},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int errorPosition = -1;
        EXPECT_EQ(ParseReal(c.text, errorPosition).Value(), c.value);
        EXPECT_EQ(errorPosition, 0);
    }
    int errorPosition = -1;
    EXPECT_EQ(ParseReal("0.000001", errorPosition).ToBytes(), (Bytes{0x6D, 0xAF, 0x05, 0xBD, 0x37, 0x06}));
    EXPECT_EQ(ParseReal("1000000", errorPosition).ToBytes(), (Bytes{0x94, 0x00, 0x00, 0x00, 0x24, 0x74}));
}

TEST(ParseInteger, ReadsDecimalAndHexadecimalIntegers)
{
    struct Case {
        const char* text;
        int errorPosition;
        std::int32_t value;
    };
    const Case cases[] = {
        {"12", 0, 12},
        {"  -12", 0, -12},
        {"+5", 0, 5},
        {"007", 0, 7},
        {"$FF", 0, 255},
        {"$ff", 0, 255},
        {"-$10", 0, -16},
        {"2147483647", 0, 2147483647},
        {"-2147483648", 0, -2147483647 - 1},
        {"$7FFFFFFF", 0, 2147483647},
        {"-$80000000", 0, -2147483647 - 1},
        {"2147483648", 10, 0},  // the digit that leaves the 32-bit range
        {"-2147483649", 11, 0},
        {"$80000000", 9, 0},
        {"$FFFFFFFF", 9, 0},
        {"99999999999", 10, 0},
        {"", 1, 0},
        {"  ", 3, 0},
        {"-", 2, 0},
        {"$", 2, 0},
        {"$G", 2, 0},
        {"$1g", 3, 0},
        {"12 ", 3, 0},
        {"1.5", 2, 0},
        {"0x10", 2, 0},
        {"FF", 1, 0},
        {"1E3", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int errorPosition = -1;
        EXPECT_EQ(ParseInteger(c.text, errorPosition), c.value);
        EXPECT_EQ(errorPosition, c.errorPosition);
    }
}

TEST(ParseTypedReal, ReadsADecimalCommaLikeThePointAndRefusesTwoSeparators)
{
    struct Case {
        const char* text;
        int errorPosition;
        double value;  // 0 on rejection
    };
    const Case cases[] = {
        {"36,5", 0, 36.5},
        {"36.5", 0, 36.5},
        {"1,5E3", 0, 1500},  // unlike the element file's lenient reading, which gives 15
        {" -0,25e-1", 0, -0.025},
        {",5", 0, 0.5},
        {"12,", 0, 12},
        {"1.5,3", 4, 0},
        {"1,5.3", 4, 0},
        {"1,,5", 3, 0},
        {"1,2,3", 4, 0},
        {"12,5 ", 5, 0},
        {"1,5x", 4, 0},
        {"", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int errorPosition = -1;
        const Real6 value = ParseTypedReal(c.text, errorPosition);
        EXPECT_EQ(errorPosition, c.errorPosition);
        EXPECT_EQ(value, Real6(c.value));
    }
}

TEST(TextToReal, TakesTheFirstRejectedCharacterAsTheDecimalSeparator)
{
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 0},
        {"1.5", 1.5},
        {"1.5E3", 1500},
        {"12,5", 12.5},
        {"12,5 ", 0},   // the trailing blank makes the second reading fail
        {"1,5E3", 15},  // 15E3 scaled by the three characters after the comma
        {"12x5", 12.5},
        {",5", 0.5},
        {"12,", 12},
        {"1,00794", 1.00794},
        {"15,9994", 15.9994},
        {"-0,5", -0.5},
        {"1E", 0},
        // 1E38 once the separator is out, but 40 characters after it: the scale is beyond
        // the range and the result is 0.
        {"1x000000000000000000000000000000000000E+01", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextToReal(c.text), Real6(c.value));
    }
}

TEST(RealToText, WritesFixedFormInsideTheRangeAndScientificOutside)
{
    struct Case {
        Real6 x;
        const char* text;
    };
    const Case cases[] = {
        {18.0153, "18.01530"},
        {0.5, "0.50000"},
        {0.0000015, "0.00000"},
        {0.000006, "0.00001"},
        {999999.999999, "1000000.00000"},
        {123456.789, "123456.78900"},
        {1, "1.00000"},
        {1234567, " 1.2345670000E+06"},
        {-40, "-4.0000000000E+01"},
        {-1, "-1.0000000000E+00"},
        {-0.000002, "-2.0000000000E-06"},
        {0, " 0.0000000000E+00"},
        {0.0000001, " 1.0000000000E-07"},
        {123456789012.0, " 1.2345678901E+11"},
        {Largest, " 1.7014118346E+38"},
        {Smallest, " 2.9387358771E-39"},
        {-Largest, "-1.7014118346E+38"},
        // The bounds themselves are outside, their neighbours inside.
        {UpperBound, " 1.0000000000E+06"},
        {LowerBound, " 1.0000000000E-06"},
        {Real6::FromBytes({0x94, 0xFF, 0xFF, 0xFF, 0x23, 0x74}), "1000000.00000"},
        {Real6::FromBytes({0x6D, 0xB0, 0x05, 0xBD, 0x37, 0x06}), "0.00000"},
        // 10^7 - 2^-16 = 9999999.99998474...: the carry out of the first digit.
        {10000000.0 - 0x1p-16, " 1.0000000000E+07"},
        {-(10.0 - 0x1p-36), "-1.0000000000E+01"},
        {Real6(2) * TextToReal("1,00794") + TextToReal("15,9994"), "18.01528"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x.Value());
        EXPECT_EQ(RealToText(c.x, 5, 5), c.text);
    }
}

TEST(RealToText, FixedFormHonoursWidthDecimalsAndElevenDigits)
{
    struct Case {
        double x;
        int width;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {12.5, 8, 2, "   12.50"},
        {12.5, 0, 0, "13"},      // half up, also for exact ties
        {0.5, 0, 0, "1"},
        {2.5, 3, 0, "  3"},
        {0.125, 0, 2, "0.13"},
        {0.4, 1, 0, "0"},
        {0.0001, 0, 2, "0.00"},
        {0.006, 0, 2, "0.01"},
        {0.0625, 0, 1, "0.1"},
        {123456.789, 0, 8, "123456.78900000"},  // no more than eleven significant digits
        {0.123456789012345, 0, 14, "0.12345678901000"},
        {999999.5, 0, 0, "1000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(RealToText(c.x, c.width, c.decimals), c.text);
    }
    // Width and decimals are bytes, and texts never exceed the capacity of 255 characters.
    EXPECT_EQ(RealToText(18.0153, 300, 5), std::string(255 - 8, ' ') + "18.01530");
    const std::string manyDecimals = RealToText(0.5, 0, 255);
    ASSERT_EQ(manyDecimals.size(), 255u);
    EXPECT_EQ(manyDecimals, "0.5" + std::string(252, '0'));
}

TEST(RealToText, OverflowIsTheWordUeberlauf)
{
    const Real6 overflow = Largest * 2;
    ASSERT_TRUE(overflow.Overflowed());
    for (int width : {0, 5, 20}) {
        for (int decimals : {0, 5, 12}) {
            EXPECT_EQ(RealToText(overflow, width, decimals), "\x9A" "berlauf");
        }
    }
}

TEST(RealToText, ReadsBackWithinThePrintedPrecision)
{
    std::mt19937_64 random(1989);
    std::uniform_int_distribution<int> bytes(0, 255);
    std::uniform_int_distribution<int> fixedExponents(0x6D, 0x94);
    for (int round = 0; round < 4000; ++round) {
        Bytes layout{};
        for (std::uint8_t& byte : layout) {
            byte = static_cast<std::uint8_t>(bytes(random));
        }
        if (round % 2 == 0) {
            // Half of the values from the fixed range, positive.
            layout[0] = static_cast<std::uint8_t>(fixedExponents(random));
            layout[5] &= 0x7F;
        }
        const Real6 x = Real6::FromBytes(layout);
        const std::string text = RealToText(x, 5, 5);
        SCOPED_TRACE(text);
        int errorPosition = -1;
        const Real6 back = ParseReal(text, errorPosition);
        ASSERT_EQ(errorPosition, 0);
        const double magnitude = std::fabs(x.Value());
        const bool fixed = x > LowerBound && x < UpperBound;
        if (fixed) {
            // Half a unit of the fifth decimal, plus the rounding of the reading.
            ASSERT_EQ(text[text.size() - 6], '.');
            EXPECT_LE(std::fabs(back.Value() - x.Value()), 0.5e-5 * (1 + 1e-9) + magnitude * 1e-12);
        } else {
            // Half a unit of the eleventh significant digit, plus the rounding of the reading.
            ASSERT_EQ(text.size(), 17u);
            EXPECT_LE(std::fabs(back.Value() - x.Value()), magnitude * 5.1e-11);
        }
    }
}

}  // namespace
