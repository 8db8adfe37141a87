// SPDX-License-Identifier: GPL-2.0-or-later
// The idle screen blanker.
#include "ui/idle_blanker.h"

#include "platform/crt.h"
#include "platform/machine.h"
#include "ui/input.h"
#include "ui/shell_state.h"

namespace {

BlankerState blanker;

}  // namespace

BlankerState& Blanker() { return blanker; }

void RememberPointer() { GetMousePos(blanker.lastX, blanker.lastY); }

void IdlePoll()
{
    // 1. A moved pointer is activity.
    int x = 0;
    int y = 0;
    GetMousePos(x, y);
    if (x != blanker.lastX || y != blanker.lastY) {
        ResetIdleTimer();
    }
    blanker.lastX = x;
    blanker.lastY = y;
    // 2. Not yet a minute.
    if (IdleSeconds() < BlankAfterSeconds) {
        return;
    }
    // 3. Dark.
    blanker.blankX = x;
    blanker.blankY = y;
    ScreenOff();
    // 4. Until a key or a pointer movement; buttons alone do not wake it.
    for (;;) {
        if (Crt::KeyPressed()) {
            break;
        }
        GetMousePos(x, y);
        if (x != blanker.blankX || y != blanker.blankY) {
            break;
        }
        // A key or a pointer movement ends the sleep at once.
        Platform::Sleep(250000);
    }
    // 5. The waking key is used up (of an extended key only its leading 0).
    if (Crt::KeyPressed()) {
        Shell().LastKey = Crt::ReadKey();
    }
    // 6. Light again.
    ScreenOn();
    ResetIdleTimer();
}
