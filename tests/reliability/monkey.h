// SPDX-License-Identifier: GPL-2.0-or-later
// The monkey: seeded random input for the whole program on the scripted host (keys, the hot keys
// and the dialog keys among them, typed texts, clicks anywhere, drags and waits), each run in a
// child process of its own with the delivered data files, and the invariants checked afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Reliability {

/// A runner script of `events` random events from `seed`, one command a line.
std::vector<std::string> MonkeyScript(std::uint32_t seed, int events);

struct MonkeyOutcome {
    bool failed = false;
    std::string problem;         // what went wrong, for a failed run
    int status = -1;             // the program's exit status
    double virtualSeconds = 0;   // how long the run took on the program's clock
    bool elementsSaved = false;  // the run changed DATEN.DAT (through a save)
    bool compoundsSaved = false; // and FORMEL.DAT
};

/// Runs the program on `script` in a fresh folder with the delivered files, in a child process
/// (a sanitizer report, a crash or a hang of more than `realSeconds` is a failure too), and
/// checks: exit status 0 or 3, no more virtual time than the script and a minute, DATEN.DAT
/// 23,896 bytes with atomic numbers 1..103 in order, FORMEL.DAT a multiple of 69 bytes, and
/// nothing left beside the files the program keeps.
MonkeyOutcome RunMonkey(const std::vector<std::string>& script, int realSeconds);

/// Runs `seeds` seeds from `firstSeed`, up to `parallel` at a time: the seeds that failed, each
/// with its problem, and how the others ended.
struct SeedFailure {
    std::uint32_t seed;
    std::string problem;
};
struct MonkeySummary {
    std::vector<SeedFailure> failures;
    int quit = 0;          // runs the program ended itself (exit status 0)
    int scriptEnded = 0;   // runs that lasted the whole script (exit status 3)
    int elementsSaved = 0;
    int compoundsSaved = 0;
    double virtualSeconds = 0;
};
MonkeySummary RunMonkeySeeds(std::uint32_t firstSeed, int seeds, int events, int parallel, int realSeconds);

/// The shortest part of a failing script that still fails the same way (lines removed while
/// it keeps failing), within `budgetSeconds`.
std::vector<std::string> ShrinkMonkeyScript(std::vector<std::string> script, int realSeconds, int budgetSeconds);

/// The directory of the delivered data files of this build.
std::string DeliveredFolder();

}  // namespace Reliability
