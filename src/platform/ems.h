// SPDX-License-Identifier: GPL-2.0-or-later
// Expanded memory (LIM EMS, interrupt 67h): 16 KB logical pages owned by handles, reached one
// at a time through the four 16 KB physical pages of the 64 KB page frame.
//
// Every call returns the status the driver leaves in AH: 0 for success, 80h..8Fh for the LIM
// error codes below. Without an expanded memory manager (`Configure(false, ...)`) `Present` is
// false and every call answers 80h. Nothing here blocks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Ems {

constexpr std::size_t PageSize = 16384;
constexpr int PhysicalPages = 4;
constexpr std::size_t FrameSize = PageSize * PhysicalPages;
/// Logical page number that unmaps a physical page (LIM 4.0).
constexpr std::uint16_t Unmap = 0xFFFF;

namespace Status {
constexpr std::uint8_t Ok = 0x00;
constexpr std::uint8_t SoftwareFailure = 0x80;   // also: no manager installed
constexpr std::uint8_t InvalidHandle = 0x83;
constexpr std::uint8_t NoMoreHandles = 0x85;
constexpr std::uint8_t MoreThanInstalled = 0x87; // more pages asked for than exist at all
constexpr std::uint8_t MoreThanFree = 0x88;      // more pages asked for than are free
constexpr std::uint8_t ZeroPages = 0x89;
constexpr std::uint8_t LogicalPageOutOfRange = 0x8A;
constexpr std::uint8_t PhysicalPageOutOfRange = 0x8B;
}  // namespace Status

/// The manager's presence (the "EMMXXXX0" device test).
bool Present();
/// Function 40h: status of the manager.
std::uint8_t GetStatus();
/// Function 41h: segment of the page frame (D000h).
std::uint8_t GetPageFrame(std::uint16_t& segment);
/// Function 42h: free and total 16 KB pages.
std::uint8_t GetPageCounts(std::uint16_t& freePages, std::uint16_t& totalPages);
/// Function 43h: a new handle owning `pages` logical pages (their contents start as zeros).
std::uint8_t Allocate(std::uint16_t pages, std::uint16_t& handle);
/// Function 44h: maps `logicalPage` of `handle` into `physicalPage` (0..3) of the frame, or
/// unmaps that physical page with `Unmap`. Mapping the page already there costs nothing.
std::uint8_t MapPage(std::uint16_t handle, std::uint16_t logicalPage, std::uint8_t physicalPage = 0);
/// Function 45h: gives the handle's pages back. A physical page showing one of them is unmapped.
std::uint8_t Release(std::uint16_t handle);
/// Function 46h: the LIM version in BCD (40h).
std::uint8_t GetVersion(std::uint8_t& version);

/// The 64 KB of the page frame as the program sees them at segment:0000. Writes go to the
/// logical page mapped there; a physical page with nothing mapped reads FFh.
std::uint8_t* FrameMemory();

/// Installs a manager with `totalPages` pages, or none at all (for tests and unfit machines).
void Configure(bool present, std::uint16_t totalPages);

/// The pages of the manager a run starts with.
constexpr std::uint16_t DefaultPages = 256;

}  // namespace Ems
