// SPDX-License-Identifier: GPL-2.0-or-later
// Software interrupts: the vector table, calls with a register block, far buffer addresses.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/drivers.h"
#include "platform/session.h"

namespace {

// Tests calls to interrupt handlers by vector number, and registered memory buffers that get
// segment:offset addresses and are looked up again. DoublingHandler stores a copy of the incoming
// block in this vector and then alters the caller's block, so what went in and what came out can
// be checked apart. The vector outlives a single test, so the fixture empties it before each one.
std::vector<Drivers::DriverRequest> received;

void DoublingHandler(Drivers::DriverRequest& registers)
{
    // Copy first: after the changes below, the values Intr passed in would be lost.
    received.push_back(registers);
    // The product is an int; the cast keeps its low 16 bits, so 21 gives 42 and 0x8000 would give
    // 0.
    registers.AX = static_cast<std::uint16_t>(registers.AX * 2);
    registers.DI = 0xD1D1;
    registers.Flags = 1;
}

class DriversTest : public ::testing::Test {
protected:
    void SetUp() override { received.clear(); }
};

TEST_F(DriversTest, PrinterVectorsAreEmptyUntilADriverIsInstalled)
{
    EXPECT_EQ(Drivers::GetIntVec(0x7B), nullptr);
    EXPECT_EQ(Drivers::GetIntVec(0x78), nullptr);
    Drivers::SetIntVec(0x7B, DoublingHandler);
    EXPECT_EQ(Drivers::GetIntVec(0x7B), &DoublingHandler);
    EXPECT_EQ(Drivers::GetIntVec(0x78), nullptr);
    Platform::NewSession();  // the next run starts with an empty table again
    EXPECT_EQ(Drivers::GetIntVec(0x7B), nullptr);
}

TEST_F(DriversTest, IntrHandsTheBlockOverAndTakesBackEveryRegister)
{
    Drivers::SetIntVec(0x7B, DoublingHandler);
    Drivers::DriverRequest registers{21, 2, 3, 4, 5, 6, 7, 8, 9, 0};
    Drivers::Intr(0x7B, registers);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], (Drivers::DriverRequest{21, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
    // AX went from 21 to 42, the handler set DI and Flags, and the other seven fields return
    // unchanged.
    EXPECT_EQ(registers, (Drivers::DriverRequest{42, 2, 3, 4, 5, 6, 0xD1D1, 8, 9, 1}));
}

TEST_F(DriversTest, IntrOnAnEmptyVectorLeavesTheBlockAlone)
{
    Drivers::SetIntVec(0x7B, DoublingHandler);
    Drivers::DriverRequest registers{21, 2, 3, 4, 5, 6, 7, 8, 9, 0};
    // The handler sits on 0x7B, so a call that ignored the vector number would fill received and
    // turn AX into 42.
    Drivers::Intr(0x78, registers);
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(registers, (Drivers::DriverRequest{21, 2, 3, 4, 5, 6, 7, 8, 9, 0}));
}

TEST_F(DriversTest, RegisteredBuffersTurnBackIntoTheirMemory)
{
    std::array<std::uint8_t, 100> first{};
    std::array<std::uint8_t, 300> second{};
    const Drivers::FarAddress a = Drivers::RegisterBuffer(first.data(), first.size());
    const Drivers::FarAddress b = Drivers::RegisterBuffer(second.data(), second.size());
    EXPECT_NE(a, b);
    EXPECT_NE(a.segment, 0);
    std::size_t available = 0;
    EXPECT_EQ(Drivers::FarPointer(a, &available), first.data());
    EXPECT_EQ(available, 100u);
    EXPECT_EQ(Drivers::FarPointer(b, &available), second.data());
    EXPECT_EQ(available, 300u);
    // An address inside a buffer, written with another segment:offset split.
    const std::uint32_t linear = (static_cast<std::uint32_t>(b.segment) << 4) + b.offset + 250;
    // One less in the segment and 16 more in the offset name the same byte: 0x12345 becomes
    // 1233:0015, and 0x12330 + 0x15 is 0x12345 again. From byte 250 of 300, 50 remain.
    const Drivers::FarAddress inside{static_cast<std::uint16_t>((linear >> 4) - 1), static_cast<std::uint16_t>((linear & 15) + 16)};
    EXPECT_EQ(Drivers::FarPointer(inside, &available), second.data() + 250);
    EXPECT_EQ(available, 50u);
    // Past the end of a buffer lies no buffer.
    const Drivers::FarAddress past{a.segment, static_cast<std::uint16_t>(a.offset + 100)};
    EXPECT_EQ(Drivers::FarPointer(past, &available), nullptr);
    // The lookup before left 50 here, so 0 shows that a failed lookup writes it too.
    EXPECT_EQ(available, 0u);
    // The same buffer keeps its address; a forgotten one has none.
    EXPECT_EQ(Drivers::RegisterBuffer(first.data(), first.size()), a);
    Drivers::ForgetBuffer(first.data());
    EXPECT_EQ(Drivers::FarPointer(a), nullptr);
    EXPECT_EQ(Drivers::FarPointer(b), second.data());
}

TEST_F(DriversTest, BuffersAreKeptApartAndTheirRoomIsUsedAgain)
{
    std::vector<std::uint8_t> big(0x10000 - 8);
    std::vector<std::uint8_t> tooBig(0x10000);
    EXPECT_EQ(Drivers::RegisterBuffer(tooBig.data(), tooBig.size()), Drivers::FarAddress{});
    // Nine buffers of almost 64 KB fill conventional memory above the first 64 KB.
    std::vector<std::vector<std::uint8_t>> buffers(9, big);
    std::vector<Drivers::FarAddress> addresses;
    for (auto& buffer : buffers) {
        addresses.push_back(Drivers::RegisterBuffer(buffer.data(), buffer.size()));
        EXPECT_NE(addresses.back(), Drivers::FarAddress{});
    }
    std::vector<std::uint8_t> one(1);
    // Each buffer is 8 bytes short of 64 KB, yet those leftovers must not go to even a one-byte
    // buffer.
    EXPECT_EQ(Drivers::RegisterBuffer(one.data(), 1), Drivers::FarAddress{});
    // This opens a hole between two buffers still in use, the one place where the replacement can
    // fit.
    Drivers::ForgetBuffer(buffers[4].data());
    std::vector<std::uint8_t> replacement(big.size());
    EXPECT_EQ(Drivers::RegisterBuffer(replacement.data(), replacement.size()), addresses[4]);  // an exact fit
    EXPECT_EQ(Drivers::RegisterBuffer(one.data(), 1), Drivers::FarAddress{});
    for (std::size_t i = 0; i < buffers.size(); ++i) {
        // Address 4 now leads to the replacement; the other eight must still lead to their own
        // buffers.
        if (i != 4) {
            EXPECT_EQ(Drivers::FarPointer(addresses[i]), buffers[i].data()) << i;
        }
    }
}

}  // namespace
