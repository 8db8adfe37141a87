// SPDX-License-Identifier: GPL-2.0-or-later
// The monkey test: seeded random input across the whole program. ./test runs 20 seeds of 2,000
// events in both builds; the big run is the same test with more seeds (docs/RELIABILITY.md):
//
//   QX_MONKEY_SEEDS=100 build-asan/qx_tests_reliability --gtest_filter='Monkey.*'
//
// Settings: QX_MONKEY_SEEDS (20), QX_MONKEY_EVENTS (2000), QX_MONKEY_FIRST_SEED (1),
// QX_MONKEY_JOBS (half the processors), QX_MONKEY_SHRINK (seconds to shrink a failing script, 300).
// A failing seed is shrunk and its script written beside the temporary files, ready for
// qx-atomik-headless --script, to become a scenario test.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "reliability/monkey.h"

namespace Reliability {
namespace {

int Setting(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

TEST(Monkey, RandomInputAcrossTheProgramBreaksNothing)
{
    if (!std::filesystem::exists(std::filesystem::path(DeliveredFolder()) / "DATEN.DAT")) {
        GTEST_SKIP() << "the build has not made the delivered files";
    }
    const int seeds = Setting("QX_MONKEY_SEEDS", 20);
    const int events = Setting("QX_MONKEY_EVENTS", 2000);
    const auto firstSeed = static_cast<std::uint32_t>(Setting("QX_MONKEY_FIRST_SEED", 1));
    const int jobs = Setting("QX_MONKEY_JOBS", std::max(1, static_cast<int>(std::thread::hardware_concurrency()) / 2));
    const int shrinkSeconds = Setting("QX_MONKEY_SHRINK", 300);
    constexpr int RealSecondsPerRun = 600;

    const auto started = std::chrono::steady_clock::now();
    const MonkeySummary summary = RunMonkeySeeds(firstSeed, seeds, events, jobs, RealSecondsPerRun);
    const std::vector<SeedFailure>& failures = summary.failures;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "[ figures  ] monkey: " << seeds << " seeds x " << events << " events from seed " << firstSeed << " in "
              << seconds << " s with " << jobs << " at a time: " << summary.scriptEnded << " ran the whole script, "
              << summary.quit << " quit, " << summary.elementsSaved << " saved DATEN.DAT, " << summary.compoundsSaved
              << " saved FORMEL.DAT, " << summary.virtualSeconds << " s of virtual time, " << failures.size() << " failures\n";

    for (std::size_t i = 0; i < failures.size() && i < 3; ++i) {
        const SeedFailure& failure = failures[i];
        std::vector<std::string> script = MonkeyScript(failure.seed, events);
        if (shrinkSeconds > 0) {
            script = ShrinkMonkeyScript(script, RealSecondsPerRun, shrinkSeconds);
        }
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("qx-monkey-seed-" + std::to_string(failure.seed) + ".txt");
        std::ofstream out(path);
        for (const std::string& line : script) {
            out << line << "\n";
        }
        ADD_FAILURE() << "seed " << failure.seed << ": " << failure.problem << "\nscript of " << script.size()
                      << " lines (shrunk) in " << path.string();
    }
}

}  // namespace
}  // namespace Reliability
