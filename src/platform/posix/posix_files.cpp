// SPDX-License-Identifier: GPL-2.0-or-later
// The file seam over POSIX.
#include "platform/posix/posix_files.h"

#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace Posix {

int SystemFiles::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t SystemFiles::Read(int fd, void* buffer, std::size_t size) { return ::read(fd, buffer, size); }
ssize_t SystemFiles::Write(int fd, const void* buffer, std::size_t size) { return ::write(fd, buffer, size); }
int SystemFiles::Fsync(int fd) { return ::fsync(fd); }
int SystemFiles::Close(int fd) { return ::close(fd); }
int SystemFiles::Rename(const char* from, const char* to) { return ::rename(from, to); }
int SystemFiles::Unlink(const char* path) { return ::unlink(path); }
int SystemFiles::Fstat(int fd, struct stat* info) { return ::fstat(fd, info); }
int SystemFiles::Lstat(const char* path, struct stat* info) { return ::lstat(path, info); }
int SystemFiles::Stat(const char* path, struct stat* info) { return ::stat(path, info); }
int SystemFiles::StatVfs(const char* path, struct statvfs* info) { return ::statvfs(path, info); }
ssize_t SystemFiles::Readlink(const char* path, char* buffer, std::size_t size) { return ::readlink(path, buffer, size); }
int SystemFiles::Access(const char* path, int mode) { return ::access(path, mode); }
int SystemFiles::Fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
off_t SystemFiles::Seek(int fd, off_t offset, int whence) { return ::lseek(fd, offset, whence); }
int SystemFiles::Ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }

int SystemFiles::SetBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags < 0 ? flags : ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

std::string SystemFiles::WorkingFolder()
{
    char buffer[PATH_MAX];
    if (::getcwd(buffer, sizeof buffer) == nullptr) {
        return {};
    }
    return buffer;
}

void SystemFiles::SystemVersion(int& major, int& minor)
{
    major = 0;
    minor = 0;
    struct utsname name {};
    if (::uname(&name) == 0) {
        std::sscanf(name.release, "%d.%d", &major, &minor);
    }
}

std::uint64_t SystemFiles::FreeMemory()
{
    if (std::FILE* meminfo = std::fopen("/proc/meminfo", "r")) {
        char line[256];
        unsigned long long kib = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, meminfo) != nullptr) {
            found = std::sscanf(line, "MemAvailable: %llu", &kib) == 1;
        }
        std::fclose(meminfo);
        if (found) {
            return static_cast<std::uint64_t>(kib) * 1024;
        }
    }
    const long pages = ::sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) : 0;
}

SystemFiles& TheSystemFiles()
{
    static SystemFiles* const files = new SystemFiles();
    return *files;
}

}  // namespace Posix
