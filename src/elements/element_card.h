// SPDX-License-Identifier: GPL-2.0-or-later
// The element data card: the sixteen properties of one element, browsed, edited, searched,
// printed and saved.
#pragma once

#include <array>

#include "ui/len_string.h"

constexpr int CardFields = 16;

/// The card's own state. `CardValues` and `ElementsChanged` live while the card is open;
/// `SearchRecord` and `ContinueSearch` carry the term search over the whole run.
struct CardState {
    /// The texts of the record on display, index 1..16 (`CardField`); 0 unused.
    std::array<LenString<255>, CardFields + 1> CardValues{};
    bool ElementsChanged = false;
    /// The `ElementTable` index (0..103) at which the term search stands.
    int SearchRecord = 0;
    /// A search hit is pending: the next search offers to continue.
    bool ContinueSearch = false;
};

CardState& Card();

/// Label k (1..16) of the card, 22 characters in code page 437.
const std::string& CardLabel(int field);

/// `CardValues` from `ElementTable` entry `index` (1..103): name, symbol, atomic number as
/// decimal text, the thirteen text fields.
void LoadCard(int index);
/// `CardValues` back into entry `index`, each cut to its field; the atomic number and the cell
/// position are never written.
void StoreCard(int index);
/// Repaints the value column for the record `CursorCell`, row `MenuCursor` in red.
void DrawCardValues();

/// The term search of the card (button "Suchen" or "s"): asks to continue a pending hit or for a
/// new term, searches the highlighted row from record to record, shows the match or message 300.
void CardSearch();

/// The modal card for the record `CursorCell`, opened by the main screen on Enter or a second
/// click on the selected cell. Runs its own polling loop until "OK" or Enter, asks to save when a
/// field was edited, restores the screen and makes the element last shown the `CurrentElement`
/// (`CursorCell` goes back to the value it had at opening). A press of the window's close button
/// closes the card like "OK" and stays set for the main loop's quit question.
void ElementCard();
