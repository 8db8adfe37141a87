// SPDX-License-Identifier: GPL-2.0-or-later
// BIOS services derived from the host's clock and the emulated video state.
#include "platform/bios.h"

#include "platform/host.h"
#include "platform/machine.h"
#include "platform/printer.h"

namespace Bios {

namespace {

constexpr std::int64_t CountsPerSecond = 1193000;
constexpr std::int64_t CountsPerTick = 65535;

}  // namespace

void ReadCounters(std::uint32_t& ticks, std::uint16_t& counter)
{
    Platform::InputPoll();
    // Counts since the first midnight; the tick count is their quotient, the counter the
    // remainder, so the elapsed time of two readings is exact to a count.
    const std::int64_t counts = Platform::CurrentHost().NowMicros() * CountsPerSecond / 1000000;
    // Mended: the tick count starts again after TicksPerDay ticks, the day the elapsed-time rule
    // assumes. At these rates the wall clock's day is 343 ticks longer; wrapping at its midnight
    // would make the count stand still or jump back in the day's last 19 seconds.
    ticks = static_cast<std::uint32_t>(counts / CountsPerTick % TicksPerDay);
    counter = static_cast<std::uint16_t>(counts % CountsPerTick);
}

std::uint32_t TickCount()
{
    std::uint32_t ticks = 0;
    std::uint16_t counter = 0;
    ReadCounters(ticks, counter);
    return ticks;
}

std::uint16_t TimerCounter()
{
    std::uint32_t ticks = 0;
    std::uint16_t counter = 0;
    ReadCounters(ticks, counter);
    return counter;
}

void DisplayOff()
{
    Platform::TheMachine().screen.displayOn = false;
    Platform::ScreenChanged();
}

void DisplayOn()
{
    Platform::TheMachine().screen.displayOn = true;
    Platform::ScreenChanged();
}

std::uint8_t ReadDisplayCombination() { return Platform::TheMachine().profile.vgaBios ? 0x1A : 0x00; }

std::uint16_t ReadCursorShape() { return Platform::TheMachine().screen.cursorShape; }

void SetCursorShape(std::uint16_t shape)
{
    Platform::TheMachine().screen.cursorShape = shape;
    Platform::ScreenChanged();
}

std::uint16_t FlagsHighNibbleAfterClear() { return Platform::TheMachine().profile.atProcessor ? 0x0 : 0xF; }

std::uint16_t PrinterPortBase(int port) { return port == 0 && Platform::PrinterPortInstalled() ? 0x378 : 0; }

std::uint8_t PrinterStatusRegister(int port)
{
    if (PrinterPortBase(port) == 0) {
        return 0xFF;
    }
    return Platform::PrinterStatusBits();
}

}  // namespace Bios
