// SPDX-License-Identifier: GPL-2.0-or-later
// The compound database dialog: paging, searching, editing, adding, deleting and printing the
// compounds of FORMEL.DAT, with the molar mass of the one on display.
#pragma once

#include <cstdint>
#include <string>

#include "compounds/compound_list.h"

/// Called by the main loop (first menu button, key "a"). Loads FORMEL.DAT (when it cannot be
/// opened, returns at once without drawing), saves the screen area (165,120)-(585,360), runs its
/// own polling loop until closed and puts the area back. Blocks until then; the screen blanker
/// is not polled. Leaves `CloseRequest` false and the compound list empty; the window's close
/// request stays set for the main loop.
void CompoundDialog();

enum class SearchFieldKind { Formula, Name };

/// The dialog's state; set afresh at every opening.
struct CompoundDialogState {
    std::uint16_t CurrentCompound = 1;
    CompoundRecord CompoundBuffer{};
    bool CompoundsChanged = false;
    bool HitPending = false;
    SearchFieldKind SearchField = SearchFieldKind::Formula;
    std::string SearchText;
    std::uint16_t LastHit = 0;
    std::string FormulaInput;
    std::string NameInput;
    std::string ShownFreeMemory;
};

CompoundDialogState& CompoundDialogData();

/// Draws record `CurrentCompound` (number, free memory, formula with lowered digits, name) and
/// its molar mass; clears `RedrawRequest`.
void ShowCompound();

/// The "Bytes:" figure for `bytes`: the number itself up to six digits, above that the whole
/// kibi-, mebi- or gibibytes with "K", "M" or "G", so that it fits its place.
std::string FreeMemoryFigure(std::uint64_t bytes);
