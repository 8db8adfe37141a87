// SPDX-License-Identifier: GPL-2.0-or-later
// The test runner of every test executable: each test starts on a fresh session of its own, so
// the tests pass in any order and any number of times in one process.
#include <gtest/gtest.h>

#include "platform/dos.h"
#include "platform/posix/posix_files.h"
#include "platform/session.h"
#include "platform/settings.h"

namespace {

class FreshSessionPerTest final : public ::testing::EmptyTestEventListener {
    // Called before the fixture is made, so its constructor and SetUp already see the new run.
    // The settings outlive sessions, as the environment outlives a run: each test starts from
    // those of a process started with none set, whatever the test before it chose.
    void OnTestStart(const ::testing::TestInfo&) override
    {
        Platform::TheSettings() = {};
        Platform::NewSession();
    }
    // What the test made is destroyed with its session, not left for the next one to find.
    void OnTestEnd(const ::testing::TestInfo&) override { Platform::NewSession(); }
};

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Tests of the file code alone run without a host: their files are the system's.
    Dos::SetHostlessFileOps(&Posix::TheSystemFiles());
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSessionPerTest);
    return RUN_ALL_TESTS();
}
