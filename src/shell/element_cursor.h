// SPDX-License-Identifier: GPL-2.0-or-later
// The periodic table's cursor: the highlighted cell, its keys and its mouse test.
#pragma once

#include <cstdint>

/// Repaints the old cell normal and the cell of `CurrentElement` red, shows its name in the name
/// strip, clears `RedrawRequest` and waits until the mouse button is released.
void DrawCursor();
/// Up 72, Left 75, Right 77, Down 80; sets `RedrawRequest` in every case.
void MoveCursor(std::uint8_t scanCode);
/// The mouse test over all cells; `openCard` runs for a click on the selected cell.
void CellMouseTest(void (*openCard)());
