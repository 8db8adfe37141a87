// SPDX-License-Identifier: GPL-2.0-or-later
// The PRN device on this machine: a file or the print spooler, as QXATOMIK_PRN says.
#include "platform/printer.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/host.h"
#include "platform/session.h"

extern char** environ;

namespace Platform {

namespace {

/// The pieces of `text` between the characters of `separators`, in order. With `keepEmpty` two
/// separators in a row give an empty piece (a separator at the very end gives none).
std::vector<std::string> SplitText(std::string_view text, std::string_view separators, bool keepEmpty)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find_first_of(separators, start), text.size());
        if (keepEmpty || end > start) {
            pieces.emplace_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return pieces;
}

constexpr std::uint8_t NotBusy = 0x80;
constexpr std::uint8_t PaperEnd = 0x20;
constexpr std::uint8_t Selected = 0x10;

// The port's status register for each state of the target. A parallel printer that is not
// selected is switched off or not there at all; one that is selected but busy without a paper
// end is offline.
constexpr std::uint8_t ReadyBits = NotBusy | Selected;
constexpr std::uint8_t SwitchedOffBits = 0;
constexpr std::uint8_t OfflineBits = Selected;
constexpr std::uint8_t OutOfPaperBits = Selected | PaperEnd;

// The status question to the spooler must never hold up the user for long; a spooler that does
// not answer in this time counts as offline.
constexpr int StatusTimeoutMs = 1500;
// Handing a job to the spooler normally takes milliseconds; this only stops a hung spooler
// program from freezing the program.
constexpr int JobTimeoutMs = 15000;

struct Job {
    bool open = false;
    PrinterTarget target;
    std::string text;  // UTF-8, sent at the close
};

struct PrinterState {
    Job job;  // the one job PRN writes into, handed on when it closes
    PrintedTo lastDestination;
    std::string defaultPrinter;  // as the last status question found it
};

Job& TheJob() { return CurrentSession().Get<PrinterState>().job; }
PrinterState& State() { return CurrentSession().Get<PrinterState>(); }

std::string DirectoryOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

/// The full path of `program` as the spooler start would find it, or empty.
std::string FindInPath(const std::string& program)
{
    if (program.find('/') != std::string::npos) {
        return access(program.c_str(), X_OK) == 0 ? program : std::string();
    }
    const char* path = std::getenv("PATH");
    for (const std::string& folder : SplitText(path != nullptr ? path : "/usr/bin:/bin", ":", true)) {
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + program;
        struct stat info {};
        if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

int ErrnoToDos(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EISDIR: return 5;
    case ENOENT:
    case ENOTDIR: return 3;
    case ENOSPC:
    case EDQUOT: return 159;  // no room for the printer file: out of paper
    default: return 160;
    }
}

/// What a failed write to the printer file means: a full disk is out of paper, all else a
/// write fault of the device.
int WriteFaultToDos(int error) { return error == ENOSPC || error == EDQUOT ? 159 : 160; }

int AppendToFile(const std::string& path, const std::string& text)
{
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return ErrnoToDos(errno);
    }
    // Mended: only a printer file on a full disk is out of paper; a device that takes nothing
    // more (such as /dev/full) has a write fault.
    struct stat info {};
    const bool regularFile = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    std::size_t done = 0;
    int code = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            code = n < 0 && regularFile ? WriteFaultToDos(errno) : 160;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (close(fd) != 0 && code == 0) {
        code = WriteFaultToDos(errno);
    }
    return code;
}

std::int64_t MonotonicMs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

/// The environment of a child whose output is parsed: the messages in the C locale.
std::vector<std::string> PlainLocaleEnvironment()
{
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        if (variable.rfind("LC_ALL=", 0) != 0 && variable.rfind("LANGUAGE=", 0) != 0) {
            variables.emplace_back(variable);
        }
    }
    variables.emplace_back("LC_ALL=C");
    return variables;
}

struct ChildRun {
    bool started = false;
    bool finished = false;  // ended by itself within the time, having taken all its input
    int exitStatus = -1;    // its exit status when it ended normally
    std::string output;     // what it wrote to standard output, when asked for
};

/// A started child and our ends of its pipes (-1 once closed).
struct Child {
    pid_t pid = 0;
    int inputFd = -1;
    int outputFd = -1;
};

