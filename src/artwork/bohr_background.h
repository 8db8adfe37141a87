// SPDX-License-Identifier: GPL-2.0-or-later
// The background of the Bohr model dialog.
#pragma once

#include <array>

#include "ui/rect.h"

/// The frames of the three buttons, as the background and the dialog draw them: previous,
/// next, close.
constexpr std::array<Rect, 3> BohrButtonFrames = {{{230, 387, 258, 411}, {260, 387, 289, 411}, {479, 387, 513, 411}}};

/// Paints, inside (221,110)-(521,418) only, the dialog frame, its title, the border of the
/// drawing panel (230,120)-(500,370) (the panel itself is left to the model) and the raised faces
/// of the three buttons: previous (230,387)-(258,411), next (260,387)-(289,411) and close
/// (479,387)-(513,411). Hides the pointer while it draws.
void DrawBohrBackground();
/// The raised look of a button frame; the pointer is left alone.
void DrawBohrButtonRaised(const Rect& frame);
