// SPDX-License-Identifier: GPL-2.0-or-later
// The two built-in fonts in code page 437: 8x8 for graphics text, 8x16 for the text screen.
#pragma once

#include <cstdint>

namespace Fonts {

/// One byte per glyph row, bit 7 is the leftmost pixel. Generated at build time.
extern const std::uint8_t Glyphs8x8[256][8];
extern const std::uint8_t Glyphs8x16[256][16];

}  // namespace Fonts
