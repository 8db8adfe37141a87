// SPDX-License-Identifier: GPL-2.0-or-later
// The Bohr shell model: an element drawn as a nucleus with its electron shells, stepped through
// the elements in a modal dialog.
#pragma once

#include <array>
#include <cstdint>

/// Electron counts of shells 1..6 (entry 0 unused) and the outermost shell in use.
struct ShellFilling {
    std::array<std::int16_t, 7> ShellCount{};
    int last = 0;
};

/// Shells filled strictly in order up to 2, 8, 18, 32, 50 electrons, with the eighteen
/// `BohrExceptions` moving one electron to a new outer shell; `last` may name an empty shell
/// (n = 2, 10, 28, 60), which the drawing leaves out.
ShellFilling FillShells(std::uint8_t atomicNumber);

/// The modal dialog, opened by the main screen with the current element's number. Works on a
/// private copy: stepping does not change `CurrentElement`. Saves and restores the screen under
/// (221,110)-(521,418), runs its own polling loop (with the screen blanker) until the close
/// button or Enter, and clears `CloseRequest` before it returns.
void BohrModel(std::uint8_t atomicNumber);
