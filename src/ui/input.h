// SPDX-License-Identifier: GPL-2.0-or-later
// Mouse, display and timing primitives every polling loop of the program uses.
//
// None of them blocks except `WaitMs`, which sleeps (it never spins) and reads neither the
// keyboard nor the mouse. The keyboard is read directly through `Crt::KeyPressed`/`Crt::ReadKey`.
#pragma once

#include <cstdint>

#include "ui/rect.h"

// Mouse driver.
void ResetMouse();
void ShowMouse();
void HideMouse();
void GetMousePos(int& x, int& y);
/// True when the button state equals `mask` exactly.
bool MouseButtonsAre(std::uint16_t mask);
/// True only while the left button alone is held.
bool MouseButtonDown();
/// The pointer lies in the rectangle, bounds included; no button test.
bool MouseOver(int x1, int y1, int x2, int y2);
bool MouseOver(const Rect& rect);
/// `MouseOver` and `MouseButtonDown` at the moment of the call.
bool MouseInRect(int x1, int y1, int x2, int y2);
bool MouseInRect(const Rect& rect);
void GetMouseInfo(std::uint8_t& major, std::uint8_t& minor, std::uint8_t& type, std::uint8_t& irq);
/// Waits (asleep) until the left button is no longer held.
void WaitForMouseRelease();

// Display and processor.
void ScreenOff();
void ScreenOn();
bool HasVgaBios();
bool HasAtCpu();
void HideTextCursor();
void RestoreTextCursor();

// Timing.
struct IdleTimerState {
    std::uint32_t startTicks = 0;
    std::uint16_t startCount = 0;
};
IdleTimerState& IdleTimer();
void ResetIdleTimer();
/// Seconds since the last `ResetIdleTimer`, to within a tick; keeps counting across midnight.
/// A double rather than a `Real6`: the quotient of whole counts rounds the same either way for
/// every threshold the loops compare it with (0.5, 1, 5 and 60 seconds).
double IdleSeconds();
/// `IdleSeconds` >= `seconds`. When not yet, the loop's idle sleeps end when it will be, so a
/// loop that waits for a span of idleness wakes for its end and for nothing else.
bool IdleFor(double seconds);
/// `ResetIdleTimer`, then a pause of `ms` milliseconds (none for 0 or less).
void WaitMs(int ms);
/// The elapsed-time rule on two readings of the tick count and the timer chip's counter.
double ElapsedSeconds(std::uint32_t startTicks, std::uint16_t startCount, std::uint32_t nowTicks, std::uint16_t nowCount);
