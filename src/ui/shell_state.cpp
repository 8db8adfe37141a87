// SPDX-License-Identifier: GPL-2.0-or-later
// The program-wide state bytes.
#include "ui/shell_state.h"

#include "platform/session.h"

ShellState& Shell() { return Platform::CurrentSession().Get<ShellState>(); }
