// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz target: the number text. Any text goes through `ParseReal`, `ParseTypedReal`,
// `ParseInteger` and `TextToReal`; any `Real6` (six bytes of its layout) and any width and
// decimals through `RealToText`. Properties: error positions lie within the text, a rejected text has the value
// 0, and what `RealToText` writes reads back as the same number within the digits it shows.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "ui/messages.h"
#include "ui/number_text.h"

namespace {

constexpr std::size_t TextCapacity = 255;
// The fixed form's bounds: the `Real6` nearest to 0.000001 (bytes 6D AF 05 BD 37 06) and 1000000.
const double LowerBound = Real6::FromBytes({0x6D, 0xAF, 0x05, 0xBD, 0x37, 0x06}).Value();
constexpr double UpperBound = 1000000.0;

// The printed text of `x` reads back as `x` within what the text shows.
void CheckReadsBack(Real6 x, int width, int decimals)
{
    const std::string text = RealToText(x, width, decimals);
    if (x.Overflowed()) {
        Fuzz::Check(text == Text("Überlauf"), "an overflow prints as Überlauf");
        return;
    }
    const double value = x.Value();
    const bool fixed = value > LowerBound && value < UpperBound;
    Fuzz::Check(text.size() <= TextCapacity, "a text holds at most 255 characters");
    if (!fixed) {
        Fuzz::Check(text.size() == 17, "the scientific form has 17 characters");
    } else if (text.size() < TextCapacity) {  // a longer text is cut to the capacity
        Fuzz::Check(text.size() >= static_cast<std::size_t>(width), "the fixed form is padded to the width");
        const std::size_t point = text.find('.');
        Fuzz::Check(decimals == 0 ? point == std::string::npos : point != std::string::npos && text.size() - point - 1 == static_cast<std::size_t>(decimals),
                    "the fixed form has exactly the decimals asked for");
    }
    if (text.size() == TextCapacity) {
        return;
    }
    int position = -1;
    const double back = ParseReal(text, position).Value();
    Fuzz::Check(position == 0, "a printed number reads back");
    // Eleven significant digits at most, and the decimals asked for in the fixed form; the
    // digits come from a twelve-digit expansion cut off and then rounded, so one unit of the
    // last place shown.
    const double magnitude = std::fabs(value);
    double tolerance = magnitude * 1.0e-10;
    if (fixed) {
        tolerance = std::max(tolerance, std::pow(10.0, -std::min(decimals, 11)) * 1.0000001);
    }
    if (magnitude < 3.0e-39) {
        tolerance = 3.0e-39;  // the smallest values may read back as 0
    }
    Fuzz::Check(std::fabs(back - value) <= tolerance, "a printed number reads back as itself");
    Fuzz::Check(TextToReal(text) == ParseReal(text, position), "TextToReal of a number is ParseReal");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Input input(data, size);
    std::array<std::uint8_t, 6> bytes{};
    for (std::uint8_t& byte : bytes) {
        byte = input.Byte();
    }
    const int width = input.Byte();
    const int decimals = input.Byte();
    const std::string_view text = input.Take(TextCapacity);

    // Reading.
    int position = -1;
    const Real6 real = ParseReal(text, position);
    Fuzz::Check(position >= 0 && static_cast<std::size_t>(position) <= text.size() + 1, "the error position lies within the text");
    Fuzz::Check(position == 0 || real == Real6(0), "a rejected text reads as 0");
    Fuzz::Check(!real.Overflowed(), "ParseReal never gives an overflow");
    const std::int32_t integer = ParseInteger(text, position);
    Fuzz::Check(position >= 0 && static_cast<std::size_t>(position) <= text.size() + 1, "the integer error position lies within the text");
    Fuzz::Check(position == 0 || integer == 0, "a rejected integer reads as 0");
    if (position == 0) {
        Fuzz::Check(ParseInteger(std::to_string(integer), position) == integer && position == 0, "an integer reads back");
    }
    int typedPosition = -1;
    const Real6 typed = ParseTypedReal(text, typedPosition);
    Fuzz::Check(typedPosition >= 0 && static_cast<std::size_t>(typedPosition) <= text.size() + 1, "the typed error position lies within the text");
    Fuzz::Check(typedPosition == 0 || typed == Real6(0), "a rejected typed text reads as 0");
    if (text.find(',') == std::string_view::npos) {
        int strictPosition = -1;
        Fuzz::Check(ParseReal(text, strictPosition) == typed && strictPosition == typedPosition, "a typed text without a comma reads as ParseReal");
    }
    const Real6 lenient = TextToReal(text);
    Fuzz::Check(!lenient.Overflowed(), "TextToReal never gives an overflow");

    // Writing, then reading back: the value read, and any value of the layout.
    CheckReadsBack(real, 5, 5);
    const Real6 any = Real6::FromBytes(bytes);
    CheckReadsBack(any, 5, 5);
    CheckReadsBack(any, width, decimals);
    CheckReadsBack(any * any, 5, 5);
    return 0;
}
