// SPDX-License-Identifier: GPL-2.0-or-later
// Starting the program's own state afresh: the shell's, the toolkit's and every tool's.
#pragma once

void ResetProgramState();
