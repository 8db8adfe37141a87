// SPDX-License-Identifier: GPL-2.0-or-later
// The hardcopy rasteriser's table of operations, its start values, exit hook and back-end choice.
#include "hardcopy/rasteriser.h"

#include <algorithm>
#include <cmath>

#include "hardcopy/backends.h"
#include "hardcopy/driver_interface.h"
#include "hardcopy/page_store.h"
#include "platform/exit_chain.h"
#include "platform/session.h"

namespace {

struct ExitHook {
    Platform::ExitHandler previous = nullptr;
    bool installed = false;
};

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

struct RasteriserState {
    HardcopyState hardcopy;
    ExitHook exitHook;
    // The vector back-end from the start, so that the table never holds an empty operation.
    HardcopyOpsTable ops = VectorOps;
};

RasteriserState& State() { return Platform::CurrentSession().Get<RasteriserState>(); }

}  // namespace

HardcopyOpsTable& HardcopyOps() { return State().ops; }

HardcopyState& Hardcopy() { return State().hardcopy; }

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
    Hardcopy() = HardcopyState{};
    Hardcopy().HardcopyProgress = NoProgress;
    HardcopySelectBackend(true);
    // Mended: a second start must not hook the exit in again, or the hook would put itself
    // back as its own predecessor and the exit chain would never end.
    if (Platform::CurrentExitHandler() != HardcopyExit) {
        State().exitHook.previous = Platform::SetExitHandler(HardcopyExit);
        State().exitHook.installed = true;
    }
}

void HardcopyExit()
{
    if (State().exitHook.installed) {
        Platform::SetExitHandler(State().exitHook.previous);
        State().exitHook = ExitHook{};
    }
    PageRelease();
}

void HardcopySelectBackend(bool vector)
{
    Hardcopy().VectorSelected = vector;
    State().ops = vector ? VectorOps : RasterOps;
}

void HardcopySetColour(std::uint16_t colour)
{
    Hardcopy().Colour = colour;
    if (Hardcopy().VectorSelected) {
        VectorSelectPen(colour);
    }
}

bool HardcopyDone() { return Hardcopy().VectorSelected || Hardcopy().Band > Hardcopy().BandCount; }
