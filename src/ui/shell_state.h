// SPDX-License-Identifier: GPL-2.0-or-later
// The program-wide state bytes that the main loop shares with every dialog.
#pragma once

#include <cstdint>
#include <string>

/// Owned by the main loop; every dialog reads and writes the same bytes.
struct ShellState {
    /// Action asked for by a hot key in the current screen or dialog; 0 = none.
    std::uint8_t PendingAction = 0;
    /// The variable part of the current screen must be redrawn (the element cursor).
    bool RedrawRequest = true;
    /// Set by a dialog to leave its own loop; cleared again before it returns.
    bool CloseRequest = false;
    /// The last character read from the keyboard by any loop.
    std::uint8_t LastKey = 0;
    /// The answer of the last `AskYesNo`.
    bool YesNoAnswer = false;
    /// The term typed after "Begriff:" (code page 437, at most 255 characters).
    std::string SearchTerm;
    /// The current directory, read once at start-up.
    std::string CurrentDirectory;
    /// The element under the cursor (atomic number) and the record index of the highlighted cell.
    std::int16_t CurrentElement = 1;
    std::int16_t CursorCell = 95;
};

ShellState& Shell();
