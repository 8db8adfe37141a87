// SPDX-License-Identifier: GPL-2.0-or-later
// The background artwork of the compound dialog.
#pragma once

/// Paints the dialog area (165,120)-(585,360): frame, title, light grey background with sunken
/// panels around the record fields and the breakdown, and the eight buttons raised at their
/// rectangles with their captions (hot-key letters underlined). Called by the compound dialog
/// at opening, after it has saved the area. Leaves the colour and fill style changed, the font
/// and palette as they were.
void DrawCompoundBackground();
