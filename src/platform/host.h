// SPDX-License-Identifier: GPL-2.0-or-later
// The one seam between the emulated PC and the world it runs in: a real window or a test script.
//
// Every way the program reaches the outside passes through a `Host`: the clock, input, the
// screen, files (the DOS file seam), programs it starts (the print spooler), the clipboard, the
// error line of a failed start, the end of the process and the hook after a saved file. The
// hosts share one POSIX implementation of the services that are not theirs alone
// (platform/posix/), which also reads the settings from the environment at start
// (`Platform::Settings`).
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Dos {
class FileOps;
}

namespace Platform {

struct Screen;

/// A program to start: no shell; standard input fed from `input`, then closed.
struct ProgramCall {
    std::vector<std::string> arguments;  // the program (a path from `FindProgram`) and its arguments
    std::string input;
    bool captureOutput = false;  // standard output into `ProgramRun::output`, else discarded
    bool quiet = false;          // standard error discarded, else the host's own
    bool plainLocale = false;    // messages in the C locale, for output that is parsed
    int timeoutMs = 0;           // the program is killed when it is not done by then
};

/// What became of a `ProgramCall`.
struct ProgramRun {
    bool started = false;
    bool finished = false;  // ended by itself within the time, having taken all its input
    int exitStatus = -1;    // its exit status when it ended normally
    std::string output;     // what it wrote to standard output, when asked for
};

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

    /// The file system and the machine's facts the DOS services report (platform/file_ops.h):
    /// every file operation of the program goes through it, unless a test has put a seam of
    /// its own in its place (`Dos::SetFileOps`). Each operation blocks only as long as the
    /// operating system's call.
    virtual Dos::FileOps& Files() = 0;

    /// The full path of the program `name` (a bare name is looked for in the folders of the
    /// setting `programPath`), or empty when there is none. Never blocks for long.
    virtual std::string FindProgram(std::string_view name) = 0;

    /// Starts `call.arguments` and feeds it, without a shell. Blocks until the program has
    /// ended or `call.timeoutMs` has passed (then kills it); never longer.
    virtual ProgramRun RunProgram(const ProgramCall& call) = 0;

    /// A save has put the complete file `path` in place. A host whose files live in a store of
    /// their own (the browser's) writes it through here. Never blocks for long.
    virtual void FileSaved(std::string_view path) = 0;

    /// Puts `utf8Text` on the desktop's clipboard in place of what it held; false when there is
    /// no clipboard or it refused. A scripted host keeps the text for the test. Never blocks for
    /// long.
    virtual bool SetClipboardText(std::string_view utf8Text) = 0;

    /// Writes one line (UTF-8, without its line end) where a user sees why the program could
    /// not run: the standard error of the process; a scripted host keeps it as well. Never
    /// blocks for long.
    virtual void ErrorLine(std::string_view utf8Line) = 0;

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
/// Whether a host is installed (the data-file tools run the save routine without one).
bool HostInstalled();

}  // namespace Platform
