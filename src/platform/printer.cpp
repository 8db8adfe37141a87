// The PRN device on this machine: a file or the print spooler, as QXATOMIK_PRN says.
#include "platform/printer.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/cp437.h"

extern char** environ;

namespace Platform {

namespace {

constexpr std::uint8_t NotBusy = 0x80;
constexpr std::uint8_t PaperEnd = 0x20;
constexpr std::uint8_t Selected = 0x10;

struct Job {
    bool open = false;
    PrinterTarget target;
    std::string text;  // UTF-8, sent at the close
};

Job job;

std::string DirectoryOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool FindInPath(const std::string& program)
{
    if (program.find('/') != std::string::npos) {
        return access(program.c_str(), X_OK) == 0;
    }
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

int ErrnoToDos(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
    case EISDIR: return 5;
    case ENOENT:
    case ENOTDIR: return 3;
    default: return 160;
    }
}

int AppendToFile(const std::string& path, const std::string& text)
{
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return ErrnoToDos(errno);
    }
    std::size_t done = 0;
    int code = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            code = 160;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (close(fd) != 0 && code == 0) {
        code = 160;
    }
    return code;
}

int SendToSpooler(const std::vector<std::string>& arguments, const std::string& text)
{
    std::signal(SIGPIPE, SIG_IGN);
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        return 160;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devNull >= 0) {
        posix_spawn_file_actions_adddup2(&actions, devNull, STDOUT_FILENO);
    }
    std::vector<char*> argv;
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[0]);
    if (devNull >= 0) {
        close(devNull);
    }
    if (spawned != 0) {
        close(pipeFds[1]);
        return 160;
    }
    int code = 0;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(pipeFds[1], text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            code = 160;  // the spooler went away before it took the job
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    close(pipeFds[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        code = 160;
    }
    return code;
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
    if (text == "lp" || text.rfind("lp ", 0) == 0) {
        target.kind = PrinterTarget::Kind::Spooler;
        std::stringstream words(text);
        std::string word;
        while (words >> word) {
            target.arguments.push_back(word);
        }
        return target;
    }
    target.path = text;
    return target;
}

PrinterTarget CurrentPrinterTarget() { return ParsePrinterSetting(std::getenv("QXATOMIK_PRN")); }

bool PrinterPortInstalled() { return CurrentPrinterTarget().kind != PrinterTarget::Kind::None; }

std::uint8_t PrinterStatusBits()
{
    const PrinterTarget target = CurrentPrinterTarget();
    switch (target.kind) {
    case PrinterTarget::Kind::None: return 0;
    case PrinterTarget::Kind::Spooler:
        // No spooler program: the printer is not switched on.
        return FindInPath(target.arguments.front()) ? (NotBusy | Selected) : 0;
    case PrinterTarget::Kind::File: break;
    }
    const std::string folder = DirectoryOf(target.path);
    struct stat info {};
    const bool exists = stat(target.path.c_str(), &info) == 0;
    if ((exists && (S_ISDIR(info.st_mode) || access(target.path.c_str(), W_OK) != 0)) ||
        (!exists && access(folder.c_str(), W_OK) != 0)) {
        return Selected;  // busy and no paper end: offline
    }
    struct statvfs space {};
    if (statvfs(folder.c_str(), &space) == 0 && space.f_bavail == 0) {
        return Selected | PaperEnd;  // a full disk is a printer out of paper
    }
    return NotBusy | Selected;
}

int OpenPrinterJob()
{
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
    if (!job.open) {
        return 103;
    }
    job.text += Cp437::ToUtf8(cp437Bytes);
    return 0;
}

int ClosePrinterJob()
{
    if (!job.open) {
        return 103;
    }
    job.open = false;
    const int code = job.target.kind == PrinterTarget::Kind::Spooler ? SendToSpooler(job.target.arguments, job.text)
                                                                   : AppendToFile(job.target.path, job.text);
    job.text.clear();
    return code;
}

}  // namespace Platform
