// SPDX-License-Identifier: GPL-2.0-or-later
// Number text: reading numbers from text and writing computed reals as text.
#include "ui/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <vector>

#include "ui/messages.h"
#include "ui/ui_texts.h"

namespace {

constexpr std::size_t TextCapacity = 255;
constexpr int LargestDecimalExponent = 63;
// The bounds of the fixed form, as `Real6` bytes: the value nearest to 10^-6 and 1000000.
constexpr std::array<std::uint8_t, 6> FixedFormLowerBound = {0x6D, 0xAF, 0x05, 0xBD, 0x37, 0x06};
constexpr std::array<std::uint8_t, 6> FixedFormUpperBound = {0x94, 0x00, 0x00, 0x00, 0x24, 0x74};
// Significant digits of the decimal expansion, and how many of them a text shows at most.
constexpr int ExpansionDigits = 12;
constexpr int ShownDigits = 11;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// --- Exact integers ---------------------------------------------------------------------------

/// An unsigned integer of any size, for the exact decimal expansion of a `Real6` and for
/// deciding which way a decimal text near a rounding tie rounds.
class BigNumber {
public:
    explicit BigNumber(std::uint64_t value)
    {
        while (value != 0) {
            words_.push_back(static_cast<std::uint32_t>(value));
            value >>= 32;
        }
    }

    /// The number written by decimal `digits`.
    static BigNumber FromDigits(std::string_view digits)
    {
        BigNumber number(0);
        while (!digits.empty()) {
            const std::size_t chunk = std::min<std::size_t>(digits.size(), 9);
            std::uint32_t scale = 1;
            std::uint32_t value = 0;
            for (std::size_t index = 0; index < chunk; ++index) {
                scale *= 10;
                value = value * 10 + static_cast<std::uint32_t>(digits[index] - '0');
            }
            number.MultiplyAdd(scale, value);
            digits.remove_prefix(chunk);
        }
        return number;
    }

    /// this = this * factor + addend.
    void MultiplyAdd(std::uint32_t factor, std::uint32_t addend = 0)
    {
        std::uint64_t carry = addend;
        for (std::uint32_t& word : words_) {
            const std::uint64_t product = std::uint64_t{word} * factor + carry;
            word = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) {
            words_.push_back(static_cast<std::uint32_t>(carry));
        }
    }

    void MultiplyByPowerOf(std::uint32_t base, int exponent)
    {
        // Powers of 5 and 10 up to these fit into 32 bits.
        const int step = base == 5 ? 13 : 9;
        std::uint32_t stepFactor = 1;
        for (int index = 0; index < step; ++index) {
            stepFactor *= base;
        }
        for (; exponent >= step; exponent -= step) {
            MultiplyAdd(stepFactor);
        }
        std::uint32_t rest = 1;
        for (; exponent > 0; --exponent) {
            rest *= base;
        }
        MultiplyAdd(rest);
    }

    void ShiftLeft(int bits)
    {
        if (words_.empty()) {
            return;
        }
        words_.insert(words_.begin(), static_cast<std::size_t>(bits / 32), 0);
        const int shift = bits % 32;
        if (shift == 0) {
            return;
        }
        std::uint32_t carry = 0;
        for (std::uint32_t& word : words_) {
            const std::uint32_t next = word >> (32 - shift);
            word = (word << shift) | carry;
            carry = next;
        }
        if (carry != 0) {
            words_.push_back(carry);
        }
    }

