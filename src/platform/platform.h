// SPDX-License-Identifier: GPL-2.0-or-later
// Starting the emulated PC afresh, for the program's start and for every test.
#pragma once

namespace Platform {

/// Resets video memory, the keyboard, the mouse driver, the graphics and console state, the
/// pending file code and the exit chain. The installed host stays.
void ResetAll();

}  // namespace Platform
