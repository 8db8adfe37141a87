// SPDX-License-Identifier: GPL-2.0-or-later
// The program's entry: start-up, main loop, end. Both hosts run this same code.
#pragma once

/// Runs the program from its first start-up step, in the current session (each run has a fresh
/// one: the process starts with it, or the test harness makes it). Ends through the exit chain
/// and the host; returns only on a host that lets it (its result is then the exit status).
int RunProgram();
