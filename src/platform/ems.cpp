// SPDX-License-Identifier: GPL-2.0-or-later
// The expanded memory manager of the emulated PC: handles, logical pages and the page frame.
#include "platform/ems.h"

#include <array>
#include <cstring>
#include <vector>

#include "platform/session.h"

namespace Ems {

namespace {

constexpr std::uint16_t FrameSegment = 0xD000;
// Handle 0 belongs to the operating system (LIM 4.0); programs get 1..254.
constexpr int HandleCount = 255;
constexpr std::uint8_t UnmappedByte = 0xFF;

struct HandleEntry {
    bool used = false;
    std::uint16_t pages = 0;
    std::vector<std::uint8_t> memory;  // pages * PageSize bytes
};

struct Mapping {
    bool mapped = false;
    std::uint16_t handle = 0;
    std::uint16_t logicalPage = 0;
};

struct EmsState {
    bool present = true;
    std::uint16_t totalPages = DefaultPages;
    std::uint16_t allocatedPages = 0;
    std::array<HandleEntry, HandleCount> handles{};
    std::array<Mapping, PhysicalPages> mappings{};
    std::array<std::uint8_t, FrameSize> frame{};

    EmsState() { frame.fill(UnmappedByte); }
};

EmsState& State() { return Platform::CurrentSession().Get<EmsState>(); }

std::uint8_t* FramePage(int physicalPage) { return State().frame.data() + static_cast<std::size_t>(physicalPage) * PageSize; }

std::uint8_t* LogicalPageMemory(const Mapping& mapping)
{
    return State().handles[mapping.handle].memory.data() + static_cast<std::size_t>(mapping.logicalPage) * PageSize;
}

bool ValidHandle(std::uint16_t handle) { return handle > 0 && handle < HandleCount && State().handles[handle].used; }

// The frame is real memory that the program writes into; what it holds goes back to the logical
// page when another page takes its place.
void WriteBack(int physicalPage)
{
    const Mapping& mapping = State().mappings[static_cast<std::size_t>(physicalPage)];
    if (mapping.mapped) {
        std::memcpy(LogicalPageMemory(mapping), FramePage(physicalPage), PageSize);
    }
}

void ClearFramePage(int physicalPage)
{
    std::memset(FramePage(physicalPage), UnmappedByte, PageSize);
    State().mappings[static_cast<std::size_t>(physicalPage)] = Mapping{};
}

}  // namespace

bool Present() { return State().present; }

std::uint8_t GetStatus() { return State().present ? Status::Ok : Status::SoftwareFailure; }

std::uint8_t GetPageFrame(std::uint16_t& segment)
{
    if (!State().present) {
        return Status::SoftwareFailure;
    }
    segment = FrameSegment;
    return Status::Ok;
}

std::uint8_t GetPageCounts(std::uint16_t& freePages, std::uint16_t& totalPages)
{
    if (!State().present) {
        return Status::SoftwareFailure;
    }
    freePages = static_cast<std::uint16_t>(State().totalPages - State().allocatedPages);
    totalPages = State().totalPages;
    return Status::Ok;
}

std::uint8_t Allocate(std::uint16_t pages, std::uint16_t& handle)
{
    if (!State().present) {
        return Status::SoftwareFailure;
    }
    if (pages == 0) {
        return Status::ZeroPages;
    }
    if (pages > State().totalPages) {
        return Status::MoreThanInstalled;
    }
    if (pages > State().totalPages - State().allocatedPages) {
        return Status::MoreThanFree;
    }
    for (std::uint16_t candidate = 1; candidate < HandleCount; ++candidate) {
        HandleEntry& entry = State().handles[candidate];
        if (!entry.used) {
            entry.used = true;
            entry.pages = pages;
            entry.memory.assign(static_cast<std::size_t>(pages) * PageSize, 0);
            State().allocatedPages = static_cast<std::uint16_t>(State().allocatedPages + pages);
            handle = candidate;
            return Status::Ok;
        }
    }
    return Status::NoMoreHandles;
}

std::uint8_t MapPage(std::uint16_t handle, std::uint16_t logicalPage, std::uint8_t physicalPage)
{
    if (!State().present) {
        return Status::SoftwareFailure;
    }
    if (!ValidHandle(handle)) {
        return Status::InvalidHandle;
    }
    if (physicalPage >= PhysicalPages) {
        return Status::PhysicalPageOutOfRange;
    }
    if (logicalPage == Unmap) {
        WriteBack(physicalPage);
        ClearFramePage(physicalPage);
        return Status::Ok;
    }
    if (logicalPage >= State().handles[handle].pages) {
        return Status::LogicalPageOutOfRange;
    }
    Mapping& target = State().mappings[physicalPage];
    if (target.mapped && target.handle == handle && target.logicalPage == logicalPage) {
        return Status::Ok;
    }
    // A page shown in another physical page as well starts from that page's latest bytes; the
    // two windows are separate copies from then on.
    for (int other = 0; other < PhysicalPages; ++other) {
        const Mapping& mapping = State().mappings[static_cast<std::size_t>(other)];
        if (other != physicalPage && mapping.mapped && mapping.handle == handle && mapping.logicalPage == logicalPage) {
            WriteBack(other);
        }
    }
    WriteBack(physicalPage);
    target = Mapping{true, handle, logicalPage};
    std::memcpy(FramePage(physicalPage), LogicalPageMemory(target), PageSize);
    return Status::Ok;
}

std::uint8_t Release(std::uint16_t handle)
{
    if (!State().present) {
        return Status::SoftwareFailure;
    }
    if (!ValidHandle(handle)) {
        return Status::InvalidHandle;
    }
    for (int physicalPage = 0; physicalPage < PhysicalPages; ++physicalPage) {
        if (State().mappings[static_cast<std::size_t>(physicalPage)].mapped
            && State().mappings[static_cast<std::size_t>(physicalPage)].handle == handle) {
            ClearFramePage(physicalPage);
        }
    }
    HandleEntry& entry = State().handles[handle];
    State().allocatedPages = static_cast<std::uint16_t>(State().allocatedPages - entry.pages);
    entry = HandleEntry{};
    return Status::Ok;
}

std::uint8_t GetVersion(std::uint8_t& version)
{
    if (!State().present) {
        return Status::SoftwareFailure;
    }
    version = 0x40;
    return Status::Ok;
}

std::uint8_t* FrameMemory() { return State().frame.data(); }

void Configure(bool present, std::uint16_t totalPages)
{
    // Emptied in place: the whole manager is 72 KB, too much for a temporary on the stack.
    EmsState& state = State();
    for (HandleEntry& entry : state.handles) {
        entry = HandleEntry{};
    }
    state.allocatedPages = 0;
    state.mappings = {};
    state.frame.fill(UnmappedByte);
    state.present = present;
    state.totalPages = present ? totalPages : 0;
}

}  // namespace Ems
