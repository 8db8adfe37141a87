// SPDX-License-Identifier: GPL-2.0-or-later
// Whole-program scenario tests: the real program on the stepped host, in a fresh working folder,
// driven step by step like a user would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/stepped_host.h"
#include "platform/machine.h"

/// A rectangle of the screen as it was at one moment.
struct Region {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::vector<std::uint8_t> pixels;
    bool operator==(const Region&) const = default;
};

/// Where two captures differ: the count of pixels and the first one, for failure messages.
std::string Differences(const Region& a, const Region& b);
void PrintTo(const Region& region, std::ostream* out);

class Scenario : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// The working folder of this test (the program's current directory while it runs).
    const std::filesystem::path& Folder() const { return folder_; }
    /// Copies a delivered data file (DATEN.DAT, FORMEL.DAT, LEXIKON.TXT, HANDBUCH.DOC) into the
    /// folder; false when the build has not made it.
    bool CopyDelivered(const std::string& name);
    /// Writes a file into the folder.
    void WriteFile(const std::string& name, const std::string& bytes);
    std::string ReadFile(const std::string& name) const;

    /// Starts the program and runs it to the main screen (the information screen ended by a key),
    /// with the delivered data files in the folder where the test has not written its own.
    void Start();
    /// Starts the program afresh (a new session) and lets it run `ms` without ending the
    /// information screen.
    void Launch(std::int64_t ms = 100);
    /// Before `Start`/`Launch`: the machine the program finds (the host can play an unfit one).
    void PlayMachine(const Platform::MachineProfile& profile) { profile_ = profile; }
    /// Before `Start`/`Launch`: the time of day the clock shows at the start, in microseconds
    /// since midnight.
    void StartClockAt(std::int64_t microsSinceMidnight) { startMicros_ = microsSinceMidnight; }

    void Type(const std::string& utf8);          // each character a key press, then 50 ms
    void Key(const std::string& name);           // a named key (Enter, Esc, Up, F1 ...), then 50 ms
    void Move(int x, int y);
    void Down();
    void Up();
    void Click(int x, int y);                    // move, press, 100 ms, release, 100 ms
    void Wait(std::int64_t ms);
    /// The window's close button pressed; `CloseRequestPending` while the program has not taken it.
    void CloseWindow() { host_->CloseWindow(); }
    bool CloseRequestPending() const { return host_->CloseRequested(); }

    int Pixel(int x, int y) const;
    std::string Read(int x, int y, int count) const;  // 8x8 text, as the runner's `read`
    std::string Row(int row) const;                   // text mode row 1..25, trailing blanks cut
    Region Capture(int x1, int y1, int x2, int y2) const;
    bool Running() const { return host_ && host_->Running(); }
    int ExitStatus() const { return host_ ? host_->ExitStatus() : -1; }
    bool DisplayOn() const;
    bool GraphicsMode() const;

    std::unique_ptr<Headless::SteppedHost> host_;

private:
    Platform::MachineProfile profile_;
    std::optional<std::int64_t> startMicros_;
    std::filesystem::path folder_;
    std::filesystem::path previous_;
};
