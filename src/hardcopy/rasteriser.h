// SPDX-License-Identifier: GPL-2.0-or-later
// The hardcopy rasteriser: one table of drawing operations for printed pages, filled either by
// the vector back-end (pen commands for a plotter driver) or by the raster back-end (dots in
// the page store, handed row by row to a raster printer driver).
//
// A drawing program opens a page itself (sets the page description in `Hardcopy()`, fills the
// page store, calls `HardcopyOps().HardcopyOpenDriver` and sets `Open`), then draws its whole
// picture once per band and calls `HardcopyNextBand` until `HardcopyDone`, then
// `HardcopyClose`. Everything runs on the caller's thread; only row sending reads the keyboard
// (Ctrl-C or Esc stops a band) and only the drivers may take time.
#pragma once

#include <array>
#include <cstdint>

/// The eight replaceable operations. All coordinates are signed 16-bit device dots.
struct HardcopyOpsTable {
    void (*HardcopyPutPixel)(std::int16_t x, std::int16_t y, std::uint16_t colour);
    void (*HardcopyLine)(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
    void (*HardcopyLineTo)(std::int16_t x, std::int16_t y);
    void (*HardcopyMoveTo)(std::int16_t x, std::int16_t y);
    void (*HardcopySetLineStyle)(std::uint16_t style, std::uint16_t pattern, std::uint16_t thickness);
    void (*HardcopyNextBand)();
    void (*HardcopyClose)();
    std::int16_t (*HardcopyOpenDriver)(std::uint16_t p1, std::uint16_t p2, std::uint16_t p3);
};

HardcopyOpsTable& HardcopyOps();

/// Called with the band-relative row index after each row handed to the raster driver.
using HardcopyProgressHook = void (*)(int row);

constexpr int LinePatternBytes = 13;

namespace LineStyles {
constexpr std::uint16_t Solid = 0;
constexpr std::uint16_t Dotted = 1;
constexpr std::uint16_t Centre = 2;
constexpr std::uint16_t Dashed = 3;
constexpr std::uint16_t User = 4;
}  // namespace LineStyles

/// The page description and drawing state. The defaults are the values `HardcopyInit` sets.
struct HardcopyState {
    // Page description (set by the page opener).
    int PageWidth = 0;
    int PageHeight = 0;
    bool Rotated = false;
    std::uint16_t AspectX = 1;
    std::uint16_t AspectY = 1;
    int BandHeight = 0;
    int BandCount = 1;
    int Band = 1;              // the current band, from 1
    int BandOffset = 0;        // first page row of the band in memory
    int BandTop = 0;
    int BandBottom = 0;
    int SequenceNumber = 1;    // from 1, counts the rows sent
    int LowestRow = 0;         // the lowest (largest) page row touched so far
    bool Open = false;
    bool HardcopyAborted = false;
    int ClipX1 = 0;
    int ClipY1 = 0;
    int ClipX2 = 0;
    int ClipY2 = 0;
    bool ClipOn = false;
    HardcopyProgressHook HardcopyProgress = nullptr;  // set to a hook doing nothing by the init

    // Drawing state.
    int CurrentX = 0;
    int CurrentY = 0;
    std::uint16_t Colour = 1;
    std::uint16_t LineStyle = LineStyles::Solid;
    std::uint16_t PatternWord = 0;  // kept, not used for drawing
    std::uint16_t Thickness = 1;
    std::array<std::uint8_t, LinePatternBytes> LinePattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                           0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    int PatternByte = 0;            // position in the `LinePattern`: byte 0..12
    int PatternBit = 0;             // and bit 0..7, the most significant first
    std::array<std::uint8_t, LinePatternBytes> UserPattern{};
    std::array<std::uint16_t, 6> DashTable{};
    int DashPhase = 0;

    bool VectorSelected = true;     // which back-end fills `HardcopyOps`
};

HardcopyState& Hardcopy();

/// At program start: the page store's start values, the values above, the vector back-end,
/// and `HardcopyExit` hooked into the exit chain (the handler it replaces is remembered). When
/// `HardcopyExit` is the newest exit handler already, it is not hooked in a second time.
void HardcopyInit();
/// The exit hook: puts the remembered exit handler back, then `PageRelease`.
void HardcopyExit();

/// Fills `HardcopyOps` with the vector (true) or the raster back-end.
void HardcopySelectBackend(bool vector);
/// Stores the colour; on the vector back-end also selects that pen.
void HardcopySetColour(std::uint16_t colour);
/// True on the vector back-end; on the raster back-end once the band number exceeds `BandCount`.
bool HardcopyDone();