    /// The decimal digits, most significant first; "0" for zero.
    std::string Digits() const
    {
        std::vector<std::uint32_t> rest = words_;
        std::string reversed;
        while (!rest.empty()) {
            // Divide by 10^9 and write the nine digits of the remainder.
            std::uint64_t remainder = 0;
            for (std::size_t index = rest.size(); index-- > 0;) {
                const std::uint64_t current = (remainder << 32) | rest[index];
                rest[index] = static_cast<std::uint32_t>(current / 1'000'000'000);
                remainder = current % 1'000'000'000;
            }
            while (!rest.empty() && rest.back() == 0) {
                rest.pop_back();
            }
            for (int digit = 0; digit < 9; ++digit) {
                reversed.push_back(static_cast<char>('0' + remainder % 10));
                remainder /= 10;
            }
        }
        while (reversed.size() > 1 && reversed.back() == '0') {
            reversed.pop_back();
        }
        if (reversed.empty()) {
            reversed.push_back('0');
        }
        std::reverse(reversed.begin(), reversed.end());
        return reversed;
    }

    friend int Compare(const BigNumber& a, const BigNumber& b)
    {
        if (a.words_.size() != b.words_.size()) {
            return a.words_.size() < b.words_.size() ? -1 : 1;
        }
        for (std::size_t index = a.words_.size(); index-- > 0;) {
            if (a.words_[index] != b.words_[index]) {
                return a.words_[index] < b.words_[index] ? -1 : 1;
            }
        }
        return 0;
    }

private:
    std::vector<std::uint32_t> words_;  // least significant first, no leading zero words
};

// --- Decimal to Real6 -------------------------------------------------------------------------

/// The double `nearest` as an integer mantissa and a binary exponent.
void SplitDouble(double nearest, std::uint64_t& mantissa, int& binaryExponent)
{
    const auto bits = std::bit_cast<std::uint64_t>(nearest);
    mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    binaryExponent = static_cast<int>((bits >> 52) & 0x7FF) - 1075;
}

/// Whether digits * 10^decimalExponent is below (-1), equal to (0) or above (1) the positive
/// double `nearest`, decided exactly.
int ExactSide(std::string_view digits, int decimalExponent, double nearest)
{
    std::uint64_t mantissa = 0;
    int binaryExponent = 0;
    SplitDouble(nearest, mantissa, binaryExponent);
    BigNumber written = BigNumber::FromDigits(digits);
    BigNumber binary(mantissa);
    if (decimalExponent >= 0) {
        written.MultiplyByPowerOf(10, decimalExponent);
    } else {
        binary.MultiplyByPowerOf(10, -decimalExponent);
    }
    if (binaryExponent >= 0) {
        binary.ShiftLeft(binaryExponent);
    } else {
        written.ShiftLeft(-binaryExponent);
    }
    return Compare(written, binary);
}

/// The nearest `Real6` of digits * 10^decimalExponent (digits without leading zeros), rounded
/// once from the exact value: the double reading of the digits is correctly rounded, and where
/// it lands exactly halfway between two `Real6` values the exact comparison above decides.
Real6 DecimalToReal(std::string_view digits, int decimalExponent)
{
    while (!digits.empty() && digits.back() == '0') {
        digits.remove_suffix(1);
        ++decimalExponent;
    }
    if (digits.empty()) {
        return Real6();
    }
    const int leadingPower = static_cast<int>(digits.size()) - 1 + decimalExponent;
    if (leadingPower > 38) {
        return Real6::Overflow();  // at least 1E39
    }
    if (leadingPower < -40) {
        return Real6();  // below 1E-39, less than half the smallest magnitude
    }
    std::string written(digits);
    written += 'e';
    written += std::to_string(decimalExponent);
    double nearest = 0.0;
    std::from_chars(written.data(), written.data() + written.size(), nearest);
    int side = 0;
    if (Real6::SideMatters(nearest)) {
        side = ExactSide(digits, decimalExponent, nearest);
    }
    return Real6::FromNearestDouble(nearest, side);
}

// --- Real6 to decimal -------------------------------------------------------------------------

/// The first twelve significant decimal digits of a nonzero magnitude, further digits cut off,
/// and the power of ten of the first digit.
///
/// The expansion is exact: a `Real6` is a 40-bit integer M times 2^k, so for k >= 0 its digits
/// are those of the integer M * 2^k, and for k < 0 they are those of M * 5^-k shifted by k
/// decimal places (M * 2^k = M * 5^-k / 10^-k). The integer is formed and written out in full,
/// so no binary rounding of any library takes part in the cut.
struct Expansion {
    std::array<int, ExpansionDigits> digits{};
    int leadingPower = 0;
};

Expansion Expand(Real6 magnitude)
{
    const std::array<std::uint8_t, 6> bytes = magnitude.ToBytes();
    std::uint64_t mantissa = 0;
    for (int index = 5; index >= 1; --index) {
        mantissa = (mantissa << 8) | bytes[index];
    }
    // The sign bit gives way to the hidden leading one.
    mantissa = (mantissa & ((std::uint64_t{1} << 39) - 1)) | (std::uint64_t{1} << 39);
    const int binaryExponent = bytes[0] - 129 - 39;
    BigNumber integer(mantissa);
    int decimalShift = 0;
    if (binaryExponent >= 0) {
        integer.ShiftLeft(binaryExponent);
    } else {
        integer.MultiplyByPowerOf(5, -binaryExponent);
        decimalShift = binaryExponent;
    }
    const std::string digits = integer.Digits();
    Expansion expansion;
    expansion.leadingPower = static_cast<int>(digits.size()) - 1 + decimalShift;
    for (std::size_t index = 0; index < expansion.digits.size() && index < digits.size(); ++index) {
        expansion.digits[index] = digits[index] - '0';
    }
    return expansion;
}

/// The fixed form of a value in the fixed range (see `RealToText`).
std::string FixedForm(Real6 x, int width, int decimals)
{
    const bool negative = x < 0;
    const Expansion expansion = Expand(negative ? -x : x);
    const int leading = expansion.leadingPower;
    // Digits by power of ten, from one place above the larger of the leading digit and the
    // units (room for a carry) down to the last decimal.
    const int top = std::max(leading, 0) + 1;
    const int bottom = -decimals;
    std::vector<int> place(static_cast<std::size_t>(top - bottom + 1), 0);
    const auto at = [&](int power) -> int& { return place[static_cast<std::size_t>(top - power)]; };
    // The last kept digit: the last decimal, but no more than eleven significant digits.
    const int last = std::max(bottom, leading - (ShownDigits - 1));
    const auto expansionDigit = [&](int power) {
        const int index = leading - power;
        if (index < 0 || index >= ExpansionDigits) {
            return 0;
        }
        return expansion.digits[static_cast<std::size_t>(index)];
    };
    for (int power = leading; power >= last; --power) {
        at(power) = expansionDigit(power);
    }
    // Round half up at the last kept digit; its successor is always within the twelve.
    if (expansionDigit(last - 1) >= 5) {
        int power = last;
        while (++at(power) == 10) {
            at(power) = 0;
            ++power;
        }
    }
    std::string text;
    if (negative) {
        text += '-';
    }
    int power = top;
    while (power > 0 && at(power) == 0) {
        --power;
    }
    for (; power >= 0; --power) {
        text += static_cast<char>('0' + at(power));
    }
    if (decimals > 0) {
        text += '.';
        for (power = -1; power >= bottom; --power) {
            text += static_cast<char>('0' + at(power));
        }
    }
    if (text.size() < static_cast<std::size_t>(width)) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    }
    return text;
}

/// The 17-character scientific form: sign or blank, d.dddddddddd, E, exponent sign, two digits.
std::string ScientificForm(Real6 x)
{
    if (x == 0) {
        return " 0.0000000000E+00";
    }
    const bool negative = x < 0;
    const Expansion expansion = Expand(negative ? -x : x);
    std::array<int, ShownDigits> shown{};
    std::copy_n(expansion.digits.begin(), ShownDigits, shown.begin());
    int exponent = expansion.leadingPower;
    // Round half up at the eleventh digit; a carry out of the first digit raises the exponent.
    if (expansion.digits[ShownDigits] >= 5) {
        int index = ShownDigits - 1;
        while (index >= 0 && ++shown[static_cast<std::size_t>(index)] == 10) {
            shown[static_cast<std::size_t>(index)] = 0;
            --index;
        }
        if (index < 0) {
            shown[0] = 1;
            ++exponent;
        }
    }
    std::string text;
    text += negative ? '-' : ' ';
    text += static_cast<char>('0' + shown[0]);
    text += '.';
    for (std::size_t index = 1; index < shown.size(); ++index) {
        text += static_cast<char>('0' + shown[index]);
    }
    text += 'E';
    text += exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    text += static_cast<char>('0' + magnitude / 10);
    text += static_cast<char>('0' + magnitude % 10);
    return text;
}

// Leading blanks, then an optional sign; `index` stops after them. False when nothing but
// blanks is there.
bool SkipBlanksAndSign(std::string_view text, std::size_t& index, bool& negative)
{
    while (index < text.size() && text[index] == ' ') {
        ++index;
    }
    if (index == text.size()) {
        return false;
    }
    if (text[index] == '+' || text[index] == '-') {
        negative = text[index] == '-';
        ++index;
    }
    return true;
}

}  // namespace

