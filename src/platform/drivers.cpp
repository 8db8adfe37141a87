// SPDX-License-Identifier: GPL-2.0-or-later
// The interrupt vector table, register-block calls and the far addresses of program buffers.
#include "platform/drivers.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/session.h"

namespace Drivers {

namespace {

// Buffers get linear addresses in conventional memory above the first 64 KB, each at offset 8
// of a paragraph, so that segment and offset of an address both carry something.
constexpr std::uint32_t FirstLinear = 0x10000;
constexpr std::uint32_t EndLinear = 0xA0000;
constexpr std::uint32_t OffsetInParagraph = 8;
constexpr std::size_t MaxBufferSize = 0x10000 - OffsetInParagraph;

struct RegisteredBuffer {
    std::uint8_t* memory = nullptr;
    std::size_t size = 0;
    std::uint32_t linear = 0;  // address of the first byte
    std::uint32_t span = 0;    // paragraphs taken, in bytes
};

struct DriversState {
    std::array<InterruptHandler, 256> vectors{};
    std::vector<RegisteredBuffer> buffers;  // kept in address order
};

DriversState& State() { return Platform::CurrentSession().Get<DriversState>(); }

std::uint32_t SpanFor(std::size_t size) { return (static_cast<std::uint32_t>(size) + OffsetInParagraph + 15) & ~15u; }

FarAddress AddressOf(const RegisteredBuffer& buffer)
{
    return FarAddress{static_cast<std::uint16_t>(buffer.linear >> 4), static_cast<std::uint16_t>(buffer.linear & 15)};
}

}  // namespace

InterruptHandler GetIntVec(std::uint8_t number) { return State().vectors[number]; }

void SetIntVec(std::uint8_t number, InterruptHandler handler) { State().vectors[number] = handler; }

void Intr(std::uint8_t number, DriverRequest& registers)
{
    const InterruptHandler handler = State().vectors[number];
    if (handler != nullptr) {
        handler(registers);
    }
}

FarAddress RegisterBuffer(void* buffer, std::size_t size)
{
    if (buffer == nullptr || size == 0 || size > MaxBufferSize) {
        return FarAddress{};
    }
    auto& buffers = State().buffers;
    const std::uint32_t span = SpanFor(size);
    const auto known = std::find_if(buffers.begin(), buffers.end(),
                                    [&](const RegisteredBuffer& entry) { return entry.memory == buffer; });
    if (known != buffers.end()) {
        const std::uint32_t paragraphStart = known->linear - OffsetInParagraph;
        const std::uint32_t limit = std::next(known) == buffers.end() ? EndLinear : std::next(known)->linear - OffsetInParagraph;
        if (paragraphStart + span <= limit) {
            known->size = size;
            known->span = span;
            return AddressOf(*known);
        }
        buffers.erase(known);
    }
    // First fit in address order.
    std::uint32_t start = FirstLinear;
    auto place = buffers.begin();
    for (; place != buffers.end(); ++place) {
        const std::uint32_t next = place->linear - OffsetInParagraph;
        if (start + span <= next) {
            break;
        }
        start = next + place->span;
    }
    if (start + span > EndLinear) {
        return FarAddress{};
    }
    const auto inserted = buffers.insert(place, RegisteredBuffer{static_cast<std::uint8_t*>(buffer), size,
                                                                 start + OffsetInParagraph, span});
    return AddressOf(*inserted);
}

void ForgetBuffer(const void* buffer)
{
    std::erase_if(State().buffers, [&](const RegisteredBuffer& entry) { return entry.memory == buffer; });
}

std::uint8_t* FarPointer(FarAddress address, std::size_t* available)
{
    const std::uint32_t linear = (static_cast<std::uint32_t>(address.segment) << 4) + address.offset;
    for (const RegisteredBuffer& entry : State().buffers) {
        if (linear >= entry.linear && linear < entry.linear + entry.size) {
            if (available != nullptr) {
                *available = entry.size - (linear - entry.linear);
            }
            return entry.memory + (linear - entry.linear);
        }
    }
    if (available != nullptr) {
        *available = 0;
    }
    return nullptr;
}

}  // namespace Drivers
