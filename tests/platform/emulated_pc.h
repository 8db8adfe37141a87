// SPDX-License-Identifier: GPL-2.0-or-later
// A fresh emulated PC for each test, on a host whose clock the test sets by hand.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graph.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/posix/posix_host.h"

namespace PlatformTest {

/// What `ManualHost::Terminate` throws: the program ended with `status`.
struct Ended {
    int status;
};

/// No input arrives by itself; waiting moves the clock on by the time waited.
class ManualHost final : public Posix::PosixHost {
public:
    std::int64_t now = 10LL * 3600 * 1000000;  // 10:00 in the morning

    std::int64_t NowMicros() override { return now; }
    void PumpInput() override {}
    void WaitForInput(std::int64_t maxMicros) override { now += std::max<std::int64_t>(maxMicros, 0); }
    void ScreenChanged(const Platform::Screen&) override {}
    [[noreturn]] void Terminate(int status) override { throw Ended{status}; }
    void FileSaved(std::string_view path) override { saved.emplace_back(path); }

    std::vector<std::string> saved;  // every file a save reported, in order
};

class EmulatedPc : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::InstallHost(&host);
    }
    void TearDown() override { Platform::InstallHost(nullptr); }

    ManualHost host;
};

/// In 640x480 graphics with the built-in driver, as the program starts it.
class GraphicsPc : public EmulatedPc {
protected:
    void SetUp() override
    {
        EmulatedPc::SetUp();
        ASSERT_EQ(Graph::RegisterBGIdriver(Graph::EgaVgaDriver()), Graph::Vga);
        int driver = Graph::Vga;
        int mode = Graph::VgaHi;
        Graph::InitGraph(driver, mode, "");
        ASSERT_EQ(Graph::GraphResult(), Graph::GrOk);
    }

    /// The pixels of a rectangle, one text line per row: '.' for colour 0, else the hex digit.
    static std::string Picture(int x1, int y1, int x2, int y2)
    {
        std::string text;
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x) {
                const int colour = Graph::GetPixel(x, y);
                text += colour == 0 ? '.' : "0123456789ABCDEF"[colour];
            }
            text += '\n';
        }
        return text;
    }

    /// What `Picture` gives for an area of colour 0.
    static std::string Blank(int width, int height)
    {
        std::string text;
        for (int row = 0; row < height; ++row) {
            text += std::string(static_cast<std::size_t>(width), '.') + '\n';
        }
        return text;
    }

    /// Paints a picture given as `Picture` writes it, top-left at (x, y).
    static void Paint(int x, int y, const std::string& picture)
    {
        int column = 0;
        int row = 0;
        for (const char ch : picture) {
            if (ch == '\n') {
                column = 0;
                ++row;
                continue;
            }
            const int colour = ch == '.' ? 0 : (ch <= '9' ? ch - '0' : ch - 'A' + 10);
            Graph::PutPixel(x + column, y + row, colour);
            ++column;
        }
    }

    static int CountPixels(int colour)
    {
        const auto& pixels = Platform::TheMachine().screen.pixels;
        return static_cast<int>(std::count(pixels.begin(), pixels.end(), static_cast<std::uint8_t>(colour)));
    }
};

}  // namespace PlatformTest
