// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated PC's hardware state and the polling rule that keeps its loops from spinning.
#include "platform/machine.h"

#include <algorithm>

#include "platform/host.h"

namespace Platform {

namespace {

// The host is the world the emulated PC runs in, not state of a run: whoever owns the host
// object installs it and takes it away again.
Host* host = nullptr;

// After this many input queries in a row that found nothing new, the caller is spinning.
constexpr int SpinningPolls = 64;
// The longer nothing happens, the longer each sleep, up to a quarter of a second; any input
// wakes the sleeper at once. The sleeps grow by an eighth each: a pass of the main loop asks
// for the mouse over a hundred times, so the pass that reads a key sleeps once or twice before
// it draws the answer, and those sleeps must stay short (doubling made them 2 + 4 + 8 ms).
constexpr std::int64_t LongestSleepMicros = 250000;

}  // namespace

void InstallHost(Host* newHost) { host = newHost; }

Host& CurrentHost() { return *host; }

void PushKey(std::uint8_t code)
{
    Machine& machine = TheMachine();
    if (machine.keyboardBuffer.size() < KeyboardBufferCapacity) {
        machine.keyboardBuffer.push_back(code);
    }
    machine.emptyPolls = 0;
    machine.idleSleepMicros = FirstSleepMicros;
}

void PushExtendedKey(std::uint8_t scanCode)
{
    Machine& machine = TheMachine();
    if (machine.keyboardBuffer.size() + 1 < KeyboardBufferCapacity) {
        machine.keyboardBuffer.push_back(0);
        machine.keyboardBuffer.push_back(scanCode);
    }
    machine.emptyPolls = 0;
    machine.idleSleepMicros = FirstSleepMicros;
}

void SetMouseHardware(int x, int y, std::uint16_t buttons)
{
    Machine& machine = TheMachine();
    if (x != machine.mouseX || y != machine.mouseY || buttons != machine.mouseButtons) {
        machine.emptyPolls = 0;
        machine.idleSleepMicros = FirstSleepMicros;
    }
    machine.mouseX = x;
    machine.mouseY = y;
    machine.mouseButtons = buttons;
}

void InputPoll()
{
    if (host == nullptr) {
        return;
    }
    host->PumpInput();
    Machine& machine = TheMachine();
    if (++machine.emptyPolls >= SpinningPolls) {
        machine.emptyPolls = 0;
        host->WaitForInput(machine.idleSleepMicros);
        machine.idleSleepMicros = std::min(machine.idleSleepMicros + machine.idleSleepMicros / 8, LongestSleepMicros);
        host->PumpInput();
    }
}

void Sleep(std::int64_t micros)
{
    if (host != nullptr && micros > 0) {
        host->WaitForInput(micros);
        host->PumpInput();
    }
}

void ScreenChanged()
{
    if (host != nullptr) {
        host->ScreenChanged(TheMachine().screen);
    }
}

}  // namespace Platform
