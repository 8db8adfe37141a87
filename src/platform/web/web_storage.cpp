// SPDX-License-Identifier: GPL-2.0-or-later
// The working folder of the browser edition: seeded from the delivery, and every safe save
// written through to IndexedDB before it reports success.
#include "platform/web/web_storage.h"

#include <emscripten.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos.h"
#include "platform/posix/posix_files.h"

// Writes the in-memory folder to IndexedDB; 0 once the browser has stored it.
EM_ASYNC_JS(int, JsStoreWorkingFolder, (), {
    return await new Promise(resolve => FS.syncfs(false, error => resolve(error ? 1 : 0)));
});

namespace WebHost {

namespace {

struct DeliveredFile {
    const char* name;
    bool usersOwn;  // the user's data: seeded only where missing
};

constexpr std::array DeliveredFiles = {
    DeliveredFile{"DATEN.DAT", true},
    DeliveredFile{"FORMEL.DAT", true},
    DeliveredFile{"LEXIKON.TXT", false},
    DeliveredFile{"HANDBUCH.DOC", false},
};

bool CopyFile(const std::string& from, const std::string& to)
{
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (in == nullptr) {
        return false;
    }
    std::FILE* out = std::fopen(to.c_str(), "wb");
    bool good = out != nullptr;
    std::array<char, 16384> buffer{};
    while (good) {
        const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), in);
        if (n == 0) {
            good = std::ferror(in) == 0;
            break;
        }
        good = std::fwrite(buffer.data(), 1, n, out) == n;
    }
    std::fclose(in);
    if (out != nullptr && std::fclose(out) != 0) {
        good = false;
    }
    return good;
}

// Under Asyncify the C library's fsync stores the whole folder in IndexedDB and fails when the
// browser refuses, so the safe save's flush of the new file already waits for the browser. The
// flush of the folder after the rename goes unreported by design; so the rename itself stores
// the folder once more, and a refusal there makes the save fail: a save that reports success
// is one that a reload finds.
class DurableFileOps final : public Posix::SystemFiles {
public:
    int Rename(const char* from, const char* to) override
    {
        if (Posix::SystemFiles::Rename(from, to) != 0) {
            return -1;
        }
        if (JsStoreWorkingFolder() != 0) {
            errno = EIO;
            return -1;
        }
        return 0;
    }
};

DurableFileOps durableOps;

}  // namespace

bool PrepareWorkingFolder()
{
    for (const DeliveredFile& file : DeliveredFiles) {
        const std::string target = std::string(WorkingFolder) + "/" + file.name;
        struct stat info {};
        if (file.usersOwn && stat(target.c_str(), &info) == 0) {
            continue;
        }
        CopyFile(std::string(DeliveredFolder) + "/" + file.name, target);
    }
    return chdir(WorkingFolder) == 0;
}

Dos::FileOps& DurableFiles() { return durableOps; }

}  // namespace WebHost
