// SPDX-License-Identifier: GPL-2.0-or-later
// Mouse, display and timing primitives over the emulated PC.
#include "ui/input.h"

#include "platform/bios.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "platform/session.h"

namespace {

struct InputState {
    IdleTimerState idleTimer;
    std::uint16_t savedCursorShape = 0x0607;  // the text cursor before graphics hid it
};

InputState& State() { return Platform::CurrentSession().Get<InputState>(); }

}  // namespace

void ResetMouse() { Mouse::Reset(); }

void ShowMouse() { Mouse::Show(); }

void HideMouse() { Mouse::Hide(); }

void GetMousePos(int& x, int& y)
{
    std::uint16_t buttons = 0;
    Mouse::GetPosition(x, y, buttons);
}

bool MouseButtonsAre(std::uint16_t mask)
{
    int x = 0;
    int y = 0;
    std::uint16_t buttons = 0;
    Mouse::GetPosition(x, y, buttons);
    return buttons == mask;
}

bool MouseButtonDown() { return MouseButtonsAre(1); }

bool MouseOver(int x1, int y1, int x2, int y2)
{
    int x = 0;
    int y = 0;
    GetMousePos(x, y);
    return x1 <= x && x <= x2 && y1 <= y && y <= y2;
}

bool MouseInRect(int x1, int y1, int x2, int y2)
{
    // Position and buttons from one reading, so a press that arrives between two readings can
    // never count at the pointer's old place.
    int x = 0;
    int y = 0;
    std::uint16_t buttons = 0;
    Mouse::GetPosition(x, y, buttons);
    return x1 <= x && x <= x2 && y1 <= y && y <= y2 && buttons == 1;
}

bool MouseOver(const Rect& rect) { return MouseOver(rect.x1, rect.y1, rect.x2, rect.y2); }

bool MouseInRect(const Rect& rect) { return MouseInRect(rect.x1, rect.y1, rect.x2, rect.y2); }

void GetMouseInfo(std::uint8_t& major, std::uint8_t& minor, std::uint8_t& type, std::uint8_t& irq)
{
    Mouse::GetInfo(major, minor, type, irq);
}

void WaitForMouseRelease()
{
    while (MouseButtonDown()) {
    }
}

void ScreenOff() { Bios::DisplayOff(); }

void ScreenOn() { Bios::DisplayOn(); }

bool HasVgaBios() { return Bios::ReadDisplayCombination() == 0x1A; }

bool HasAtCpu() { return Bios::FlagsHighNibbleAfterClear() != 0xF; }

void HideTextCursor()
{
    State().savedCursorShape = Bios::ReadCursorShape();
    Bios::SetCursorShape(0x1F00);
}

void RestoreTextCursor() { Bios::SetCursorShape(State().savedCursorShape); }

IdleTimerState& IdleTimer() { return State().idleTimer; }

void ResetIdleTimer() { Bios::ReadCounters(State().idleTimer.startTicks, State().idleTimer.startCount); }

double ElapsedSeconds(std::uint32_t startTicks, std::uint16_t startCount, std::uint32_t nowTicks, std::uint16_t nowCount)
{
    // Elapsed ticks; past midnight the count starts again from 0.
    const auto start = static_cast<std::int32_t>(startTicks);
    const auto now = static_cast<std::int32_t>(nowTicks);
    const std::int32_t ticks = start <= now ? now - start : static_cast<std::int32_t>(Bios::TicksPerDay) - start + now;
    // Counter difference within the tick.
    const std::int32_t count = startCount <= nowCount ? nowCount - startCount : 65535 - startCount + nowCount;
    // Counts over counts per second, in 32-bit arithmetic as the clock rule has it.
    const auto counts = static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks) * 65535u + static_cast<std::uint32_t>(count));
    return static_cast<double>(counts) / 1193000.0;
}

double IdleSeconds()
{
    std::uint32_t ticks = 0;
    std::uint16_t count = 0;
    Bios::ReadCounters(ticks, count);
    return ElapsedSeconds(State().idleTimer.startTicks, State().idleTimer.startCount, ticks, count);
}

bool IdleFor(double seconds)
{
    const double elapsed = IdleSeconds();
    if (elapsed >= seconds) {
        return true;
    }
    // The counts are finer than a microsecond: one more makes sure the wake finds it reached.
    Platform::WakeAfter(static_cast<std::int64_t>((seconds - elapsed) * 1e6) + 1);
    return false;
}

void WaitMs(int ms)
{
    ResetIdleTimer();
    const double seconds = ms / 1000.0;
    for (;;) {
        const double elapsed = IdleSeconds();
        if (elapsed >= seconds) {
            return;
        }
        // Sleep the rest instead of polling the clock; input arriving meanwhile only wakes us.
        Platform::Sleep(static_cast<std::int64_t>((seconds - elapsed) * 1e6) + 1);
    }
}
