// SPDX-License-Identifier: GPL-2.0-or-later
// The window's latency probe for the benchmarks: when input arrived, when the screen changed,
// when a frame was shown.
#pragma once

#include <cstdint>
#include <cstdio>

namespace Platform {
struct Screen;
}

namespace SdlHost {

/// Only with QXATOMIK_LATENCY_LOG=path set, it writes one line per key or button press
/// ("input NS SDLMS"), per first screen change after a press ("change NS") and per presented
/// frame ("present NS G|T 1|0": graphics or text, display on or off), NS being CLOCK_MONOTONIC
/// nanoseconds. Unset, nothing is opened and nothing else changes.
class LatencyProbe {
public:
    LatencyProbe() = default;
    ~LatencyProbe();
    LatencyProbe(const LatencyProbe&) = delete;
    LatencyProbe& operator=(const LatencyProbe&) = delete;

    void Open();
    void Press(std::uint32_t sdlMillis);
    void Change();
    void Present(const Platform::Screen& screen);

private:
    std::FILE* log_ = nullptr;
    bool pressSeen_ = false;
};

}  // namespace SdlHost
