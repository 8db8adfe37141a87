// SPDX-License-Identifier: GPL-2.0-or-later
// The printer driver interface: opens, row lengths and addresses, the shared request block and
// the commands skipped without a driver.
#include "hardcopy_fixture.h"

namespace {

using namespace HardcopyTest;

// Checks what reaches the raster and vector printer drivers by reading back the register blocks
// logged by handlers on interrupts 7Bh and 78h. The inherited SetUp empties both logs and installs
// the recording handlers before each test; a test then chooses openAnswer, opens a driver and
// issues commands. A handler logs its copy before it writes an answer, so an entry shows what was
// sent, not what came back. Tests that send rows open a page store first.
class DriverInterfaceTest : public Fixture {};

TEST_F(DriverInterfaceTest, RasterOpenPassesItsParametersAndReadsTheAnswer)
{
    struct Case {
        std::uint16_t answer;
        std::int16_t result;
    };
    // Only 1 is accepted among these. 0x8001 is the open command itself, so the last case matches
    // a driver that returns with AX untouched, and it counts as a refusal.
    constexpr Case cases[] = {{1, 0}, {0, -3}, {0x8001, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "answer " << c.answer);
        rasterLog = DriverLog{};
        rasterLog.openAnswer = c.answer;
        EXPECT_EQ(RasterOpenDriver(0x1111, 0x2222, 0x3333), c.result);
        ASSERT_EQ(rasterLog.calls.size(), 1u);
        const DriverRequest& call = rasterLog.calls[0];
        EXPECT_EQ(call.AX, 0x8001);
        EXPECT_EQ(call.BX, 0x1111);
        EXPECT_EQ(call.CX, 0x2222);
        EXPECT_EQ(call.DX, 0x3333);
    }
}

TEST_F(DriverInterfaceTest, RasterOpenWithoutADriverCallsNothingAndLaterCommandsAreSkipped)
{
    Drivers::SetIntVec(0x7B, nullptr);
    EXPECT_EQ(RasterOpenDriver(1, 2, 3), -2);
    Drivers::SetIntVec(0x7B, RecordingRasterDriver);  // loaded too late: the open kept zero
    RasterEndPage();
    RasterAbort();
    EXPECT_TRUE(rasterLog.calls.empty());
}

TEST_F(DriverInterfaceTest, RefusedOpenStillLetsLaterCommandsThrough)
{
    rasterLog.openAnswer = 0;
    EXPECT_EQ(RasterOpenDriver(1, 2, 3), -3);
    RasterEndPage();
    EXPECT_EQ(rasterLog.Commands(), (std::vector<std::uint16_t>{0x8001, 0x8002}));

    // The vector side accepts with 0 where the raster side accepts with 1, so 5 is a refusal here.
    // Unlike the -2 of an absent driver, -3 does not block later commands.
    vectorLog.openAnswer = 5;
    EXPECT_EQ(VectorOpenDriver(9, 0, 0), -3);
    VectorMove(1, 2);
    EXPECT_EQ(vectorLog.Commands(), (std::vector<std::uint16_t>{1, 3}));  // no command 8, no pen
}

TEST_F(DriverInterfaceTest, AcceptedVectorOpenResetsAndSelectsPenOne)
{
    vectorLog.openAnswer = 0;
    EXPECT_EQ(VectorOpenDriver(0x0042, 0x7777, 0x8888), 0);
    ASSERT_EQ(vectorLog.Commands(), (std::vector<std::uint16_t>{1, 8, 5}));
    EXPECT_EQ(vectorLog.calls[0].BX, 0x0042);
    EXPECT_EQ(vectorLog.calls[2].BX, 1);
}

TEST_F(DriverInterfaceTest, NoHandlerOnTheVectorInterruptGivesMinusTwoAndNoPenOrResetCommand)
{
    Drivers::SetIntVec(0x78, nullptr);
    HardcopyInit();
    EXPECT_EQ(HardcopyOps().HardcopyOpenDriver(1, 2, 3), -2);
    // With a working handler back in place, an empty log proves that the failed open silences the
    // commands, not the state of the vector when they are issued.
    Drivers::SetIntVec(0x78, RecordingVectorDriver);
    HardcopySetColour(4);
    HardcopyOps().HardcopyLine(0, 0, 10, 10);
    HardcopyOps().HardcopyClose();
    EXPECT_TRUE(vectorLog.calls.empty());
}

TEST_F(DriverInterfaceTest, RowLengthLeavesOutTrailingBlankBytes)
{
    struct Case {
        std::array<std::uint8_t, 6> row;
        std::uint16_t length;
    };
    // Only zeros after the last non-zero byte are dropped: in the third row the two leading zeros
    // still count, so the length is 3.
    constexpr Case cases[] = {
        {{0, 0, 0, 0, 0, 0}, 0},
        {{0x01, 0, 0, 0, 0, 0}, 1},
        {{0, 0, 0x80, 0, 0, 0}, 3},
        {{0, 0, 0, 0, 0, 0x01}, 6},
        {{0xFF, 0, 0, 0, 0x10, 0}, 5},
    };
    OpenStore(6, 1, 0);
    rasterLog.openAnswer = 1;
    ASSERT_EQ(RasterOpenDriver(0, 0, 0), 0);
    // With the open call removed, back() in the first round can only be the row command, so a
    // fully blank row must still be sent, with length 0.
    rasterLog.calls.clear();
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        for (int index = 0; index < 6; ++index) {
            PageWriteByte(row, index, c.row[static_cast<std::size_t>(index)]);
        }
        RasterSendRow(row, static_cast<std::uint16_t>(40 + row));
        const DriverRequest& call = rasterLog.calls.back();
        EXPECT_EQ(call.AX, c.length);
        EXPECT_EQ(call.DX, 40 + row);
        EXPECT_EQ(rasterLog.rowBytes.back(), std::vector<std::uint8_t>(c.row.begin(), c.row.begin() + c.length));
        ++row;
    }
}

