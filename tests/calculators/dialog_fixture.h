// SPDX-License-Identifier: GPL-2.0-or-later
// In-process runs of one calculator dialog over a patterned screen, on the stepped host.
#pragma once

#include "support/scenario.h"

/// The program of such a run: graphics, a patterned screen, the pointer; then, on the key "u",
/// `dialog`; when it returns, the program ends (so `Running()` turns false).
int RunDialogProgram(void (*dialog)());

class DialogRun : public Scenario {
protected:
    /// Starts the program around `program` (a function that calls `RunDialogProgram`) and lets
    /// it draw its pattern; the dialog opens on `Type("u")`.
    void Open(int (*program)());
    /// The whole screen as it is now.
    Region Screen() const { return Capture(0, 0, 639, 479); }
};
