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

// After this many input queries in a row that found nothing new, the caller is only waiting:
// it sleeps until input or its next deadline. A pass of the busiest loop (the main screen asks
// for the mouse over a hundred times) fits in twice over, so the pass that reads a key and the
// pass that draws its answer never sleep on the way.
constexpr int SpinningPolls = 256;

constexpr std::int64_t NoDeadline = Host::Forever;  // as Machine::deadline starts

// The keys in the buffer: an extended key is two bytes, 0 and its scan code.
std::size_t CountKeys(const std::deque<std::uint8_t>& buffer)
{
    std::size_t keys = 0;
    for (std::size_t i = 0; i < buffer.size(); ++i, ++keys) {
        if (buffer[i] == 0) {
            ++i;
        }
    }
    return keys;
}

void InputArrived() { TheMachine().emptyPolls = 0; }

// Sleeps at most `maxMicros`, then forgets the deadline if it has passed.
void WaitAtMost(std::int64_t maxMicros)
{
    host->WaitForInput(maxMicros);
    std::int64_t& deadline = TheMachine().deadline;
    if (deadline != NoDeadline && host->NowMicros() >= deadline) {
        deadline = NoDeadline;
    }
    host->PumpInput();
}

}  // namespace

void InstallHost(Host* newHost) { host = newHost; }

Host& CurrentHost() { return *host; }

bool HostInstalled() { return host != nullptr; }

std::size_t KeysWaiting() { return CountKeys(TheMachine().keyboardBuffer); }

void PushKey(std::uint8_t code, bool repeat)
{
    Machine& machine = TheMachine();
    // Mended: the buffer holds 15 keys as the PC's did, and a held key's repeats enter only an
    // empty buffer; a buffer of 256 bytes filled with repeats that ran on long after the release.
    const bool empty = machine.keyboardBuffer.empty();
    if (KeysWaiting() < KeyboardBufferCapacity && (!repeat || empty)) {
        machine.keyboardBuffer.push_back(code);
        if (repeat) {
            machine.repeatBytes = 1;
        }
    }
    InputArrived();
}

void PushExtendedKey(std::uint8_t scanCode, bool repeat)
{
    Machine& machine = TheMachine();
    const bool empty = machine.keyboardBuffer.empty();
    if (KeysWaiting() < KeyboardBufferCapacity && (!repeat || empty)) {
        machine.keyboardBuffer.push_back(0);
        machine.keyboardBuffer.push_back(scanCode);
        if (repeat) {
            machine.repeatBytes = 2;
        }
    }
    InputArrived();
}

void DropRepeatedKey()
{
    Machine& machine = TheMachine();
    // Mended: letting a key go stops what it does at once; a repeat still waiting is dropped.
    auto& buffer = machine.keyboardBuffer;
    const std::size_t bytes = std::min(machine.repeatBytes, buffer.size());
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(bytes));
    machine.repeatBytes = 0;
}

void SetMouseHardware(int x, int y, std::uint16_t buttons)
{
    Machine& machine = TheMachine();
    if (x != machine.mouseX || y != machine.mouseY || buttons != machine.mouseButtons) {
        InputArrived();
    }
    machine.mouseX = x;
    machine.mouseY = y;
    machine.mouseButtons = buttons;
}

void WakeAt(std::int64_t hostMicros)
{
    std::int64_t& deadline = TheMachine().deadline;
    deadline = std::min(deadline, hostMicros);
}

void WakeAfter(std::int64_t micros)
{
    if (host != nullptr) {
        WakeAt(host->NowMicros() + std::max<std::int64_t>(micros, 0));
    }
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
        WaitForInputOrDeadline();
    }
}

void WaitForInputOrDeadline()
{
    if (host == nullptr) {
        return;
    }
    const std::int64_t now = host->NowMicros();
    std::int64_t& deadline = TheMachine().deadline;
    if (deadline != NoDeadline && deadline <= now) {
        // Reached while the loop was busy: it looks at the clock before it sleeps again.
        deadline = NoDeadline;
        host->PumpInput();
        return;
    }
    WaitAtMost(deadline == NoDeadline ? Host::Forever : deadline - now);
}

void Sleep(std::int64_t micros)
{
    if (host != nullptr && micros > 0) {
        WakeAt(host->NowMicros() + micros);
        WaitAtMost(micros);
    }
}

void ScreenChanged()
{
    if (host != nullptr) {
        host->ScreenChanged(TheMachine().screen);
    }
}

bool CloseRequested() { return host != nullptr && host->CloseRequested(); }

bool TakeCloseRequest() { return host != nullptr && host->TakeCloseRequest(); }

}  // namespace Platform
