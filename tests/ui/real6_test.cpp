// SPDX-License-Identifier: GPL-2.0-or-later
// Real6: the 6-byte layout, rounding to 40 bits, the range and the overflow state.
#include "ui/real6.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace {

using Bytes = std::array<std::uint8_t, 6>;
// Exact products and quotients of 40-bit mantissas need 128 bits.
__extension__ typedef unsigned __int128 Wide;

TEST(Real6, ValuesHaveTheirByteLayout)
{
    struct Case {
        double value;
        Bytes bytes;
    };
    const Case cases[] = {
        {0.0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {1.0, {0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {-1.0, {0x81, 0x00, 0x00, 0x00, 0x00, 0x80}},
        {0.5, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {3.0, {0x82, 0x00, 0x00, 0x00, 0x00, 0x40}},
        {-40.0, {0x86, 0x00, 0x00, 0x00, 0x00, 0xA0}},
        {1000000.0, {0x94, 0x00, 0x00, 0x00, 0x24, 0x74}},
        {0.000001, {0x6D, 0xAF, 0x05, 0xBD, 0x37, 0x06}},  // the nearest to 10^-6
        {1.0 + 0x1p-39, {0x81, 0x01, 0x00, 0x00, 0x00, 0x00}},
        {0x1p-128, {0x01, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {0x1.fffffffffep126, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Real6(c.value).ToBytes(), c.bytes);
        EXPECT_EQ(Real6::FromBytes(c.bytes), Real6(c.value));
    }
}

TEST(Real6, AZeroExponentByteIsZeroWhateverFollows)
{
    const Real6 zero = Real6::FromBytes({0x00, 0x12, 0x34, 0x56, 0x78, 0x9A});
    EXPECT_EQ(zero.Value(), 0.0);
    EXPECT_EQ(zero.ToBytes(), (Bytes{0, 0, 0, 0, 0, 0}));
    // A negative zero has no byte form of its own either.
    EXPECT_EQ(Real6(-0.0).ToBytes(), (Bytes{0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(std::signbit((-Real6(0)).Value()));
}

TEST(Real6, DoublesRoundToFortyBitsTiesToEven)
{
    struct Case {
        double in;
        double out;
    };
    const Case cases[] = {
        {1.0 + 0x1p-39, 1.0 + 0x1p-39},                // representable
        {1.0 + 0x1p-40, 1.0},                          // tie, 1 is even
        {1.0 + 0x3p-40, 1.0 + 0x1p-38},                // tie, goes up to even
        {1.0 + 0x1p-40 + 0x1p-52, 1.0 + 0x1p-39},      // just above the tie
        {1.0 + 0x1p-41, 1.0},                          // below the tie
        {2.0 - 0x1p-41, 2.0},                          // carry into the exponent
        {-(1.0 + 0x3p-40), -(1.0 + 0x1p-38)},          // the sign does not change the rounding
        {0.1, 0x1.999999999ap-4},
        {2147483647.0, 2147483647.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Real6(c.in).Value(), c.out);
    }
    EXPECT_EQ(Real6(-2147483647 - 1).Value(), -2147483648.0);
    EXPECT_EQ(Real6(std::int64_t{1} << 40).Value(), 0x1p40);
}

TEST(Real6, BeyondTheRangeIsOverflowBelowItIsZero)
{
    const Real6 largest = Real6::FromBytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
    const Real6 smallest = Real6::FromBytes({0x01, 0x00, 0x00, 0x00, 0x00, 0x00});
    EXPECT_FALSE(largest.Overflowed());
    EXPECT_TRUE((largest * 2).Overflowed());
    EXPECT_TRUE((largest + largest).Overflowed());
    EXPECT_TRUE((-largest - largest).Overflowed());
    EXPECT_TRUE(Real6(0x1p127).Overflowed());
    EXPECT_TRUE(Real6(0x1.ffffffffffp126).Overflowed());  // rounds up to 2^127
    EXPECT_FALSE(Real6(1.7e38).Overflowed());
    EXPECT_TRUE(Real6(1.71e38).Overflowed());
    EXPECT_TRUE(Real6(-1.71e38).Overflowed());
    EXPECT_TRUE(Real6(1e300).Overflowed());
    EXPECT_TRUE(Real6(std::numeric_limits<double>::infinity()).Overflowed());
    EXPECT_TRUE(Real6(-std::numeric_limits<double>::infinity()).Overflowed());
    EXPECT_TRUE(Real6(std::numeric_limits<double>::quiet_NaN()).Overflowed());
    EXPECT_TRUE((Real6(1) / 0).Overflowed());
    EXPECT_TRUE((Real6(0) / 0).Overflowed());

    EXPECT_EQ((smallest / 2).Value(), 0.0);
    EXPECT_EQ((smallest * smallest).Value(), 0.0);
    EXPECT_EQ(Real6(2.93e-39).Value(), 0.0);
    EXPECT_EQ(Real6(0x1p-129).Value(), 0.0);
    EXPECT_EQ(Real6(0x1.fffffffffffp-129).Value(), 0x1p-128);  // rounds up into the range
    EXPECT_NE(Real6(2.94e-39).Value(), 0.0);
    EXPECT_EQ(Real6(1e-300).Value(), 0.0);
}

TEST(Real6, OverflowIsStickyAndUnordered)
{
    const Real6 overflow = Real6(1e39);
    ASSERT_TRUE(overflow.Overflowed());
    EXPECT_TRUE((overflow + 1).Overflowed());
    EXPECT_TRUE((overflow - overflow).Overflowed());
    EXPECT_TRUE((overflow * 0).Overflowed());
    EXPECT_TRUE((Real6(0) * overflow).Overflowed());
    EXPECT_TRUE((Real6(1) / overflow).Overflowed());
    EXPECT_TRUE((-overflow).Overflowed());
    EXPECT_FALSE(overflow == overflow);
    EXPECT_FALSE(overflow < 1 || overflow > 1 || overflow == 1);
    EXPECT_EQ(overflow.ToBytes(), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}));
    EXPECT_EQ(Real6::Overflow().Overflowed(), true);
}

TEST(Real6, ArithmeticAndComparisons)
{
    EXPECT_EQ(Real6(2) * Real6(1.00794) + Real6(15.9994), Real6(18.01528));
    EXPECT_EQ(Real6(1) / 4, Real6(0.25));
    EXPECT_EQ(Real6(7) - 10, Real6(-3));
    EXPECT_EQ(Real6(100794) / 100000, Real6(1.00794));
    // Sums are rounded to the layout, unlike doubles: 1 + 2^-45 is 1.
    EXPECT_EQ(Real6(1) + Real6(0x1p-45), Real6(1));
    Real6 total = 0;
    total += 3;
    total *= 5;
    total -= 1;
    total /= 2;
    EXPECT_EQ(total, Real6(7));
    EXPECT_LT(Real6(-1), Real6(0));
    EXPECT_GT(Real6(0.000002), Real6(0.000001));
    EXPECT_LE(Real6(3), 3);
    EXPECT_NE(Real6(3), Real6(3.0000001));
}

TEST(Real6, ResultsNearATieRoundFromTheExactValue)
{
    // The exact result lies just above a tie whose lower neighbour is even; rounding the double
    // result (which is the tie itself) a second time would go down.
    // (1 + 2^-20 + 2^-38)(1 + 2^-20) = 1 + 2^-19 + 2^-38 + 2^-40 + 2^-58
    EXPECT_EQ((Real6(0x1.0000100004p0) * Real6(0x1.00001p0)).Value(), 0x1.0000200006p0);
    // (1 + 2^-38) + 2^-40 (1 + 2^-20)
    EXPECT_EQ((Real6(0x1.0000000004p0) + Real6(0x1.00001p-40)).Value(), 0x1.0000000006p0);
    // The same from below: 1 + 2^-38 - (2^-40 + 2^-60) lies just below the tie between
    // 1 + 2^-38 and 1 + 2^-38 - 2^-39; the nearest is 1 + 2^-38 - 2^-39 = 1 + 2^-39.
    EXPECT_EQ((Real6(0x1.0000000004p0) - Real6(0x1.00001p-40)).Value(), 0x1.0000000002p0);
}

/// The nearest 40-bit value of numerator * 2^scale, ties to even, in integers.
double RoundedExactly(Wide numerator, int scale)
{
    int bits = 0;
    for (Wide rest = numerator; rest != 0; rest >>= 1) {
        ++bits;
    }
    const int dropped = bits - 40;
    if (dropped <= 0) {
        return std::ldexp(static_cast<double>(numerator), scale);
    }
    auto kept = static_cast<std::uint64_t>(numerator >> dropped);
    const Wide rest = numerator & ((static_cast<Wide>(1) << dropped) - 1);
    const Wide half = static_cast<Wide>(1) << (dropped - 1);
    if (rest > half || (rest == half && (kept & 1) != 0)) {
        ++kept;
    }
    return std::ldexp(static_cast<double>(kept), scale + dropped);
}

bool DoubleLooksLikeTie(double value) { return (std::bit_cast<std::uint64_t>(value) & 0x1FFF) == 0x1000; }

TEST(Real6, ArithmeticIsRoundedOnceFromTheExactResult)
{
    // Operands a = A / 2^39 and b = B / 2^39 with random 40-bit mantissas; the exact results
    // are formed in integers and rounded there.
    std::mt19937_64 random(20240611);
    constexpr std::uint64_t SmallestMantissa = std::uint64_t{1} << 39;
    std::uniform_int_distribution<std::uint64_t> mantissas(SmallestMantissa, 2 * SmallestMantissa - 1);
    std::uniform_int_distribution<int> shifts(1, 60);
    int ties = 0;
    for (int round = 0; round < 200000; ++round) {
        const std::uint64_t aMantissa = mantissas(random);
        const std::uint64_t bMantissa = mantissas(random);
        const Real6 a(std::ldexp(static_cast<double>(aMantissa), -39));
        const Real6 b(std::ldexp(static_cast<double>(bMantissa), -39));
        const Wide wideA = aMantissa;
        const Wide wideB = bMantissa;

        const double product = a.Value() * b.Value();
        ties += DoubleLooksLikeTie(product);
        ASSERT_EQ((a * b).Value(), RoundedExactly(wideA * wideB, -78)) << aMantissa << " * " << bMantissa;

        // a / b = A / B = (A * 2^80 / B) * 2^-80; the remainder only matters as "not zero",
        // which a set lowest bit of an even quotient stands for.
        const Wide scaled = wideA << 80;
        Wide quotient = scaled / wideB;
        const double doubleQuotient = a.Value() / b.Value();
        ties += DoubleLooksLikeTie(doubleQuotient);
        quotient = (quotient << 1) | (scaled % wideB != 0 ? 1 : 0);
        ASSERT_EQ((a / b).Value(), RoundedExactly(quotient, -81)) << aMantissa << " / " << bMantissa;

        // a + c and a - c with c = C / 2^(39 + shift), far below a.
        const int shift = shifts(random);
        const Real6 c(std::ldexp(static_cast<double>(bMantissa), -39 - shift));
        ties += DoubleLooksLikeTie(a.Value() + c.Value());
        ASSERT_EQ((a + c).Value(), RoundedExactly((wideA << shift) + wideB, -39 - shift));
        ASSERT_EQ((a - c).Value(), RoundedExactly((wideA << shift) - wideB, -39 - shift));
    }
    // The rare results that need the exact error did occur.
    EXPECT_GT(ties, 20);
}

}  // namespace
