// SPDX-License-Identifier: GPL-2.0-or-later
// The stoichiometry calculators: five relations, each field 1 = field 2 x field 3.
#pragma once

#include <string>
#include <vector>

#include "ui/real6.h"

/// Particles per mole, preset as field 3 of the second relation.
inline constexpr Real6 AvogadroNumber = Real6(6.022E23);
static_assert(!Real6::SideMatters(6.022E23));

/// Opens the calculators over the main screen and runs them until the close button or Esc;
/// returns with the screen as it was. Blocks; uses `MenuTexts`, `MenuCursor`,
/// `MenuCursorShown`, `PendingAction`, `LastKey` and `CloseRequest` (cleared again before it
/// returns), and leaves the last relation in FieldLabels[1..3] and FieldValues[1..3]. Never lets
/// the screen blank. The window's close request is left set for the main loop.
void StoichiometryDialog();

/// Repaints menu line MenuCursorShown as normal and line MenuCursor as highlighted, then
/// MenuCursorShown := MenuCursor.
void HighlightRelation();

/// The entry of the fields of the current relation and the computation of the one left open.
/// `m` is the number of fields the user may visit (3, or 2 for the second relation); m - 1 of
/// them must be filled. Blocks until they are.
void SolveRelation(int m);

/// The printed lines: an empty line, then FieldLabels[i], " : " and the result text, i = 1..3.
std::vector<std::string> StoichiometryLines();
