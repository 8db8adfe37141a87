// SPDX-License-Identifier: GPL-2.0-or-later
// A scripted host for tests that interleave with the program: the test pushes input, then lets
// the program run for a span of virtual time, then looks at the screen, and so on.
//
// The program runs on a thread of its own, but never at the same time as the test: control
// passes back and forth at the program's input polls, so no state is ever shared concurrently.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/posix/posix_host.h"

namespace Headless {

class SteppedHost final : public Posix::PosixHost {
public:
    explicit SteppedHost(std::int64_t startMicros = 10LL * 3600 * 1000000);
    ~SteppedHost() override;

    /// Installs this host and runs `program` until its first poll, in the current session (a
    /// caller that starts a run afresh makes a new one first, `Platform::NewSession`).
    void Start(int (*program)());
    /// Lets the program run for `ms` milliseconds of virtual time (or until it ends).
    void Run(std::int64_t ms);
    bool Running() const { return running_; }
    int ExitStatus() const { return status_; }
    /// Ends a program that is still running (at its next poll).
    void Stop();
    /// The window's close button, as the window host reports it.
    void CloseWindow() { RequestClose(); }

    std::int64_t NowMicros() override { return now_; }
    void PumpInput() override;
    void WaitForInput(std::int64_t maxMicros) override;
    void ScreenChanged(const Platform::Screen&) override {}
    [[noreturn]] void Terminate(int status) override;
    /// Kept for the test: the last text put on the clipboard.
    bool SetClipboardText(std::string_view utf8Text) override
    {
        clipboard_ = utf8Text;
        return true;
    }
    const std::string& ClipboardText() const { return clipboard_; }
    /// Kept for the test, not written anywhere.
    void ErrorLine(std::string_view utf8Line) override { errorLines_.emplace_back(utf8Line); }
    const std::vector<std::string>& ErrorLines() const { return errorLines_; }

private:
    void YieldToTest();

    std::int64_t now_;
    std::int64_t target_;
    std::mutex mutex_;
    std::condition_variable turn_;
    bool programTurn_ = false;
    bool running_ = false;
    bool stopping_ = false;
    int status_ = -1;
    std::thread thread_;
    std::vector<std::string> errorLines_;
    std::string clipboard_;
};

}  // namespace Headless
