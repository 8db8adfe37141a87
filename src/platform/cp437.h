// SPDX-License-Identifier: GPL-2.0-or-later
// Code page 437, the character set of every text inside the program, and its Unicode mapping.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Cp437 {

/// The Unicode character shown for a code page 437 byte (0 maps to U+0000).
char32_t ToCodePoint(std::uint8_t code);
/// The code page 437 byte for a Unicode character, or -1 when the code page has none.
int FromCodePoint(char32_t codePoint);
/// Converts CP437 bytes to UTF-8; CR and LF (and the other control bytes) pass unchanged.
std::string ToUtf8(std::string_view text);
/// Converts CP437 bytes to UTF-8 as they look on screen: control bytes as their pictures, 0 as a blank.
std::string GlyphsToUtf8(std::string_view text);
/// Converts UTF-8 to CP437; characters the code page lacks (and broken UTF-8) become '?'
/// and clear `exact`.
std::string FromUtf8(std::string_view text, bool* exact = nullptr);
/// The codes typed UTF-8 text gives on the PC's keyboard: a character the code page lacks (and
/// broken UTF-8) types nothing, as no key of that keyboard gives it.
std::string TypedFromUtf8(std::string_view text);
/// Decodes one UTF-8 character starting at `position`, advancing it; U+FFFD for broken input.
char32_t DecodeUtf8(std::string_view text, std::size_t& position);

}  // namespace Cp437
