// SPDX-License-Identifier: GPL-2.0-or-later
// Starting the emulated PC afresh.
#include "platform/platform.h"

#include "platform/crt.h"
#include "platform/dos.h"
#include "platform/drivers.h"
#include "platform/ems.h"
#include "platform/exit_chain.h"
#include "platform/graph.h"
#include "platform/machine.h"
#include "platform/mouse.h"

namespace Platform {

void ResetAll()
{
    const MachineProfile profile = TheMachine().profile;
    ResetMachine();
    TheMachine().profile = profile;
    Graph::ResetGraph();
    Crt::ResetCrt();
    Dos::ResetDos();
    ResetExitChain();
    Mouse::Reset();
    Ems::Reset();
    Drivers::Reset();
}

}  // namespace Platform
