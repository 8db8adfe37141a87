// SPDX-License-Identifier: GPL-2.0-or-later
// The shared menu state.
#include "ui/menu_state.h"

#include "platform/session.h"

MenuState& Menu() { return Platform::CurrentSession().Get<MenuState>(); }