/// Starts `arguments` without a shell: standard input from a pipe, standard output to a pipe
/// when `captureOutput` (else /dev/null), standard error to /dev/null when `quiet`.
bool SpawnChild(const std::vector<std::string>& arguments, bool captureOutput, bool quiet,
                const std::vector<std::string>* environment, Child& child)
{
    int inputFds[2] = {-1, -1};
    int outputFds[2] = {-1, -1};
    if (pipe2(inputFds, O_CLOEXEC) != 0) {
        return false;
    }
    if (captureOutput && pipe2(outputFds, O_CLOEXEC) != 0) {
        close(inputFds[0]);
        close(inputFds[1]);
        return false;
    }
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inputFds[0], STDIN_FILENO);
    if (captureOutput) {
        posix_spawn_file_actions_adddup2(&actions, outputFds[1], STDOUT_FILENO);
    } else if (devNull >= 0) {
        posix_spawn_file_actions_adddup2(&actions, devNull, STDOUT_FILENO);
    }
    if (quiet && devNull >= 0) {
        posix_spawn_file_actions_adddup2(&actions, devNull, STDERR_FILENO);
    }
    std::vector<char*> argv;
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    if (environment != nullptr) {
        for (const auto& variable : *environment) {
            envp.push_back(const_cast<char*>(variable.c_str()));
        }
        envp.push_back(nullptr);
    }
    const int spawned = posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(),
                                     environment != nullptr ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    close(inputFds[0]);
    if (captureOutput) {
        close(outputFds[1]);
    }
    if (devNull >= 0) {
        close(devNull);
    }
    if (spawned != 0) {
        close(inputFds[1]);
        if (captureOutput) {
            close(outputFds[0]);
        }
        return false;
    }
    child.inputFd = inputFds[1];
    child.outputFd = captureOutput ? outputFds[0] : -1;
    fcntl(child.inputFd, F_SETFL, fcntl(child.inputFd, F_GETFL) | O_NONBLOCK);
    return true;
}

void CloseFd(int& fd)
{
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

/// Feeds the child `input` and collects its output until both are done or `deadline` passes.
/// Returns whether all the input was taken; false as well when the time ran out.
bool ExchangeWithChild(Child& child, const std::string& input, std::int64_t deadline, std::string& output, bool& timedOut)
{
    std::size_t written = 0;
    if (input.empty()) {
        CloseFd(child.inputFd);
    }
    while (child.inputFd >= 0 || child.outputFd >= 0) {
        const std::int64_t left = deadline - MonotonicMs();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        // Slot 0 is the child's input, slot 1 its output; a closed one (fd -1) is left out.
        pollfd fds[2] = {{child.inputFd, POLLOUT, 0}, {child.outputFd, POLLIN, 0}};
        const int ready = poll(fds, 2, static_cast<int>(left));
        if (ready < 0 && errno != EINTR) {
            break;
        }
        if (child.inputFd >= 0 && fds[0].revents != 0) {
            const ssize_t n = write(child.inputFd, input.data() + written, input.size() - written);
            if (n > 0) {
                written += static_cast<std::size_t>(n);
            }
            if ((n < 0 && errno != EINTR && errno != EAGAIN) || written == input.size()) {
                CloseFd(child.inputFd);  // done, or the child went away before it took everything
            }
        }
        if (child.outputFd >= 0 && fds[1].revents != 0) {
            char buffer[4096];
            const ssize_t n = read(child.outputFd, buffer, sizeof buffer);
            if (n > 0) {
                output.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                CloseFd(child.outputFd);
            }
        }
    }
    CloseFd(child.inputFd);
    CloseFd(child.outputFd);
    return written == input.size();
}

/// Waits for the child's end until `deadline`, then kills it. Returns its exit status, or -1
/// when it was killed or did not end normally.
int ReapChild(const Child& child, std::int64_t deadline, bool timedOut)
{
    int status = 0;
    while (!timedOut) {
        const pid_t ended = waitpid(child.pid, &status, WNOHANG);
        if (ended == child.pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (ended < 0 && errno != EINTR) {
            return -1;
        }
        timedOut = MonotonicMs() >= deadline;
        const timespec pause {0, 5 * 1000000};
        nanosleep(&pause, nullptr);
    }
    kill(child.pid, SIGKILL);
    while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    return -1;
}

/// Runs `arguments` without a shell, feeds it `input`, collects its standard output when
/// `captureOutput` (else it goes to /dev/null, as does standard error when `quiet`), and kills
/// it when it is not done after `timeoutMs`. Never blocks longer than that.
ChildRun RunChild(const std::vector<std::string>& arguments, const std::string& input, bool captureOutput, bool quiet,
                  int timeoutMs, const std::vector<std::string>* environment)
{
    ChildRun run;
    if (arguments.empty()) {
        return run;
    }
    std::signal(SIGPIPE, SIG_IGN);
    // Start it.
    Child child;
    if (!SpawnChild(arguments, captureOutput, quiet, environment, child)) {
        return run;
    }
    run.started = true;
    // Give it its input and take its output.
    const std::int64_t deadline = MonotonicMs() + timeoutMs;
    bool timedOut = false;
    const bool allTaken = ExchangeWithChild(child, input, deadline, run.output, timedOut);
    // Its end, or its kill when the time is up.
    run.exitStatus = ReapChild(child, deadline, timedOut);
    run.finished = allTaken && run.exitStatus >= 0;
    return run;
}

// By design the clipboard gets the lines with plain line ends, as a document takes them.
int CopyToClipboard(const std::string& text)
{
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            plain += text[i];
        }
    }
    return CurrentHost().SetClipboardText(plain) ? 0 : 160;
}

