// SPDX-License-Identifier: GPL-2.0-or-later
// The unit conversion dialog: the category menu, the input rows, the results and their buttons.
#pragma once

#include <string>

/// The converter's own shared flags.
struct UnitConverterState {
    /// Set by "Weitere Umrechnung": the menu starts the same category again at once.
    bool RepeatRequest = false;
    /// Ends the result loop of a conversion; false outside it.
    bool ConversionDone = false;
};

UnitConverterState& UnitConverter();

/// Opens the converter over the main screen and runs it until "OK" (or Esc in the category
/// menu); returns with the screen as it was. Blocks; uses `MenuTexts`, `MenuCursor`,
/// `MenuCursorShown`, `LastKey` and `CloseRequest` (cleared again before it returns), and leaves
/// the last conversion in FieldLabels and FieldValues. The window's close request is left set
/// for the main loop.
void UnitConverterDialog();

/// One conversion in the category whose n units are loaded, titled `title` (code page 437).
/// Returns with exactly one of: RepeatRequest set, CloseRequest set, or neither (to the menu).
void ConvertUnits(int n, const std::string& title);

/// Repaints line MenuCursorShown as normal and line MenuCursor as highlighted, then
/// MenuCursorShown := MenuCursor.
void HighlightCategory();