TEST_F(DriverInterfaceTest, RowTravelsAsOffsetInBxAndSegmentInCx)
{
    OpenStore(6, 1, 0);
    rasterLog.openAnswer = 1;
    ASSERT_EQ(RasterOpenDriver(0, 0, 0), 0);
    RasterSendRow(0, 1);
    const DriverRequest& call = rasterLog.calls.back();
    EXPECT_EQ(Drivers::FarPointer(Drivers::FarAddress{call.CX, call.BX}), ThePageStore().RowBuffer.data());
    // If both halves were equal, swapping segment and offset would go unnoticed by the check
    // above.
    EXPECT_NE(call.BX, call.CX);
}

TEST_F(DriverInterfaceTest, OneRequestBlockCarriesWhatTheDriverLeftInIt)
{
    // This driver leaves marks in the registers no command names.
    Drivers::SetIntVec(0x78, [](DriverRequest& registers) {
        // Logged before the marks are set, so the first entry still shows zeros and the marks
        // first appear in the second.
        vectorLog.calls.push_back(registers);
        registers.SI = 0x5151;
        registers.ES = 0xE5E5;
        if (registers.AX == VectorCommand::Open) {
            registers.AX = 0;
            registers.BX = 0xBBBB;
        }
    });
    EXPECT_EQ(VectorOpenDriver(7, 0, 0), 0);
    VectorClose();
    ASSERT_EQ(vectorLog.calls.size(), 4u);  // open, 8, pen, close
    EXPECT_EQ(vectorLog.calls[0], (DriverRequest{1, 7, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Command 8 replaces only AX; BX still holds the 0xBBBB from the answer to the open.
    EXPECT_EQ(vectorLog.calls[1], (DriverRequest{8, 0xBBBB, 0, 0, 0, 0x5151, 0, 0, 0xE5E5, 0}));
    EXPECT_EQ(vectorLog.calls[3].BX, 1);  // left from the pen command
    EXPECT_EQ(TheDriverInterface().Request.SI, 0x5151);
}

}  // namespace
