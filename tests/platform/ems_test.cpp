// SPDX-License-Identifier: GPL-2.0-or-later
// Expanded memory: handles and page counts, the LIM error codes, mapping pages into the frame.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/ems.h"

namespace {

// Tests an expanded memory manager that lends out pages by handle and shows them through a fixed
// frame of four physical pages. Calls return a status, 0 for success, and pass results back
// through reference parameters. The manager's state is shared by the whole process, so the fixture
// configures it with 8 pages before each test, which also drops handles left by the one before.
class EmsTest : public ::testing::Test {
protected:
    void SetUp() override { Ems::Configure(true, 8); }
};

TEST_F(EmsTest, ManagerReportsItsFrameVersionAndPages)
{
    EXPECT_TRUE(Ems::Present());
    EXPECT_EQ(Ems::GetStatus(), 0);
    std::uint16_t segment = 0;
    EXPECT_EQ(Ems::GetPageFrame(segment), 0);
    EXPECT_EQ(segment, 0xD000);
    std::uint8_t version = 0;
    EXPECT_EQ(Ems::GetVersion(version), 0);
    EXPECT_EQ(version, 0x40);

    std::uint16_t freePages = 0;
    std::uint16_t totalPages = 0;
    std::uint16_t first = 0;
    std::uint16_t second = 0;
    EXPECT_EQ(Ems::Allocate(3, first), 0);
    EXPECT_EQ(Ems::Allocate(2, second), 0);
    EXPECT_NE(first, second);
    EXPECT_NE(first, 0);  // handle 0 is the system's
    EXPECT_EQ(Ems::GetPageCounts(freePages, totalPages), 0);
    // Of 8 pages, 3 and 2 are taken, which leaves 3; releasing the first handle brings this to 6.
    EXPECT_EQ(freePages, 3);
    EXPECT_EQ(totalPages, 8);
    EXPECT_EQ(Ems::Release(first), 0);
    EXPECT_EQ(Ems::GetPageCounts(freePages, totalPages), 0);
    EXPECT_EQ(freePages, 6);
}

TEST_F(EmsTest, ErrorCodes)
{
    std::uint16_t handle = 0;
    ASSERT_EQ(Ems::Allocate(5, handle), 0);
    std::uint16_t other = 0;
    // With 5 of 8 pages taken, 3 are free. A request for 9 breaks both limits and must report the
    // total, while 4 breaks just the free count.
    EXPECT_EQ(Ems::Allocate(9, other), 0x87);  // more than the manager has
    EXPECT_EQ(Ems::Allocate(4, other), 0x88);  // more than are free
    EXPECT_EQ(Ems::Allocate(0, other), 0x89);
    // Pages count from 0: this handle's 5 logical pages end at 4, and the frame's physical pages
    // end at 3.
    EXPECT_EQ(Ems::MapPage(handle, 5, 0), 0x8A);
    EXPECT_EQ(Ems::MapPage(handle, 0, 4), 0x8B);
    EXPECT_EQ(Ems::MapPage(handle + 1, 0, 0), 0x83);
    EXPECT_EQ(Ems::MapPage(0, 0, 0), 0x83);
    ASSERT_EQ(Ems::Release(handle), 0);
    EXPECT_EQ(Ems::Release(handle), 0x83);
    EXPECT_EQ(Ems::MapPage(handle, 0, 0), 0x83);
}

TEST_F(EmsTest, MappedPagesKeepTheirBytesWhileOthersAreShown)
{
    std::uint16_t handle = 0;
    ASSERT_EQ(Ems::Allocate(3, handle), 0);
    // One pointer serves the whole test, because mapping changes the bytes seen at this address
    // and not the address itself.
    std::uint8_t* frame = Ems::FrameMemory();
    ASSERT_EQ(Ems::MapPage(handle, 0, 0), 0);
    EXPECT_EQ(frame[0], 0);  // a new page is blank
    frame[0] = 0x11;
    frame[Ems::PageSize - 1] = 0x12;
    ASSERT_EQ(Ems::MapPage(handle, 1, 0), 0);
    EXPECT_EQ(frame[0], 0);
    frame[0] = 0x21;
    ASSERT_EQ(Ems::MapPage(handle, 2, 3), 0);  // the last physical page of the frame
    frame[3 * Ems::PageSize + 7] = 0x37;
    ASSERT_EQ(Ems::MapPage(handle, 0, 0), 0);
    EXPECT_EQ(frame[0], 0x11);
    EXPECT_EQ(frame[Ems::PageSize - 1], 0x12);
    // Logical page 2 was written through physical page 3 and has not been unmapped there, so its
    // byte must be visible here without any unmapping first.
    ASSERT_EQ(Ems::MapPage(handle, 2, 1), 0);  // the same logical page, shown elsewhere
    EXPECT_EQ(frame[Ems::PageSize + 7], 0x37);
    ASSERT_EQ(Ems::MapPage(handle, 1, 0), 0);
    EXPECT_EQ(frame[0], 0x21);
}

TEST_F(EmsTest, UnmappedPhysicalPageReadsFFAndItsWritesReachNoPage)
{
    std::uint16_t handle = 0;
    ASSERT_EQ(Ems::Allocate(1, handle), 0);
    std::uint8_t* frame = Ems::FrameMemory();
    EXPECT_EQ(frame[0], 0xFF);
    ASSERT_EQ(Ems::MapPage(handle, 0, 0), 0);
    frame[0] = 0x42;
    ASSERT_EQ(Ems::MapPage(handle, Ems::Unmap, 0), 0);
    EXPECT_EQ(frame[0], 0xFF);
    // Nothing is mapped here now, so 0x99 must not reach the page, which still holds 0x42 when
    // mapped again.
    frame[0] = 0x99;
    ASSERT_EQ(Ems::MapPage(handle, 0, 0), 0);
    EXPECT_EQ(frame[0], 0x42);
    // Releasing the handle unmaps its page: the frame no longer shows its bytes.
    ASSERT_EQ(Ems::Release(handle), 0);
    EXPECT_EQ(frame[0], 0xFF);
}

TEST_F(EmsTest, WithoutAManagerEveryCallFails)
{
    Ems::Configure(false, 8);
    EXPECT_FALSE(Ems::Present());
    std::uint16_t handle = 0;
    std::uint16_t segment = 0;
    std::uint16_t freePages = 0;
    std::uint16_t totalPages = 0;
    std::uint8_t version = 0;
    EXPECT_EQ(Ems::GetStatus(), 0x80);
    EXPECT_EQ(Ems::GetPageFrame(segment), 0x80);
    EXPECT_EQ(Ems::GetPageCounts(freePages, totalPages), 0x80);
    EXPECT_EQ(Ems::Allocate(1, handle), 0x80);
    // Handle 1 was not allocated, so 0x80 instead of 0x83 shows that the absent manager is
    // reported before the handle is checked.
    EXPECT_EQ(Ems::MapPage(1, 0, 0), 0x80);
    EXPECT_EQ(Ems::Release(1), 0x80);
    EXPECT_EQ(Ems::GetVersion(version), 0x80);
}

TEST_F(EmsTest, ConfiguringTheManagerAgainGivesEveryPageBack)
{
    std::uint16_t handle = 0;
    ASSERT_EQ(Ems::Allocate(8, handle), 0);
    Ems::Configure(true, 8);
    std::uint16_t freePages = 0;
    std::uint16_t totalPages = 0;
    ASSERT_EQ(Ems::GetPageCounts(freePages, totalPages), 0);
    // Both counters start at 0 and would match even if unwritten, which is why the call's status
    // is asserted first.
    EXPECT_EQ(freePages, totalPages);
    EXPECT_EQ(Ems::MapPage(handle, 0, 0), 0x83);
}

}  // namespace
