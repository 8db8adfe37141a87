// SPDX-License-Identifier: GPL-2.0-or-later
// The exit chain: handlers that the program's units hook in, run once when the program ends.
#include "platform/exit_chain.h"

#include <cstdlib>

#include "platform/host.h"

namespace Platform {

namespace {

ExitHandler exitHandler = nullptr;

}  // namespace

ExitHandler SetExitHandler(ExitHandler handler)
{
    const ExitHandler previous = exitHandler;
    exitHandler = handler;
    return previous;
}

ExitHandler CurrentExitHandler() { return exitHandler; }

void ExitProgram(int status)
{
    // Each handler is taken off before it runs and puts back the one it replaced, so the
    // chain runs from the newest to the oldest and no handler runs twice.
    while (exitHandler != nullptr) {
        const ExitHandler handler = exitHandler;
        exitHandler = nullptr;
        handler();
    }
    CurrentHost().Terminate(status);
    std::abort();  // a host's Terminate never comes back
}

void ResetExitChain() { exitHandler = nullptr; }

}  // namespace Platform
