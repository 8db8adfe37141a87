// SPDX-License-Identifier: GPL-2.0-or-later
// The vector back-end: pen moves and draws for the plotter driver, turned, flipped and clamped
// into the device's range, and dashed lines walked stretch by stretch.
#include <algorithm>
#include <array>
#include <cmath>

#include "hardcopy/backends.h"
#include "hardcopy/driver_interface.h"
#include "hardcopy/rasteriser.h"

namespace {

// Cumulative boundaries of the pen-down and pen-up stretches for a page 12,800 dots high; the
// sixth is the period.
constexpr std::array<std::array<int, 6>, 5> DashBases = {{
    {0, 0, 0, 0, 0, 0},             // 0 solid
    {50, 100, 150, 200, 200, 200},  // 1 dotted
    {30, 130, 230, 330, 330, 330},  // 2 centre
    {100, 200, 300, 400, 500, 600}, // 3 dashed
    {50, 470, 490, 600, 900, 900},  // 4 user
}};
constexpr double DashBaseHeight = 12800.0;

struct DevicePoint {
    std::uint16_t x;
    std::uint16_t y;
};

// Turned when the page is rotated, then flipped: x' = max(x, 0), y' = H - y held in 0..H,
// where H is the page height (the page width when rotated).
DevicePoint ToDevice(int x, int y)
{
    const HardcopyState& state = Hardcopy();
    int column = x;
    int row = y;
    int height = state.PageHeight;
    if (state.Rotated) {
        column = state.PageWidth - 1 - y;
        row = x;
        height = state.PageWidth;
    }
    int flipped = height - row;
    if (row > height) {
        flipped = 0;
    } else if (row < 0) {
        flipped = height;
    }
    return DevicePoint{static_cast<std::uint16_t>(std::max(column, 0)), static_cast<std::uint16_t>(flipped)};
}

void MoveToPoint(int x, int y)
{
    HardcopyState& state = Hardcopy();
    const DevicePoint device = ToDevice(x, y);
    VectorMove(device.x, device.y);
    state.CurrentX = x;
    state.CurrentY = y;
    state.DashPhase = 0;
}

struct Stretch {
    int boundary;
    bool penDown;
};

// The stretch of the dash pattern that the phase lies in.
Stretch StretchAt(int phase)
{
    const auto& table = Hardcopy().DashTable;
    for (std::size_t i = 0; i < 5; ++i) {
        if (phase <= table[i]) {
            return Stretch{table[i], i % 2 == 0};
        }
    }
    return Stretch{table[5] - 1, false};
}

// From the current point to (x, y) in pen-down and pen-up stretches.
void DashedWalk(int x, int y)
{
    HardcopyState& state = Hardcopy();
    const int startX = state.CurrentX;
    const int startY = state.CurrentY;
    const double ddx = x - startX;
    const double ddy = y - startY;
    const double length = std::sqrt(ddx * ddx + ddy * ddy);
    if (length == 0) {
        return;  // a zero-length line sends nothing
    }
    const int period = state.DashTable[5];
    if (period == 0) {
        // Mended: a pattern whose period rounds to nothing (a page lower than 64 dots, or a
        // style without a table) would divide by zero; such a line is drawn solid.
        const DevicePoint device = ToDevice(x, y);
        VectorDraw(device.x, device.y);
        MoveToPoint(x, y);
        return;
    }
    const double unitX = ddx / length;
    const double unitY = ddy / length;
    // Mended: the length and the distances along the line are rounded without the 16-bit
    // clamp of `Nearest`, so a line longer than 32,767 dots (up to a page diagonal of about
    // 92,700) walks to its end instead of stopping there.
    long remaining = std::lround(length);
    long travelled = 0;
    int stretchX = startX;
    int stretchY = startY;
    bool finished = remaining <= 0;
    while (!finished) {
        const Stretch stretch = StretchAt(state.DashPhase);
        long step = stretch.boundary - state.DashPhase + 1;
        if (step >= remaining) {
            step = remaining;
            finished = true;
        }
        travelled += step;
        const int endX = startX + static_cast<int>(std::lround(static_cast<double>(travelled) * unitX));
        const int endY = startY + static_cast<int>(std::lround(static_cast<double>(travelled) * unitY));
        if (stretch.penDown) {
            const DevicePoint from = ToDevice(stretchX, stretchY);
            const DevicePoint to = ToDevice(endX, endY);
            VectorMove(from.x, from.y);
            VectorDraw(to.x, to.y);
        }
        stretchX = endX;
        stretchY = endY;
        remaining -= step;
        state.DashPhase = static_cast<int>((state.DashPhase + step) % period);
    }
    // Every dashed segment restarts its dash phase.
    MoveToPoint(x, y);
}

void LineToPoint(int x, int y)
{
    HardcopyState& state = Hardcopy();
    if (state.LineStyle == LineStyles::Solid) {
        const DevicePoint device = ToDevice(x, y);
        VectorDraw(device.x, device.y);
    } else {
        DashedWalk(x, y);
    }
    state.CurrentX = x;
    state.CurrentY = y;
}

}  // namespace

namespace VectorBackend {

void PutPixel(std::int16_t x, std::int16_t y, std::uint16_t colour)
{
    HardcopySetColour(colour);
    // Mended: the dot is a line from (x, y) to (x + 1, y); a line from wherever the pen last
    // stood would draw a stray stroke across the page.
    MoveToPoint(x, y);
    LineToPoint(x + 1, y);
}

void Line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2)
{
    MoveToPoint(x1, y1);
    LineToPoint(x2, y2);
}

void LineTo(std::int16_t x, std::int16_t y) { LineToPoint(x, y); }

void MoveTo(std::int16_t x, std::int16_t y) { MoveToPoint(x, y); }

void SetLineStyle(std::uint16_t style, std::uint16_t pattern, std::uint16_t thickness)
{
    HardcopyState& state = Hardcopy();
    state.LineStyle = style;
    state.PatternWord = pattern;
    state.Thickness = thickness;
    if (style < DashBases.size()) {
        for (std::size_t i = 0; i < 6; ++i) {
            state.DashTable[i] = static_cast<std::uint16_t>(Nearest(state.PageHeight / DashBaseHeight * DashBases[style][i]));
        }
    }
}

void NextBand() {}

void Close()
{
    HardcopyState& state = Hardcopy();
    if (state.Open) {
        VectorClose();
    }
    state.Open = false;
}

}  // namespace VectorBackend