Real6 ParseReal(std::string_view text, int& errorPosition)
{
    const auto reject = [&](std::size_t index) {
        errorPosition = static_cast<int>(index) + 1;
        return Real6();
    };
    std::size_t index = 0;
    // Leading blanks and the sign.
    bool negative = false;
    if (!SkipBlanksAndSign(text, index, negative)) {
        return reject(index);
    }
    // Integer part.
    const std::size_t integerStart = index;
    while (index < text.size() && IsDigit(text[index])) {
        ++index;
    }
    std::string digits(text.substr(integerStart, index - integerStart));
    // Point and fraction. By design a point alone, with no digit on either side, reads as 0.
    const bool hasPoint = index < text.size() && text[index] == '.';
    if (digits.empty() && !hasPoint) {
        return reject(index);
    }
    int decimalExponent = 0;
    if (hasPoint) {
        ++index;
        while (index < text.size() && IsDigit(text[index])) {
            digits += text[index];
            --decimalExponent;
            ++index;
        }
    }
    // Exponent.
    if (index < text.size() && (text[index] == 'E' || text[index] == 'e')) {
        ++index;
        bool negativeExponent = false;
        if (index < text.size() && (text[index] == '+' || text[index] == '-')) {
            negativeExponent = text[index] == '-';
            ++index;
        }
        if (index == text.size() || !IsDigit(text[index])) {
            return reject(index);
        }
        int exponent = 0;
        while (index < text.size() && IsDigit(text[index])) {
            exponent = exponent * 10 + (text[index] - '0');
            if (exponent > LargestDecimalExponent) {
                return reject(index);
            }
            ++index;
        }
        decimalExponent += negativeExponent ? -exponent : exponent;
    }
    // Nothing may follow.
    if (index < text.size()) {
        return reject(index);
    }
    // The value.
    const std::size_t firstNonZero = std::min(digits.find_first_not_of('0'), digits.size());
    const std::string_view significant = std::string_view(digits).substr(firstNonZero);
    const Real6 magnitude = DecimalToReal(significant, decimalExponent);
    if (magnitude.Overflowed()) {
        return reject(text.size());
    }
    errorPosition = 0;
    return negative ? -magnitude : magnitude;
}

