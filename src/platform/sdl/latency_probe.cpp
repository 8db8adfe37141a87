// SPDX-License-Identifier: GPL-2.0-or-later
// The latency probe's log lines.
#include "platform/sdl/latency_probe.h"

#include <cstdlib>
#include <ctime>

#include "platform/machine.h"

namespace SdlHost {

namespace {

long long MonotonicNanos()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

}  // namespace

LatencyProbe::~LatencyProbe()
{
    if (log_ != nullptr) {
        std::fclose(log_);
    }
}

void LatencyProbe::Open()
{
    const char* path = std::getenv("QXATOMIK_LATENCY_LOG");
    if (path != nullptr && *path != '\0') {
        log_ = std::fopen(path, "w");
    }
}

void LatencyProbe::Press(std::uint32_t sdlMillis)
{
    if (log_ != nullptr) {
        std::fprintf(log_, "input %lld %u\n", MonotonicNanos(), static_cast<unsigned>(sdlMillis));
        std::fflush(log_);
        pressSeen_ = true;
    }
}

void LatencyProbe::Change()
{
    if (log_ != nullptr && pressSeen_) {
        std::fprintf(log_, "change %lld\n", MonotonicNanos());
        std::fflush(log_);
        pressSeen_ = false;
    }
}

void LatencyProbe::Present(const Platform::Screen& screen)
{
    if (log_ != nullptr) {
        std::fprintf(log_, "present %lld %c %d\n", MonotonicNanos(),
                     screen.mode == Platform::VideoMode::Graphics ? 'G' : 'T', screen.displayOn ? 1 : 0);
        std::fflush(log_);
    }
}

}  // namespace SdlHost
