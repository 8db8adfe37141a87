// SPDX-License-Identifier: GPL-2.0-or-later
// The PC's BIOS and timer hardware as the program reads them: tick count, timer chip, video BIOS,
// processor test and the printer ports.
#pragma once

#include <cstdint>

namespace Bios {

/// Ticks since midnight (the count at 0040:006Ch), 1,193,000 / 65,535 per second, starting
/// again from 0 after `TicksPerDay` ticks.
std::uint32_t TickCount();
/// The timer chip's channel 0 counter, counting up from 0 to 65,534 within each tick.
std::uint16_t TimerCounter();
/// Both counters read at one instant, so the tick and the count within it belong together.
void ReadCounters(std::uint32_t& ticks, std::uint16_t& counter);

constexpr std::uint32_t TicksPerDay = 1572480;

/// Video BIOS, function 12h / BL 36h: display refresh off (dark, memory kept) and on.
void DisplayOff();
void DisplayOn();
/// Video BIOS function 1Ah: AL after the call (1Ah on VGA-class adapters).
std::uint8_t ReadDisplayCombination();
/// Video BIOS functions 03h and 01h: the text cursor shape (CX).
std::uint16_t ReadCursorShape();
void SetCursorShape(std::uint16_t shape);
/// FLAGS bits 12 to 15 read back after clearing them (all set on an 8086).
std::uint16_t FlagsHighNibbleAfterClear();

/// Printer ports: the I/O base address from the BIOS table (0 = no port) and the status
/// register at base + 1 (bit 3 error, 4 selected, 5 paper end, 7 not busy).
std::uint16_t PrinterPortBase(int port);
std::uint8_t PrinterStatusRegister(int port);

}  // namespace Bios
