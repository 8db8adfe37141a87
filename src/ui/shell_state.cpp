// SPDX-License-Identifier: GPL-2.0-or-later
// The program-wide state bytes.
#include "ui/shell_state.h"

namespace {

ShellState state;

}  // namespace

ShellState& Shell() { return state; }

void ResetShellState() { state = ShellState{}; }
