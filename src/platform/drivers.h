// SPDX-License-Identifier: GPL-2.0-or-later
// Software interrupts of the emulated PC: the interrupt vector table, calls with a register
// block (for the resident printer drivers), and far addresses for buffers passed in registers.
//
// No vector holds a handler until one is set (the drivers are loaded by the user, or by a test).
// A call through an empty vector does nothing and leaves the block as it was.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Drivers {

/// The register block of one software interrupt. The handler receives it loaded into the
/// registers and whatever it leaves in them is written back.
struct DriverRequest {
    std::uint16_t AX = 0;
    std::uint16_t BX = 0;
    std::uint16_t CX = 0;
    std::uint16_t DX = 0;
    std::uint16_t BP = 0;
    std::uint16_t SI = 0;
    std::uint16_t DI = 0;
    std::uint16_t DS = 0;
    std::uint16_t ES = 0;
    std::uint16_t Flags = 0;

    friend bool operator==(const DriverRequest&, const DriverRequest&) = default;
};

/// What an interrupt vector points at; nullptr is the zero vector.
using InterruptHandler = void (*)(DriverRequest& registers);

InterruptHandler GetIntVec(std::uint8_t number);
void SetIntVec(std::uint8_t number, InterruptHandler handler);

/// Runs the handler on vector `number` with `registers` (nothing when the vector is zero).
/// Blocks for as long as the handler takes.
void Intr(std::uint8_t number, DriverRequest& registers);

/// A real-mode address in the emulated memory.
struct FarAddress {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;

    friend bool operator==(const FarAddress&, const FarAddress&) = default;
};

/// Gives a buffer of the program (at most 64 KB) an address that can travel in a register
/// block. A buffer keeps its address until `ForgetBuffer`; registering it again (with a new
/// size) returns the same address while it still fits. {0, 0} when no room is left.
FarAddress RegisterBuffer(void* buffer, std::size_t size);
/// Takes the buffer's address away (before the buffer is freed). Unknown buffers are ignored.
void ForgetBuffer(const void* buffer);
/// The memory at `address` and, in `available`, how many bytes of its buffer follow it there;
/// nullptr (and 0) when the address lies in no registered buffer.
std::uint8_t* FarPointer(FarAddress address, std::size_t* available = nullptr);

}  // namespace Drivers
