// SPDX-License-Identifier: GPL-2.0-or-later
// The window host's Host calls: its clock, the look at the events, and the wait for the next
// event or deadline (the program's own, a frame due, a held-back button release).
#include "platform/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

#include "platform/sdl/end_signals.h"

namespace SdlHost {

namespace {

constexpr std::int64_t LongWaitMicros = 100000;

}  // namespace

std::uint64_t SdlHost::MicrosSince(std::uint64_t counter)
{
    return (SDL_GetPerformanceCounter() - counter) * 1000000 / SDL_GetPerformanceFrequency();
}

std::int64_t SdlHost::NowMicros()
{
    const std::uint64_t ticks = SDL_GetPerformanceCounter() - startCounter_;
    const std::uint64_t frequency = SDL_GetPerformanceFrequency();
    return startMicros_ + static_cast<std::int64_t>(ticks / frequency * 1000000 + ticks % frequency * 1000000 / frequency);
}

void SdlHost::EndIfSignalled()
{
    if (const int signal = EndSignals::Received(); signal != 0) {
        // Mended: an end signal ends the program at once, in any screen, asking nothing and
        // writing nothing; it used to raise the quit question (SIGTERM, Ctrl+C) or do nothing.
        CloseWindow();
        EndSignals::EndBy(signal);
    }
}

void SdlHost::LookAtEvents()
{
    lastPump_ = SDL_GetPerformanceCounter();
    HandleEvents();
    EndIfSignalled();
    if (!std::exchange(pressArrived_, false)) {
        PresentIfDue();
    }
}

void SdlHost::PumpInput()
{
    EndIfSignalled();
    // The program asks many times a pass; the event queue is looked at once a millisecond.
    if (MicrosSince(lastPump_) < 1000) {
        return;
    }
    LookAtEvents();
}

void SdlHost::WaitForInput(std::int64_t maxMicros)
{
    PresentIfDue();
    const std::int64_t wait = std::min({maxMicros, FrameDeadlineMicros(), HeldBackDeadlineMicros()});
    if (wait == Forever) {
        SDL_WaitEvent(nullptr);
    } else if (wait > 0) {
        // The kernel lets a wait's timeout run late by up to a thousandth of its length (60 ms
        // of the blanker's minute): a long wait ends two thousandths early and the program, not
        // there yet, waits the short rest. A short one is rounded up, so that the deadline is
        // found reached.
        const std::int64_t millis = wait > LongWaitMicros ? (wait - wait / 500) / 1000 : (wait + 999) / 1000;
        SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<std::int64_t>(millis, INT_MAX)));
    }
    LookAtEvents();
}

void SdlHost::ScreenChanged(const Platform::Screen& screen)
{
    screen_ = &screen;
    dirty_ = true;
    probe_.Change();
}

void SdlHost::Terminate(int status)
{
    CloseWindow();
    std::exit(status);
}

}  // namespace SdlHost