int SendToSpooler(const std::vector<std::string>& arguments, const std::string& text)
{
    const ChildRun run = RunChild(arguments, text, false, false, JobTimeoutMs, nullptr);
    return run.finished && run.exitStatus == 0 ? 0 : 160;
}

/// What `lp` was told about the server and the destination, for the same question to lpstat.
struct SpoolerDestination {
    std::vector<std::string> serverArguments;  // -h, -U and -E as given to lp
    std::string printer;                       // from -d, without an instance; empty = default
};

SpoolerDestination DestinationOf(const std::vector<std::string>& arguments)
{
    SpoolerDestination destination;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-E") {
            destination.serverArguments.push_back(argument);
            continue;
        }
        if (argument.size() < 2 || argument[0] != '-' ||
            (argument[1] != 'h' && argument[1] != 'U' && argument[1] != 'd')) {
            continue;
        }
        std::string value = argument.substr(2);
        if (value.empty() && i + 1 < arguments.size()) {
            value = arguments[++i];
        }
        if (argument[1] == 'd') {
            destination.printer = value.substr(0, value.find('/'));
        } else {
            destination.serverArguments.push_back(std::string("-") + argument[1]);
            destination.serverArguments.push_back(value);
        }
    }
    return destination;
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

/// The port's status bits for a spooler, from one short lpstat question in the C locale:
///   no spooler program, the scheduler not running, no such printer or no default: switched off;
///   the printer stopped or rejecting jobs, or lpstat not answering in time: offline;
///   otherwise ready.
std::uint8_t SpoolerStatusBits(const PrinterTarget& target)
{
    // No spooler program: the printer is not switched on.
    if (FindInPath(target.arguments.front()).empty()) {
        return SwitchedOffBits;
    }
    // Without lpstat there is nothing more to know cheaply; the job will tell.
    const std::string lpstat = FindInPath("lpstat");
    if (lpstat.empty()) {
        return ReadyBits;
    }
    // One question: is the scheduler running, which is the default, how is each printer.
    const SpoolerDestination destination = DestinationOf(target.arguments);
    std::vector<std::string> question {lpstat};
    question.insert(question.end(), destination.serverArguments.begin(), destination.serverArguments.end());
    question.insert(question.end(), {"-r", "-d", "-p", "-a"});
    const std::vector<std::string> environment = PlainLocaleEnvironment();
    const ChildRun run = RunChild(question, {}, true, true, StatusTimeoutMs, &environment);
    if (!run.started) {
        return ReadyBits;
    }
    if (!run.finished) {
        return OfflineBits;
    }
    // The answer, line by line.
    std::string printer = destination.printer;
    std::vector<std::string> answer;
    for (const std::string& line : SplitText(run.output, "\n", true)) {
        if (line == "scheduler is not running") {
            return SwitchedOffBits;
        }
        if (printer.empty() && StartsWith(line, "system default destination: ")) {
            printer = line.substr(std::strlen("system default destination: "));
            printer = printer.substr(0, printer.find('/'));
        }
        answer.push_back(line);
    }
    if (printer.empty()) {
        return SwitchedOffBits;
    }
    if (destination.printer.empty()) {
        State().defaultPrinter = printer;
    }
    bool known = false;
    bool enabled = true;
    bool accepting = true;
    for (const auto& entry : answer) {
        if (StartsWith(entry, "printer " + printer + " ")) {
            known = true;
            enabled = entry.find(" disabled since ") == std::string::npos;
        } else if (StartsWith(entry, printer + " not accepting requests")) {
            accepting = false;
        }
    }
    if (!known) {
        return SwitchedOffBits;
    }
    return enabled && accepting ? ReadyBits : OfflineBits;
}

