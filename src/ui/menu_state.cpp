// SPDX-License-Identifier: GPL-2.0-or-later
// The shared menu state.
#include "ui/menu_state.h"

namespace {

MenuState menu;

}  // namespace

MenuState& Menu() { return menu; }

void ResetMenuState() { menu = MenuState{}; }
