// SPDX-License-Identifier: GPL-2.0-or-later
// The background artwork of the compound dialog.
#pragma once

#include <array>

#include "ui/rect.h"

/// The hit rectangles of the dialog's eight buttons, as the background draws them (each bevel
/// runs to x2+2, y2+2) and the dialog tests them: search, print, edit, new entry, delete,
/// previous, next, OK.
constexpr std::array<Rect, 8> CompoundButtonRects = {{
    {173, 327, 219, 349},
    {223, 327, 276, 349},
    {280, 327, 327, 349},
    {331, 327, 388, 349},
    {392, 327, 446, 349},
    {482, 327, 508, 349},
    {512, 327, 539, 349},
    {543, 327, 575, 349},
}};

/// Paints the dialog area (165,120)-(585,360): frame, title, light grey background with sunken
/// panels around the record fields and the breakdown, and the eight buttons raised at their
/// rectangles with their captions (hot-key letters underlined). Called by the compound dialog
/// at opening, after it has saved the area. Leaves the colour and fill style changed, the font
/// and palette as they were.
void DrawCompoundBackground();
