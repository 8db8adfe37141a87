// SPDX-License-Identifier: GPL-2.0-or-later
// The drawing pieces the artwork procedures share: one-pixel raised and sunken edges, centred text.
#pragma once

#include <string_view>

/// White top and left edges, dark grey bottom and right edges of the rectangle.
void RaisedFrame(int x1, int y1, int x2, int y2);
/// Dark grey top and left edges, white bottom and right edges of the rectangle.
void SunkenFrame(int x1, int y1, int x2, int y2);
/// The rectangle filled with `face`, outlined in black, with a raised edge just inside.
void RaisedBox(int x1, int y1, int x2, int y2, int face);
/// Text in the current colour, centred on `centreX` (8 pixels a character).
void CentredText(int centreX, int y, std::string_view text);
