// SPDX-License-Identifier: GPL-2.0-or-later
// `Real6`: the byte layout and the exact rounding of results that look like ties.
#include "ui/real6.h"

#include <cmath>

namespace {

constexpr int ExponentBias = 129;
constexpr int FractionBits = 39;

}  // namespace

std::array<std::uint8_t, 6> Real6::ToBytes() const
{
    if (Overflowed()) {
        return {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
    }
    if (value_ == 0.0) {
        return {0, 0, 0, 0, 0, 0};
    }
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value_);
    const auto doubleExponent = static_cast<int>((bits >> 52) & 0x7FF);
    // The value is a 40-bit mantissa, so the 13 dropped bits of the double are zero.
    std::uint64_t fraction = (bits & ((std::uint64_t{1} << 52) - 1)) >> DroppedBits;
    if ((bits & SignBit) != 0) {
        fraction |= std::uint64_t{1} << FractionBits;
    }
    std::array<std::uint8_t, 6> bytes{};
    bytes[0] = static_cast<std::uint8_t>(doubleExponent - 1023 + ExponentBias);
    for (int index = 1; index <= 5; ++index) {
        bytes[index] = static_cast<std::uint8_t>(fraction >> (8 * (index - 1)));
    }
    return bytes;
}

Real6 Real6::FromBytes(const std::array<std::uint8_t, 6>& bytes)
{
    if (bytes[0] == 0) {
        return Real6();
    }
    std::uint64_t fraction = 0;
    for (int index = 5; index >= 1; --index) {
        fraction = (fraction << 8) | bytes[index];
    }
    const std::uint64_t sign = (fraction >> FractionBits) & 1;
    fraction &= (std::uint64_t{1} << FractionBits) - 1;
    const std::uint64_t doubleExponent = static_cast<std::uint64_t>(bytes[0] - ExponentBias + 1023);
    const std::uint64_t bits = (sign << 63) | (doubleExponent << 52) | (fraction << DroppedBits);
    return Exact(std::bit_cast<double>(bits));
}

namespace {

/// `nearest` moved off the halfway point towards the exact value `nearest + residual`, so that
/// the rounding to 40 bits goes the way the exact value would. A zero residual leaves the tie.
double Nudged(double nearest, double residual)
{
    if (residual == 0.0 || std::isnan(residual) || std::isnan(nearest)) {
        return nearest;
    }
    const bool towardsLarger = (residual > 0.0) == (nearest > 0.0);
    const double away = std::copysign(std::numeric_limits<double>::infinity(), nearest);
    return std::nextafter(nearest, towardsLarger ? away : 0.0);
}

}  // namespace

double Real6::TieSum(double a, double b, double sum)
{
    // Two-sum: the rounding error of a + b, exact.
    const double bPart = sum - a;
    const double aPart = sum - bPart;
    const double residual = (a - aPart) + (b - bPart);
    return RoundNearest(Nudged(sum, residual));
}

double Real6::TieProduct(double a, double b, double product)
{
    return RoundNearest(Nudged(product, std::fma(a, b, -product)));
}

double Real6::TieQuotient(double a, double b, double quotient)
{
    // a = quotient * b + remainder exactly, so the exact quotient lies on the side of
    // `quotient` that remainder / b points to.
    const double remainder = std::fma(-quotient, b, a);
    double residual = 0.0;
    if (remainder != 0.0) {
        residual = (remainder > 0.0) == (b > 0.0) ? 1.0 : -1.0;
    }
    return RoundNearest(Nudged(quotient, residual));
}

Real6 Real6::FromNearestDouble(double nearest, int side)
{
    if (!LooksLikeTie(nearest)) {
        return Exact(RoundNearest(nearest));
    }
    return Exact(RoundNearest(Nudged(nearest, static_cast<double>(side))));
}
