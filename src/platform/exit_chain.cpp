// SPDX-License-Identifier: GPL-2.0-or-later
// The exit chain: handlers that the program's units hook in, run once when the program ends.
#include "platform/exit_chain.h"

#include <cstdlib>

#include "platform/host.h"
#include "platform/session.h"

namespace Platform {

namespace {

struct ExitChainState {
    ExitHandler newest = nullptr;  // the next handler to run
};

ExitChainState& State() { return CurrentSession().Get<ExitChainState>(); }

}  // namespace

ExitHandler SetExitHandler(ExitHandler handler)
{
    const ExitHandler previous = State().newest;
    State().newest = handler;
    return previous;
}

ExitHandler CurrentExitHandler() { return State().newest; }

void ExitProgram(int status)
{
    // Each handler is taken off before it runs and puts back the one it replaced, so the
    // chain runs from the newest to the oldest and no handler runs twice.
    while (State().newest != nullptr) {
        const ExitHandler handler = State().newest;
        State().newest = nullptr;
        handler();
    }
    CurrentHost().Terminate(status);
    std::abort();  // a host's Terminate never comes back
}

}  // namespace Platform
