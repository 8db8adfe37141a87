// SPDX-License-Identifier: GPL-2.0-or-later
// The hardcopy rasteriser's table of operations, its start values, exit hook and back-end choice.
#include "hardcopy/rasteriser.h"

#include <algorithm>
#include <cmath>

#include "hardcopy/backends.h"
#include "hardcopy/driver_interface.h"
#include "hardcopy/page_store.h"
#include "platform/exit_chain.h"

namespace {

HardcopyState state;

struct ExitHook {
    Platform::ExitHandler previous = nullptr;
    bool installed = false;
};

ExitHook exitHook;

void NoProgress(int) {}

// The eight operations of each back-end, in the order of the table.
constexpr HardcopyOpsTable VectorOps{
    VectorBackend::PutPixel,
    VectorBackend::Line,
    VectorBackend::LineTo,
    VectorBackend::MoveTo,
    VectorBackend::SetLineStyle,
    VectorBackend::NextBand,
    VectorBackend::Close,
    VectorOpenDriver,
};

constexpr HardcopyOpsTable RasterOps{
    RasterBackend::PutPixel,
    RasterBackend::Line,
    RasterBackend::LineTo,
    RasterBackend::MoveTo,
    RasterBackend::SetLineStyle,
    RasterBackend::NextBand,
    RasterBackend::Close,
    RasterOpenDriver,
};

// The vector back-end from the start, so that the table never holds an empty operation.
HardcopyOpsTable ops = VectorOps;

}  // namespace

HardcopyOpsTable& HardcopyOps() { return ops; }

HardcopyState& Hardcopy() { return state; }

long Nearest(double v)
{
    if (std::isnan(v)) {
        return 0;
    }
    return std::lround(std::clamp(v, -32768.0, 32767.0));
}

void HardcopyInit()
{
    ResetPageStore();
    state = HardcopyState{};
    state.HardcopyProgress = NoProgress;
    HardcopySelectBackend(true);
    // Mended: a second start must not hook the exit in again, or the hook would put itself
    // back as its own predecessor and the exit chain would never end.
    if (Platform::CurrentExitHandler() != HardcopyExit) {
        exitHook.previous = Platform::SetExitHandler(HardcopyExit);
        exitHook.installed = true;
    }
}

void HardcopyExit()
{
    if (exitHook.installed) {
        Platform::SetExitHandler(exitHook.previous);
        exitHook = ExitHook{};
    }
    PageRelease();
}

void HardcopySelectBackend(bool vector)
{
    state.VectorSelected = vector;
    ops = vector ? VectorOps : RasterOps;
}

void HardcopySetColour(std::uint16_t colour)
{
    state.Colour = colour;
    if (state.VectorSelected) {
        VectorSelectPen(colour);
    }
}

bool HardcopyDone() { return state.VectorSelected || state.Band > state.BandCount; }

void ResetHardcopy()
{
    exitHook = ExitHook{};
    ResetPageStore();
    ResetDriverInterface();
    state = HardcopyState{};
    state.HardcopyProgress = NoProgress;
    HardcopySelectBackend(true);
}
