// SPDX-License-Identifier: GPL-2.0-or-later
// The one seam between the emulated PC and the world it runs in: a real window or a test script.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

namespace Platform {

struct Screen;

/// What the emulated PC needs from the machine it runs on. Exactly one host is installed at a
/// time (`InstallHost`); every service of platform/ reaches the outside only through it.
class Host {
public:
    /// `WaitForInput` without a deadline: only input (or the end of the process) ends the wait.
    static constexpr std::int64_t Forever = std::numeric_limits<std::int64_t>::max();

    virtual ~Host() = default;

    /// Microseconds since local midnight of the day the host started, counting on past 24 h.
    /// Monotonic, never blocks. The BIOS tick count and the timer chip are derived from it.
    virtual std::int64_t NowMicros() = 0;

    /// Moves the input that has arrived since the last call into the keyboard buffer and the
    /// mouse hardware state (`Platform::PushKey`, `Platform::SetMouseHardware`). Never blocks.
    /// A host whose process was told to end (the window host on SIGTERM, SIGINT or SIGHUP) ends
    /// it here or in `WaitForInput`: at once, without a question, without writing a file.
    virtual void PumpInput() = 0;

    /// Blocks until input may have arrived or `maxMicros` have passed, whichever is first.
    /// `maxMicros` is the time left to the next deadline the program has asked for
    /// (`Platform::WakeAt`: a pause, the blanker's minute, a timed message), or `Forever`.
    /// The host wakes for nothing else of the program's; it may wake earlier for its own
    /// needs (showing a frame). The real host sleeps; the scripted host moves its virtual clock.
    virtual void WaitForInput(std::int64_t maxMicros) = 0;

    /// The screen has changed. The host shows it at the latest within one display frame and
    /// may coalesce several calls into one picture. Never blocks for longer than a frame.
    virtual void ScreenChanged(const Screen& screen) = 0;

    /// Writes one line (UTF-8, without its line end) where a user sees why the program could
    /// not run: the standard error of the process; a scripted host keeps it as well. Never
    /// blocks for long.
    virtual void ErrorLine(std::string_view utf8Line);

    /// Puts `utf8Text` on the desktop's clipboard in place of what it held; false when there is
    /// no clipboard or it refused. A scripted host keeps the text for the test. Never blocks for
    /// long.
    virtual bool SetClipboardText(std::string_view utf8Text);

    /// Ends the process (or the scripted run) with `status`, after the exit chain has run.
    [[noreturn]] virtual void Terminate(int status) = 0;

    /// The window's close button was pressed (or the desktop asked the window to close) and
    /// the program has not answered yet. A dialog that sees it closes as with its own close
    /// key and leaves it set; the main screen takes it (`TakeCloseRequest`) and asks its quit
    /// question. The hosts record it with `RequestClose`.
    bool CloseRequested() const { return closeRequested_; }
    bool TakeCloseRequest() { return std::exchange(closeRequested_, false); }

protected:
    void RequestClose() { closeRequested_ = true; }

private:
    bool closeRequested_ = false;
};

/// Installs the host every service uses from now on. Not owned.
void InstallHost(Host* host);
Host& CurrentHost();

}  // namespace Platform