/// The port's status bits for a printer file: a file that cannot be written (or a folder that
/// takes no new file) is offline, a full disk is out of paper.
std::uint8_t FileStatusBits(const PrinterTarget& target)
{
    const std::string folder = DirectoryOf(target.path);
    struct stat info {};
    const bool exists = stat(target.path.c_str(), &info) == 0;
    struct stat folderInfo {};
    const bool folderUsable = stat(folder.c_str(), &folderInfo) == 0 && S_ISDIR(folderInfo.st_mode) && access(folder.c_str(), W_OK) == 0;
    if ((exists && (S_ISDIR(info.st_mode) || access(target.path.c_str(), W_OK) != 0)) || (!exists && !folderUsable)) {
        return OfflineBits;
    }
    struct statvfs space {};
    if (statvfs(folder.c_str(), &space) == 0 && space.f_bavail == 0 && (!exists || S_ISREG(info.st_mode))) {
        return OutOfPaperBits;
    }
    return ReadyBits;
}

}  // namespace

PrinterTarget ParsePrinterSetting(const char* setting)
{
    PrinterTarget target;
    if (setting == nullptr || *setting == '\0') {
        target.path = "PRN.TXT";
        return target;
    }
    std::string text(setting);
    if (text == "none") {
        target.kind = PrinterTarget::Kind::None;
        return target;
    }
    if (text == "clipboard") {
        target.kind = PrinterTarget::Kind::Clipboard;
        return target;
    }
    if (text == "lp" || text.rfind("lp ", 0) == 0) {
        target.kind = PrinterTarget::Kind::Spooler;
        target.arguments = SplitText(text, " \t\n\v\f\r", false);
        return target;
    }
    target.path = text;
    return target;
}

PrintedTo LastJobDestination() { return State().lastDestination; }

PrinterTarget CurrentPrinterTarget() { return ParsePrinterSetting(std::getenv("QXATOMIK_PRN")); }

bool PrinterPortInstalled() { return CurrentPrinterTarget().kind != PrinterTarget::Kind::None; }

std::uint8_t PrinterStatusBits()
{
    const PrinterTarget target = CurrentPrinterTarget();
    switch (target.kind) {
    case PrinterTarget::Kind::None: return SwitchedOffBits;
    case PrinterTarget::Kind::Clipboard: return ReadyBits;
    case PrinterTarget::Kind::Spooler: return SpoolerStatusBits(target);
    case PrinterTarget::Kind::File: break;
    }
    return FileStatusBits(target);
}

int OpenPrinterJob()
{
    Job& job = TheJob();
    job = Job{};
    job.target = CurrentPrinterTarget();
    if (job.target.kind == PrinterTarget::Kind::None) {
        return 160;
    }
    job.open = true;
    return 0;
}

int WritePrinterJob(std::string_view cp437Bytes)
{
    Job& job = TheJob();
    if (!job.open) {
        return 103;
    }
    // Mended: printed text leaves as UTF-8, which printers, spoolers and files of today show
    // as written; code page 437 bytes would print the umlauts as other characters.
    job.text += Cp437::ToUtf8(cp437Bytes);
    return 0;
}

int ClosePrinterJob()
{
    Job& job = TheJob();
    if (!job.open) {
        return 103;
    }
    job.open = false;
    int code = 0;
    switch (job.target.kind) {
    case PrinterTarget::Kind::Spooler: code = SendToSpooler(job.target.arguments, job.text); break;
    case PrinterTarget::Kind::Clipboard: code = CopyToClipboard(job.text); break;
    default: code = AppendToFile(job.target.path, job.text); break;
    }
    job.text.clear();
    if (code == 0) {
        State().lastDestination.kind = job.target.kind;
        State().lastDestination.name = job.target.kind == PrinterTarget::Kind::File ? job.target.path : std::string();
        if (job.target.kind == PrinterTarget::Kind::Spooler) {
            const std::string named = DestinationOf(job.target.arguments).printer;
            State().lastDestination.name = named.empty() ? State().defaultPrinter : named;
        }
    }
    return code;
}

}  // namespace Platform
