// BIOS services derived from the host's clock and the emulated video state.
#include "platform/bios.h"

#include "platform/host.h"
#include "platform/machine.h"
#include "platform/printer.h"

namespace Bios {

namespace {

constexpr std::int64_t CountsPerSecond = 1193000;
constexpr std::int64_t CountsPerTick = 65535;
constexpr std::int64_t MicrosPerDay = 86400LL * 1000000;

}  // namespace

void ReadCounters(std::uint32_t& ticks, std::uint16_t& counter)
{
    Platform::InputPoll();
    const std::int64_t micros = Platform::CurrentHost().NowMicros() % MicrosPerDay;
    // Counts since midnight; the tick count is their quotient, the counter the remainder, so the
    // elapsed time of the two readings is exact to a count.
    const std::int64_t counts = micros * CountsPerSecond / 1000000;
    std::int64_t tickValue = counts / CountsPerTick;
    std::int64_t counterValue = counts % CountsPerTick;
    if (tickValue >= TicksPerDay) {
        tickValue = TicksPerDay - 1;
        counterValue = CountsPerTick - 1;
    }
    ticks = static_cast<std::uint32_t>(tickValue);
    counter = static_cast<std::uint16_t>(counterValue);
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
