// SPDX-License-Identifier: GPL-2.0-or-later
// What the fuzz targets share: a scratch working folder, the element table of the delivered
// data, a program run on the scripted host, and a property check that stops the run loudly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/dos.h"
#include "platform/posix/posix_files.h"

namespace Fuzz {

/// Ends the run with `what` on standard error when `holds` is false (a finding).
void Check(bool holds, const char* what);

/// While it lives, the current folder is a temporary folder of this process (made at the first
/// use, removed when the process ends); the folder before comes back afterwards, so the
/// fuzzer's own relative paths keep working.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

private:
    std::string previous_;
};
/// Writes `bytes` to `name` in the current folder.
void WriteFile(const char* name, std::string_view bytes);
std::string ReadFile(const char* name);

/// Fills the element table from data/elements.tsv of the source tree (symbols, names, mass
/// texts, numbers 1..103), once; later calls put that table back.
void UseDeliveredElements();

/// Runs `body` as a program on the scripted host in 640x480 graphics; `script` is played
/// meanwhile (the run ends one virtual second after it is used up, or when `body` returns).
/// Returns the program's exit status: 0 when `body` returned or the program quit.
int RunInHost(const std::function<void()>& body, std::string_view script = {});

/// The operating system's file calls, except that fsync only succeeds: the targets check what
/// is written, not the disk, and run many thousand saves a second.
class NoSyncOps final : public Posix::SystemFiles {
public:
    int Fsync(int) override { return 0; }
};

/// Reads the input from its front: fixed-size pieces and the rest.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Byte() { return position_ < size_ ? data_[position_++] : 0; }
    std::int32_t Int32()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            value = (value << 8) | Byte();
        }
        return static_cast<std::int32_t>(value);
    }
    std::string_view Take(std::size_t count)
    {
        const std::size_t n = count < size_ - position_ ? count : size_ - position_;
        const std::string_view piece(reinterpret_cast<const char*>(data_) + position_, n);
        position_ += n;
        return piece;
    }
    std::string_view Rest() { return Take(size_ - position_); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

}  // namespace Fuzz
