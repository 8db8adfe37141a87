// SPDX-License-Identifier: GPL-2.0-or-later
// The program's chain of exit handlers and its one way out.
#pragma once

namespace Platform {

using ExitHandler = void (*)();

/// Installs `handler` as the next to run at exit and returns the one it replaces. A handler
/// puts the one it replaced back with `SetExitHandler`; the chain runs until none is left.
ExitHandler SetExitHandler(ExitHandler handler);
ExitHandler CurrentExitHandler();

/// Runs the exit chain once and ends the program with `status` through the host.
[[noreturn]] void ExitProgram(int status);

}  // namespace Platform
