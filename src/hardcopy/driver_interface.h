// SPDX-License-Identifier: GPL-2.0-or-later
// The printer driver interface: the commands of the resident raster driver (interrupt 7Bh) and
// vector driver (interrupt 78h), each issued with the one shared register block.
//
// Each open reads its driver's vector and keeps it; every later command to that driver is
// issued only while the kept vector is non-zero and is skipped without notice otherwise. Only
// the opens look at what a driver returns. A call blocks for as long as the driver takes.
#pragma once

#include <cstdint>

#include "platform/drivers.h"

using DriverRequest = Drivers::DriverRequest;

/// AX of the raster driver's commands other than a row (whose AX is the row length).
namespace RasterCommand {
constexpr std::uint16_t Open = 0x8001;     // BX, CX, DX: open parameters 1..3; AX = 1 accepted
constexpr std::uint16_t EndPage = 0x8002;
constexpr std::uint16_t Abort = 0x8003;    // Ctrl-C or Esc during row sending
}  // namespace RasterCommand

/// AX of the vector driver's commands.
namespace VectorCommand {
constexpr std::uint16_t Open = 1;          // BX: open parameter 1; AX = 0 accepted
constexpr std::uint16_t Close = 2;
constexpr std::uint16_t Move = 3;          // BX, CX: x', y' with the pen up
constexpr std::uint16_t Draw = 4;          // BX, CX: x', y' with the pen down
constexpr std::uint16_t SelectPen = 5;     // BX: pen number
constexpr std::uint16_t AfterOpen = 8;     // once after every accepted open
}  // namespace VectorCommand

/// Results of `HardcopyOpenDriver`.
constexpr std::int16_t DriverAccepted = 0;
constexpr std::int16_t NoDriver = -2;
constexpr std::int16_t DriverRefused = -3;

struct DriverInterface {
    std::uint8_t RasterInterrupt = 0x7B;
    std::uint8_t VectorInterrupt = 0x78;
    /// The one request block of every command; registers a command does not name keep what
    /// the last driver left in them.
    DriverRequest Request;
    /// The vectors kept from the last open of each driver.
    Drivers::InterruptHandler RasterVector = nullptr;
    Drivers::InterruptHandler VectorVector = nullptr;
};

DriverInterface& TheDriverInterface();

/// Raster open: -2 without a handler on the raster interrupt (no call), else command 8001h
/// and 0 when the driver answers AX = 1, -3 otherwise.
std::int16_t RasterOpenDriver(std::uint16_t p1, std::uint16_t p2, std::uint16_t p3);
/// Hands band row `row` of the page store to the driver: AX the row length without its
/// trailing blank bytes, BX:CX offset and segment of the `RowBuffer`, DX `sequence`.
void RasterSendRow(int row, std::uint16_t sequence);
void RasterEndPage();
void RasterAbort();
/// 1 + the index of the last non-zero byte among the first `BytesPerRow` of the `RowBuffer`;
/// 0 for a blank row.
std::uint16_t RowLength();

/// Vector open: -2 without a handler on the vector interrupt, else command 1 and 0 when the
/// driver answers AX = 0, -3 otherwise; an accepted open is followed by command 8 and pen 1.
/// p2 and p3 are not used.
std::int16_t VectorOpenDriver(std::uint16_t p1, std::uint16_t p2, std::uint16_t p3);
void VectorClose();
void VectorMove(std::uint16_t x, std::uint16_t y);
void VectorDraw(std::uint16_t x, std::uint16_t y);
void VectorSelectPen(std::uint16_t pen);
