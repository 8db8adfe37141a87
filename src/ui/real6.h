// SPDX-License-Identifier: GPL-2.0-or-later
// `Real6`: the 6-byte real number of every computation in the program.
//
// Layout of the six bytes (byte 0 first):
//   byte 0      exponent, biased by 129; 0 means the value is zero
//   bytes 1..5  mantissa, least significant byte first, 39 bits below a hidden leading one;
//               bit 7 of byte 5 is the sign
// value = (-1)^sign * 1.mantissa * 2^(exponent - 129), so magnitudes run from 2^-128 (about
// 2.9E-39) to just under 2^127 (about 1.7E38) with 40 significant bits.
//
// A `Real6` keeps its value as a double that always holds a value of that layout exactly (every
// 40-bit mantissa in that exponent range is a double). Every way in (a double, an integer, the
// result of + - * /) rounds to the nearest 40-bit mantissa, ties to even, exactly as if the
// infinitely precise result were rounded once. A magnitude beyond the range after rounding, a
// division by zero, and a NaN or infinite double give the overflow state; a magnitude below
// 2^-128 after rounding becomes 0. The overflow state is sticky: any arithmetic with an
// overflowed operand is overflowed, and an overflowed value compares unequal, unordered, to
// everything (itself included).
#pragma once

#include <array>
#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>

class Real6 {
public:
    constexpr Real6() = default;
    /// The nearest `Real6` of `value` (see the file comment for range and rounding).
    constexpr Real6(double value) : value_(RoundNearest(value)) {}
    /// Integers up to 2^40 in magnitude are exact; larger ones round like doubles.
    template <std::integral T>
    constexpr Real6(T value) : Real6(static_cast<double>(value))
    {
    }

    /// The value as a double (exact). NaN for an overflowed value.
    constexpr double Value() const { return value_; }
    /// True when a result went beyond the range of the layout.
    constexpr bool Overflowed() const { return value_ != value_; }

    /// The six bytes of the layout. An overflowed value has no bytes of its own; it gives the
    /// bytes of the largest magnitude, FF FF FF FF FF 7F.
    std::array<std::uint8_t, 6> ToBytes() const;
    /// The value of six bytes of the layout; an exponent byte of 0 gives 0 whatever follows.
    static Real6 FromBytes(const std::array<std::uint8_t, 6>& bytes);
    /// The overflow state.
    static constexpr Real6 Overflow() { return Exact(std::numeric_limits<double>::quiet_NaN()); }

    /// For readers of decimal text: the nearest `Real6` of an exact value that `nearest` is the
    /// double rounding of. `side` (below 0, 0, above 0) says whether the exact value is below,
    /// equal to or above `nearest`; it matters only when `SideMatters(nearest)`.
    static constexpr bool SideMatters(double nearest) { return LooksLikeTie(nearest); }
    static Real6 FromNearestDouble(double nearest, int side);

    friend constexpr Real6 operator-(Real6 x) { return Exact(x.value_ == 0.0 ? 0.0 : -x.value_); }
    friend Real6 operator+(Real6 a, Real6 b)
    {
        const double sum = a.value_ + b.value_;
        return Exact(LooksLikeTie(sum) ? TieSum(a.value_, b.value_, sum) : RoundNearest(sum));
    }
    friend Real6 operator-(Real6 a, Real6 b) { return a + (-b); }
    friend Real6 operator*(Real6 a, Real6 b)
    {
        const double product = a.value_ * b.value_;
        return Exact(LooksLikeTie(product) ? TieProduct(a.value_, b.value_, product)
                                           : RoundNearest(product));
    }
    /// Division by zero gives the overflow state.
    friend Real6 operator/(Real6 a, Real6 b)
    {
        const double quotient = a.value_ / b.value_;
        return Exact(LooksLikeTie(quotient) ? TieQuotient(a.value_, b.value_, quotient)
                                            : RoundNearest(quotient));
    }
    Real6& operator+=(Real6 other) { return *this = *this + other; }
    Real6& operator-=(Real6 other) { return *this = *this - other; }
    Real6& operator*=(Real6 other) { return *this = *this * other; }
    Real6& operator/=(Real6 other) { return *this = *this / other; }

    friend constexpr bool operator==(Real6 a, Real6 b) { return a.value_ == b.value_; }
    friend constexpr std::partial_ordering operator<=>(Real6 a, Real6 b)
    {
        return a.value_ <=> b.value_;
    }

private:
    // Low bits of a double's 52-bit fraction that a 39-bit fraction drops.
    static constexpr int DroppedBits = 52 - 39;
    static constexpr std::uint64_t DroppedMask = (std::uint64_t{1} << DroppedBits) - 1;
    static constexpr std::uint64_t HalfOfDropped = std::uint64_t{1} << (DroppedBits - 1);
    static constexpr std::uint64_t SignBit = std::uint64_t{1} << 63;
    // Biased double exponents of 2^-128 and 2^126, the smallest and largest binary exponents.
    static constexpr std::uint64_t SmallestExponent = 1023 - 128;
    static constexpr std::uint64_t LargestExponent = 1023 + 126;

    static constexpr Real6 Exact(double value)
    {
        Real6 result;
        result.value_ = value;
        return result;
    }

    /// `value` rounded to 40 significant bits, ties to even, then checked against the range.
    static constexpr double RoundNearest(double value)
    {
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
        std::uint64_t magnitude = bits & ~SignBit;
        // A carry out of the fraction moves into the exponent, which is the right result.
        magnitude += (HalfOfDropped - 1) + ((magnitude >> DroppedBits) & 1);
        magnitude &= ~DroppedMask;
        const std::uint64_t exponent = magnitude >> 52;  // NaN and infinity: 2047 or more
        if (exponent > LargestExponent) {
            return std::numeric_limits<double>::quiet_NaN();
        }
        if (exponent < SmallestExponent) {
            return 0.0;
        }
        return std::bit_cast<double>(magnitude | (bits & SignBit));
    }

    /// True when a double result lies exactly halfway between two 40-bit mantissas; only
    /// then can its own rounding error decide the direction.
    static constexpr bool LooksLikeTie(double value)
    {
        return (std::bit_cast<std::uint64_t>(value) & DroppedMask) == HalfOfDropped;
    }

    // The rare results that look like a tie: each finds the exact error of the double
    // operation and lets its sign decide (a real tie stays a tie and goes to even).
    static double TieSum(double a, double b, double sum);
    static double TieProduct(double a, double b, double product);
    static double TieQuotient(double a, double b, double quotient);

    double value_ = 0.0;
};
