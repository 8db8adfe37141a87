// SPDX-License-Identifier: GPL-2.0-or-later
// The scenario fixture.
#include "support/scenario.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/script.h"
#include "platform/machine.h"
#include "shell/program.h"
#include "platform/settings.h"

// Gives each test a temporary folder as its current directory, steps the program there by
// milliseconds, feeds it keys and mouse states and reads back its screen. Launch builds the host.
// Input goes into the platform's shared machine state, and the program can act on it only while
// Wait runs the host, so a test must wait between an input and the check of its effect. TearDown
// stops the program, goes back to the previous directory and resets the settings.
void Scenario::SetUp()
{
    previous_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "qx-scenario-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    std::filesystem::current_path(folder_);
    Platform::TheSettings().printer = (folder_ / "PRN.TXT").string();
}

// The host goes first, so the program no longer runs when its folder disappears; the process then
// leaves the folder before it is deleted.
void Scenario::TearDown()
{
    if (host_) {
        host_->Stop();
        host_.reset();
    }
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    // A test may have made the folder read-only, which would keep its entries from being removed.
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(folder_, ignored);
    Platform::TheSettings() = {};
}

bool Scenario::CopyDelivered(const std::string& name)
{
    const std::filesystem::path source = std::filesystem::path(QX_BINARY_DIR) / "data" / name;
    if (!std::filesystem::exists(source)) {
        return false;
    }
    std::filesystem::copy_file(source, folder_ / name, std::filesystem::copy_options::overwrite_existing);
    // The copy can inherit a read-only mode from its source; `add` grants the owner access and
    // leaves the other bits alone.
    std::filesystem::permissions(folder_ / name, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    return true;
}

void Scenario::WriteFile(const std::string& name, const std::string& bytes)
{
    // Binary mode keeps line ends and code page bytes exactly as given; an existing file is
    // replaced.
    std::ofstream out(folder_ / name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string Scenario::ReadFile(const std::string& name) const
{
    // A file that cannot be opened reads as an empty string, just like an empty file.
    std::ifstream in(folder_ / name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void Scenario::Launch(std::int64_t ms)
{
    // A test may start the program more than once; each start is a run of its own.
    host_.reset();
    Platform::NewSession();
    Platform::TheMachine().profile = profile_;
    // The optional tells "no time chosen" from 0, which is midnight.
    host_ = startMicros_ ? std::make_unique<Headless::SteppedHost>(*startMicros_) : std::make_unique<Headless::SteppedHost>();
    host_->Start(RunProgram);
    host_->Run(ms);
}

void Scenario::Start()
{
    // A file the test wrote before Start is kept. The result of the copy is not checked, so a file
    // the build lacks is simply absent.
    for (const char* name : {"DATEN.DAT", "FORMEL.DAT", "LEXIKON.TXT", "HANDBUCH.DOC"}) {
        if (!std::filesystem::exists(folder_ / name)) {
            CopyDelivered(name);
        }
    }
    Launch(100);
    Type(" ");
    Wait(300);
}

void Scenario::Type(const std::string& utf8)
{
    std::size_t position = 0;
    while (position < utf8.size()) {
        // Decoding also moves `position` past the character. One without a code page 437
        // equivalent is typed as '?'.
        const int code = Cp437::FromCodePoint(Cp437::DecodeUtf8(utf8, position));
        Platform::PushKey(static_cast<std::uint8_t>(code < 0 ? '?' : code));
        Wait(20);
    }
    Wait(50);
}

void Scenario::Key(const std::string& name)
{
    int code = 0;
    int scan = 0;
    // An unknown name fails the test but leaves only this method; the test body runs on.
    ASSERT_TRUE(Headless::KeyFromName(name, code, scan)) << name;
    if (scan != 0) {
        Platform::PushExtendedKey(static_cast<std::uint8_t>(scan));
    } else {
        Platform::PushKey(static_cast<std::uint8_t>(code));
    }
    Wait(50);
}

void Scenario::Move(int x, int y)
{
    const auto& machine = Platform::TheMachine();
    // The buttons keep their state, so Down, Move, Up makes a drag.
    Platform::SetMouseHardware(x, y, machine.mouseButtons);
}

void Scenario::Down()
{
    const auto& machine = Platform::TheMachine();
    Platform::SetMouseHardware(machine.mouseX, machine.mouseY, machine.mouseButtons | 1);
}

void Scenario::Up()
{
    const auto& machine = Platform::TheMachine();
    // Only bit 0 is cleared: buttons 3 become 2.
    Platform::SetMouseHardware(machine.mouseX, machine.mouseY, machine.mouseButtons & ~1);
}

void Scenario::Click(int x, int y)
{
    Move(x, y);
    Down();
    // Without this wait the program would never run while the button is down.
    Wait(100);
    Up();
    Wait(100);
}

void Scenario::Wait(std::int64_t ms)
{
    if (host_) {
        host_->Run(ms);
    }
}

int Scenario::Pixel(int x, int y) const
{
    if (x < 0 || x >= Platform::Screen::Width || y < 0 || y >= Platform::Screen::Height) {
        return -1;
    }
    return Platform::TheMachine().screen.pixels[static_cast<std::size_t>(y * Platform::Screen::Width + x)];
}

std::string Scenario::Read(int x, int y, int count) const { return Headless::ReadText(x, y, count); }

std::string Scenario::Row(int row) const
{
    std::string text = Headless::TextRow(row);
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

Region Scenario::Capture(int x1, int y1, int x2, int y2) const
{
    Region region{x1, y1, x2, y2, {}};
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            // Points are stored row by row, both corners included; one off the screen has Pixel's
            // -1 stored as 255.
            region.pixels.push_back(static_cast<std::uint8_t>(Pixel(x, y)));
        }
    }
    return region;
}

bool Scenario::DisplayOn() const { return Platform::TheMachine().screen.displayOn; }

bool Scenario::GraphicsMode() const { return Platform::TheMachine().screen.mode == Platform::VideoMode::Graphics; }

std::string Differences(const Region& a, const Region& b)
{
    if (a.x1 != b.x1 || a.y1 != b.y1 || a.x2 != b.x2 || a.y2 != b.y2 || a.pixels.size() != b.pixels.size()) {
        return "different areas";
    }
    const int width = a.x2 - a.x1 + 1;
    int count = 0;
    std::string first;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        if (a.pixels[i] != b.pixels[i]) {
            if (count++ == 0) {
                // The index is turned back into screen coordinates: in an area 31 wide from
                // (10,20), index 65 is column 3 of row 2, so (13,22).
                first = " first at (" + std::to_string(a.x1 + static_cast<int>(i) % width) + "," +
                        std::to_string(a.y1 + static_cast<int>(i) / width) + "): " + std::to_string(a.pixels[i]) + " vs " +
                        std::to_string(b.pixels[i]);
            }
        }
    }
    return std::to_string(count) + " pixels differ" + first;
}

// GoogleTest calls this to print a Region in a failure message; the corners stand in for a long
// dump of pixels.
void PrintTo(const Region& region, std::ostream* out)
{
    *out << "region (" << region.x1 << "," << region.y1 << ")-(" << region.x2 << "," << region.y2 << ")";
}
