// SPDX-License-Identifier: GPL-2.0-or-later
// Number text: the number syntax of every numeric input, the lenient reading of the atomic
// masses, and the one formatting of computed reals for screen and printer.
//
// All texts are code page 437 bytes with a capacity of 255 characters. Nothing here keeps
// state, blocks or draws. Error positions are 1-based: the first character that the syntax
// cannot take, one past the last character when the text ends where more was required, and 1
// for an empty text; 0 means the whole text was read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/real6.h"

/// Reads the whole `text` as a decimal number: leading blanks, an optional sign, digits with an
/// optional point (a point alone needs no digits beside it), an optional exponent "E"/"e" with
/// an optional sign and at most 63 in magnitude, nothing after. The value is the nearest `Real6` of
/// the decimal number written; one too small for `Real6` reads as 0, one too large rejects the
/// text at one past its last character. On rejection the value is 0.
Real6 ParseReal(std::string_view text, int& errorPosition);

/// Reads a number typed into a calculator row: `ParseReal` with a decimal comma read exactly like
/// the point ("36,5" is 36.5, "1,5E3" is 1500). A second separator of either kind rejects the
/// text at that character.
Real6 ParseTypedReal(std::string_view text, int& errorPosition);

/// Reads the whole `text` as an integer: leading blanks, an optional sign, then decimal digits
/// or "$" and hexadecimal digits, nothing after. A value outside the signed 32-bit range is
/// rejected at the digit that leaves the range. On rejection the value is 0.
std::int32_t ParseInteger(std::string_view text, int& errorPosition);

/// Reads `text` like `ParseReal`, but takes the first rejected character as a decimal
/// separator (so "1,00794" is 1.00794) and scales by one tenth for every character after it.
/// Never fails: a text it cannot read is 0.
Real6 TextToReal(std::string_view text);

/// The text of `x`: values above the `Real6` nearest to 0.000001 and below 1000000 in fixed
/// form with `decimals` decimals, padded on the left to `width`; every other value, zero and
/// negative values included, in the 17-character scientific form. An overflowed value gives
/// "Überlauf". `width` and `decimals` are bytes: values outside 0..255 are clamped.
std::string RealToText(Real6 x, int width, int decimals);