std::int32_t ParseInteger(std::string_view text, int& errorPosition)
{
    const auto reject = [&](std::size_t index) {
        errorPosition = static_cast<int>(index) + 1;
        return std::int32_t{0};
    };
    std::size_t index = 0;
    bool negative = false;
    if (!SkipBlanksAndSign(text, index, negative)) {
        return reject(index);
    }
    int base = 10;
    if (index < text.size() && text[index] == '$') {
        base = 16;
        ++index;
    }
    const std::int64_t limit = negative ? std::int64_t{1} << 31 : (std::int64_t{1} << 31) - 1;
    const std::size_t digitsStart = index;
    std::int64_t magnitude = 0;
    for (; index < text.size(); ++index) {
        const char c = text[index];
        int digit = -1;
        if (IsDigit(c)) {
            digit = c - '0';
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        }
        if (digit < 0) {
            break;
        }
        magnitude = magnitude * base + digit;
        if (magnitude > limit) {
            return reject(index);
        }
    }
    if (index == digitsStart || index < text.size()) {
        return reject(index);
    }
    errorPosition = 0;
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

Real6 ParseTypedReal(std::string_view text, int& errorPosition)
{
    // Mended: a decimal comma reads like the point, as German users write numbers. A text with
    // two separators (a point and a comma, or two of one kind) then holds two points, which the
    // number syntax rejects at the second.
    std::string pointed(text);
    std::replace(pointed.begin(), pointed.end(), ',', '.');
    return ParseReal(pointed, errorPosition);
}

Real6 TextToReal(std::string_view text)
{
    // The strict reading.
    int position = 0;
    const Real6 direct = ParseReal(text, position);
    if (position == 0) {
        return direct;
    }
    // The rejected character taken out as the separator; a second failure gives 0.
    const auto separator = static_cast<std::size_t>(position - 1);
    std::string joined(text.substr(0, std::min(separator, text.size())));
    if (separator + 1 < text.size()) {
        joined += text.substr(separator + 1);
    }
    int ignored = 0;
    const Real6 value = ParseReal(joined, ignored);
    // One tenth for every character after the separator: 10 multiplied that many times
    // into 1, then one division.
    const int scaleDigits = static_cast<int>(text.size()) - position;
    if (scaleDigits <= 0) {
        return value;
    }
    Real6 scale = 1;
    for (int count = 0; count < scaleDigits; ++count) {
        scale *= 10;
    }
    if (scale.Overflowed()) {
        // Mended: a scale beyond the Real6 range (39 or more characters after the separator)
        // gives 0 rather than stopping the program with a floating-point overflow.
        return Real6();
    }
    return value / scale;
}

std::string RealToText(Real6 x, int width, int decimals)
{
    if (x.Overflowed()) {
        return Text(UiText::Overflow);
    }
    width = std::clamp(width, 0, 255);
    decimals = std::clamp(decimals, 0, 255);
    static const Real6 lowerBound = Real6::FromBytes(FixedFormLowerBound);
    static const Real6 upperBound = Real6::FromBytes(FixedFormUpperBound);
    // Strictly between the bounds: the fixed form; everything else: the scientific form.
    std::string text;
    if (x > lowerBound && x < upperBound) {
        text = FixedForm(x, width, decimals);
    } else {
        text = ScientificForm(x);
    }
    if (text.size() > TextCapacity) {
        text.resize(TextCapacity);
    }
    return text;
}
