// SPDX-License-Identifier: GPL-2.0-or-later
// The one seam between the emulated PC and the world it runs in: a real window or a test script.
#pragma once

#include <cstdint>

namespace Platform {

struct Screen;

/// What the emulated PC needs from the machine it runs on. Exactly one host is installed at a
/// time (`InstallHost`); every service of platform/ reaches the outside only through it.
class Host {
public:
    virtual ~Host() = default;

    /// Microseconds since local midnight of the day the host started, counting on past 24 h.
    /// Monotonic, never blocks. The BIOS tick count and the timer chip are derived from it.
    virtual std::int64_t NowMicros() = 0;

    /// Moves the input that has arrived since the last call into the keyboard buffer and the
    /// mouse hardware state (`Platform::PushKey`, `Platform::SetMouseHardware`). Never blocks.
    virtual void PumpInput() = 0;

    /// Blocks until input may have arrived or `maxMicros` have passed, whichever is first.
    /// The real host sleeps; the scripted host moves its virtual clock instead.
    virtual void WaitForInput(std::int64_t maxMicros) = 0;

    /// The screen has changed. The host shows it at the latest within one display frame and
    /// may coalesce several calls into one picture. Never blocks for longer than a frame.
    virtual void ScreenChanged(const Screen& screen) = 0;

    /// Ends the process (or the scripted run) with `status`, after the exit chain has run.
    [[noreturn]] virtual void Terminate(int status) = 0;
};

/// Installs the host every service uses from now on. Not owned.
void InstallHost(Host* host);
Host& CurrentHost();

}  // namespace Platform
