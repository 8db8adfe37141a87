// SPDX-License-Identifier: GPL-2.0-or-later
// DOS services of the emulated PC: current directory, version, free memory, and files whose
// failures leave an error code pending until the program takes it (`IoResult`).
//
// While a code is pending, every further file operation does nothing, so a sequence of
// operations is checked once at its end. Codes: 2 file not found, 3 path not found, 4 too many
// open files, 5 access denied, 100 read past the end or read error, 101 write failure,
// 103 file not open, 150 write-protected (read-only file system), 160 device write failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Dos {

/// The file seam (platform/file_ops.h).
class FileOps;

/// Installs a seam in place of the host's (`Platform::Host::Files`; nullptr puts that back).
/// Not owned.
void SetFileOps(FileOps* ops);
/// The seam where no host is installed: a data-file tool, or a test of the file code alone. The
/// outside world, not state of a run: it stays until it is replaced. Without one, every file
/// operation outside a host fails (ENOSYS). Not owned.
void SetHostlessFileOps(FileOps* ops);
/// The seam in force: the installed one, else the host's, else the hostless one.
FileOps& TheFileOps();

/// The DOS code for an errno of a failed open or a failed write.
int OpenErrorCode(int error, const char* path);
int WriteErrorCode(int error);

/// Takes the pending code (0 when none) and clears it.
int IoResult();
/// Looks at the pending code without taking it.
int PendingIoResult();
/// Leaves `code` pending unless another code is pending already.
void SetIoResult(int code);

enum class FileMode { ReadOnly = 0, WriteOnly = 1, ReadWrite = 2 };

/// What a whole file was when the program last read or wrote it: enough to see that another
/// program has replaced or changed it since. `known` is false when the program has no such
/// knowledge (it never read the file whole, or a step of the reading failed).
struct FileStamp {
    bool known = false;
    std::int64_t size = 0;
    std::int64_t modifiedNanos = 0;
    std::uint64_t hash = 0;
    bool operator==(const FileStamp&) const = default;
};

/// True when the file `name` (a link followed) is no longer the one `stamp` describes: another
/// size, modification time or content, or no file there at all. False when `stamp` is unknown
/// or the file cannot be read: the save that follows reports its own error then.
bool FileChangedSince(std::string_view name, const FileStamp& stamp);

/// A file of fixed-size records (or bytes, with record size 1). "PRN" names the printer.
class File {
public:
    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    void Assign(std::string_view name);
    /// Opens an existing file. A FIFO, a device or a directory is refused with code 5.
    void Reset(std::size_t recordSize, FileMode mode = FileMode::ReadWrite);
    /// Creates the file or truncates it, for writing.
    void Rewrite(std::size_t recordSize);
    /// Reads `count` whole records; fewer available is code 100.
    void Read(void* buffer, std::size_t count = 1);
    /// Reads up to `count` records and returns how many it read (no code for a short read).
    std::size_t BlockRead(void* buffer, std::size_t count);
    void Write(const void* buffer, std::size_t count = 1);
    /// Writes text bytes as they are (text files and the printer).
    void WriteText(std::string_view text);
    void WriteLine(std::string_view text);
    void Seek(std::int64_t record);
    std::int64_t FileSize();
    std::int64_t FilePos();
    bool Eof();
    void Close();
    /// The stamp of the whole open file (its position stays); unknown while a code is pending
    /// or when a step fails (no code is left for that).
    FileStamp Stamp();
    bool IsOpen() const { return fd_ >= 0 || printer_; }

private:
    std::string name_;
    int fd_ = -1;
    bool printer_ = false;
    std::size_t recordSize_ = 128;
};

/// The one save routine of the program: writes `count` records of `recordSize` bytes (record i
/// from `record(i)`) into a new file beside `name` (a link is followed to the file it names),
/// flushes it to disk and only then renames it over the old file, then flushes the folder.
/// A write-protected, immutable or misplaced target (a folder, a FIFO) is refused with 5 before
/// anything is written, a read-only file system gives 150; failed steps map their errno to
/// EACCES/EPERM 5, EROFS 150, ENOENT 3, EMFILE 4, anything else 101. On any failure the old file
/// is untouched, the new one removed (or, if even that fails, at the next save), and the DOS
/// code returned and left pending. Needs room for a second copy of the file while it runs.
///
/// When the folder takes no new file (EACCES, EPERM) but the file itself is writable, the file
/// is rewritten in place instead: written from its start, cut to its new length and flushed,
/// with the same codes. A failure in the middle of that can leave the file part new.
///
/// After a save `written` (when given) describes the new file, for `FileChangedSince`, and the
/// host hears of it (`Platform::Host::FileSaved`).
int SaveRecords(std::string_view name, std::size_t count, std::size_t recordSize,
                const std::function<const void*(std::size_t)>& record, FileStamp* written = nullptr);

/// Current directory, operating system version (major.minor) and free memory in bytes.
std::string CurrentDirectory();
void Version(int& major, int& minor);
std::uint64_t FreeMemory();

}  // namespace Dos
