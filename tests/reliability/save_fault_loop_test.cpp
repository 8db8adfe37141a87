// SPDX-License-Identifier: GPL-2.0-or-later
// Fault loops over the two saves: every file operation k = 1..N of a save fails once, and fails
// with every operation after it, with each errno a disk can give, a short write and an
// interruption. Whatever happens, the old file stays byte for byte or the new one is complete,
// no temporary file outlives the next save, the code shown is the one of the failed step, the
// data in memory is untouched, and the next save works.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "reliability/fault_ops.h"
#include "reliability/save_support.h"
#include "ui/status_line.h"

namespace Reliability {
namespace {

class SaveFaultLoop : public WorkingFolder, public ::testing::WithParamInterface<SaveKind> {
protected:
    void SetUp() override
    {
        WorkingFolder::SetUp();
        if (GetParam() == SaveKind::Compounds) {
            oldBytes_ = Bytes(CompoundRecords(12, 1));
            newRecords_ = CompoundRecords(12, 2);
            newBytes_ = Bytes(newRecords_);
        } else {
            oldBytes_ = Bytes(ElementRecords(1));
            newTable_ = ElementRecords(2);
            newBytes_ = Bytes(newTable_);
        }
    }

    // The new content in memory, the old one on the disk.
    void Prepare()
    {
        if (GetParam() == SaveKind::Compounds) {
            SetList(newRecords_);
        } else {
            SetTable(newTable_);
        }
        PrepareOldFile(GetParam(), oldBytes_);
    }

    std::string Memory() const { return GetParam() == SaveKind::Compounds ? ListBytes() : TableBytes(); }

    std::string oldBytes_;
    std::string newBytes_;
    std::vector<ElementRecord> newTable_;
    std::vector<CompoundRecord> newRecords_;
};

// What a save must report when operation k (named `operation`) meets `fault`; `renameAt` is the
// operation that puts the new file in place. After it the save has happened.
int Expected(const Fault& fault, bool persistent, int k, const std::string& operation, int renameAt, int createAt)
{
    if (k > renameAt || fault.kind == FaultKind::ShortWrite) {
        return 0;  // short writes are continued, whether one or all of them come back short
    }
    // A folder that refuses the new file once: the file is rewritten in place.
    if (k == createAt && !persistent && fault.kind == FaultKind::Error && (fault.error == EACCES || fault.error == EPERM)) {
        return 0;
    }
    if (fault.kind == FaultKind::Interrupt) {
        // An interrupted open or write is tried again; an endless run of them gives up.
        return !persistent && (operation == "open" || operation == "write") ? 0 : 101;
    }
    return ExpectedCode(fault.error);
}

TEST_P(SaveFaultLoop, EveryOperationFailedOnceOrForGoodLosesNothing)
{
    // A clean save: how many operations, and which one is the rename.
    Prepare();
    FaultOps counting;
    counting.SkipSync(true);
    ASSERT_EQ(RunSave(GetParam(), &counting), 0);
    const std::vector<std::string> log = counting.Log();
    const auto rename = std::find(log.begin(), log.end(), "rename");
    ASSERT_NE(rename, log.end());
    const int renameAt = static_cast<int>(rename - log.begin()) + 1;
    // The first open of a save creates the new file beside the old one.
    const int createAt = static_cast<int>(std::find(log.begin(), log.end(), "open") - log.begin()) + 1;
    const int operations = static_cast<int>(log.size());

    int runs = 0;
    std::vector<std::string> bad;
    for (const Fault& fault : AllFaults()) {
        for (const bool persistent : {false, true}) {
            for (int k = 1; k <= operations; ++k) {
                const std::string what = std::string(fault.name) + (persistent ? " from" : " at") + " operation " +
                                         std::to_string(k) + " (" + log[static_cast<std::size_t>(k - 1)] + ")";
                Prepare();
                const std::string before = Memory();
                FaultOps ops;
                ops.SkipSync(true);
                ops.Arm(k, fault, persistent);
                const int code = RunSave(GetParam(), &ops);
                const int expected = Expected(fault, persistent, k, log[static_cast<std::size_t>(k - 1)], renameAt, createAt);
                ++runs;
                auto complain = [&](const std::string& problem) { bad.push_back(what + ": " + problem); };
                if (ops.RanAway()) {
                    complain("the save did not end: " + std::to_string(ops.Operations()) + " operations");
                }
                if (code != expected) {
                    complain("code " + std::to_string(code) + ", not " + std::to_string(expected));
                }
                const std::string now = ReadBytes(SavedFile(GetParam()));
                if (now != (code == 0 ? newBytes_ : oldBytes_)) {
                    complain(code == 0 ? "the new file is not the new content" : "the old file changed");
                }
                if (!persistent && !Temporaries().empty()) {
                    complain("a temporary file is left: " + Temporaries().front());
                }
                if (Memory() != before) {
                    complain("the data in memory changed");
                }
                // The fault gone, the next save works and sweeps up what a failed removal left.
                if (RunSave(GetParam(), nullptr) != 0 || ReadBytes(SavedFile(GetParam())) != newBytes_) {
                    complain("the next save failed");
                }
                if (!Temporaries().empty()) {
                    complain("a temporary file outlives the next save: " + Temporaries().front());
                }
                struct stat info {};
                if (stat(SavedFile(GetParam()).c_str(), &info) != 0 || (info.st_mode & 07777) != 0664) {
                    complain("the file lost its mode");
                }
            }
        }
    }
    std::cout << "[ figures  ] " << Name(GetParam()) << ": " << operations << " operations, " << runs
              << " faulted runs, " << bad.size() << " bad\n";
    EXPECT_EQ(runs, static_cast<int>(AllFaults().size()) * 2 * operations);
    for (std::size_t i = 0; i < std::min<std::size_t>(bad.size(), 20); ++i) {
        ADD_FAILURE() << bad[i];
    }
}

INSTANTIATE_TEST_SUITE_P(BothSaves, SaveFaultLoop,
                         ::testing::Values(SaveKind::Elements, SaveKind::ElementsThroughLink, SaveKind::Compounds),
                         [](const ::testing::TestParamInfo<SaveKind>& param) {
                             switch (param.param) {
                             case SaveKind::Elements: return "Elements";
                             case SaveKind::ElementsThroughLink: return "ElementsThroughLink";
                             case SaveKind::Compounds: return "Compounds";
                             }
                             return "Unknown";
                         });

}  // namespace
}  // namespace Reliability
