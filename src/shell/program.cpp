// SPDX-License-Identifier: GPL-2.0-or-later
// The program's entry.
#include "shell/program.h"

#include "hardcopy/rasteriser.h"
#include "shell/main_loop.h"

int RunProgram()
{
    // The hardcopy facility is ready before anything else and releases its store at the end.
    HardcopyInit();
    StartUp();
    MainLoop();
}
