// SPDX-License-Identifier: GPL-2.0-or-later
// The mouse driver's show/hide counter, the video BIOS's display switch, the clock that the idle
// timer reads, and the exit chain.
#include <array>
#include <vector>

#include "emulated_pc.h"
#include "platform/bios.h"
#include "platform/exit_chain.h"
#include "platform/mouse.h"
#include "platform/screen_image.h"
#include "ui/input.h"

namespace {

using PlatformTest::EmulatedPc;

// Runs the platform layer on an emulated PC: a test sets the mouse hardware, machine profile or
// host time, calls the mouse, video, timer or exit functions and checks what they answer. Every
// fixture builds on EmulatedPc; only the ElapsedSeconds test does without it, as it passes both
// clock readings in as arguments. The two exit handlers share namespace variables, through which
// the test sees their order and each handler finds the one it replaced.
class MouseDriver : public EmulatedPc {};

TEST_F(MouseDriver, TwoHidesNeedTwoShows)
{
    Mouse::Reset();
    EXPECT_FALSE(Mouse::PointerVisible());  // a reset leaves the pointer hidden
    Mouse::Show();
    EXPECT_TRUE(Mouse::PointerVisible());
    Mouse::Hide();
    Mouse::Hide();
    EXPECT_FALSE(Mouse::PointerVisible());
    // With a shown pointer counted as 0, the two hides led to -2 and this show only to -1, still
    // hidden; the next one reaches 0.
    Mouse::Show();
    EXPECT_FALSE(Mouse::PointerVisible());
    Mouse::Show();
    EXPECT_TRUE(Mouse::PointerVisible());
    EXPECT_TRUE(Platform::TheMachine().screen.pointerVisible);  // what the host shows
    // Showing a shown pointer counts no higher: one hide hides it.
    Mouse::Show();
    Mouse::Hide();
    EXPECT_FALSE(Mouse::PointerVisible());
    EXPECT_FALSE(Platform::TheMachine().screen.pointerVisible);
}

TEST_F(MouseDriver, PositionStaysOnTheScreenAndButtonsComeAsBits)
{
    Mouse::Reset();
    int x = -1;
    int y = -1;
    std::uint16_t buttons = 0xFFFF;
    Mouse::GetPosition(x, y, buttons);
    EXPECT_EQ(x, 320);  // centred by the reset
    EXPECT_EQ(y, 240);
    EXPECT_EQ(buttons, 0);
    // Both coordinates lie outside the 640x480 screen, and each is pulled to the nearest edge: -5
    // reads as 0 and 1000 as 479.
    Platform::SetMouseHardware(-5, 1000, 1 | 2);
    Mouse::GetPosition(x, y, buttons);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 479);
    EXPECT_EQ(buttons, 3);
    EXPECT_FALSE(MouseButtonDown());  // left and right together are not a left click
    Platform::SetMouseHardware(639, 0, 1);
    EXPECT_TRUE(MouseInRect(600, 0, 639, 10));
    // The pointer is at (639, 0), on the right and top edges of the rectangle before, so edges
    // count as inside. Here the top edge is 1, one row below the pointer.
    EXPECT_FALSE(MouseInRect(600, 1, 639, 10));
}

class Video : public EmulatedPc {};

TEST_F(Video, DisplayOffShowsBlackAndKeepsTheMemory)
{
    int driver = Graph::RegisterBGIdriver(Graph::EgaVgaDriver());
    int mode = Graph::VgaHi;
    Graph::InitGraph(driver, mode, "");
    Graph::SetFillStyle(Graph::SolidFill, 14);
    Graph::Bar(0, 0, 9, 9);
    Bios::DisplayOff();
    Graph::PutPixel(20, 20, 4);  // memory can still be drawn into
    Platform::IndexedImage image;
    Platform::RenderScreen(Platform::TheMachine().screen, image);
    // Only the rendered image is black: all 307,200 pixels read 0 although the bar and the new
    // pixel are in video memory, as the checks after DisplayOn show.
    EXPECT_EQ(std::count(image.pixels.begin(), image.pixels.end(), 0), 640 * 480);
    Bios::DisplayOn();
    Platform::RenderScreen(Platform::TheMachine().screen, image);
    EXPECT_EQ(image.pixels[0], 14);
    EXPECT_EQ(image.pixels[20 * 640 + 20], 4);

    Graph::RestoreCrtMode();
    Platform::RenderScreen(Platform::TheMachine().screen, image);
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 400);  // 25 rows of 8x16 cells
}

TEST_F(Video, TheMachineProfileAnswersTheStartUpChecks)
{
    EXPECT_EQ(Bios::ReadDisplayCombination(), 0x1A);
    EXPECT_NE(Bios::FlagsHighNibbleAfterClear(), 0xF);
    // The profile changes after the first answers were given, so both calls must consult it each
    // time and not keep an earlier result.
    Platform::TheMachine().profile = Platform::MachineProfile{false, false};
    EXPECT_NE(Bios::ReadDisplayCombination(), 0x1A);
    EXPECT_EQ(Bios::FlagsHighNibbleAfterClear(), 0xF);
}

// The elapsed-time rule on two readings of the tick count and the timer chip.
TEST(ElapsedSeconds, FollowsTheClockRule)
{
    struct Case {
        std::uint32_t startTicks;
        std::uint16_t startCount;
        std::uint32_t nowTicks;
        std::uint16_t nowCount;
        double seconds;
    };
    // A tick is 65535 counts and a second 1,193,000. When the count falls, 65535 is added besides
    // the tick difference: 60000 to 100 over one tick gives 65535 + 5635 = 71170 counts, 0.0597 s.
    // When the tick number falls, a day of 1,572,480 ticks is added: 5 + 1572480 - 1572470 = 15.
    constexpr std::array<Case, 6> cases = {{
        {100, 0, 100, 1193, 0.001},
        {100, 0, 118, 0, 0.9887929589270746},           // 18 ticks
        {100, 60000, 101, 100, 0.05965632858340319},    // the counter wrapped within the next tick
        {1572470, 0, 5, 0, 0.8239941324392288},         // across midnight: 15 ticks, not negative
        {0, 0, 32767, 0, 1799.987715842414},            // the longest span the rule holds
        {500, 700, 500, 700, 0.0},
    }};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.startTicks << "/" << c.startCount << " -> " << c.nowTicks << "/" << c.nowCount);
        EXPECT_NEAR(ElapsedSeconds(c.startTicks, c.startCount, c.nowTicks, c.nowCount), c.seconds, 1e-9);
    }
}

class IdleClock : public EmulatedPc {
protected:
    static constexpr std::int64_t Second = 1000000;
    // In seconds, about 0.0549, whereas Second is in microseconds like host.now.
    static constexpr double OneTick = 65535.0 / 1193000.0;
};

TEST_F(IdleClock, IdleSecondsIsTheTrueTimeWithinATickAtAnyTimeOfDay)
{
    struct Case {
        std::int64_t start;  // microseconds since midnight
        std::int64_t span;
    };
    const std::vector<Case> cases = {
        {10 * 3600 * Second, 1000},
        {10 * 3600 * Second, Second / 2},
        {10 * 3600 * Second + 12345, 5 * Second},
        {10 * 3600 * Second, 60 * Second},
        {10 * 3600 * Second, 1799 * Second},
        {(23 * 3600 + 59 * 60 + 30) * Second, 20 * Second},   // the last seconds of the day
        {(23 * 3600 + 59 * 60 + 55) * Second, 10 * Second},   // across midnight
        {24 * 3600 * Second - 10000, 20000},
        {24 * 3600 * Second, 61 * Second},                    // the next day
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start / 1e6 << " s for " << c.span / 1e6 << " s");
        host.now = c.start;
        // The reset takes its starting point from the current host time, so the clock is set
        // before it and moved on after it.
        ResetIdleTimer();
        host.now = c.start + c.span;
        const double seconds = IdleSeconds();
        EXPECT_GE(seconds, c.span / 1e6 - 1e-6);
        // A reading may be up to a tick long but not short: 1 ms may read as up to about 0.056 s.
        // The 1e-6 allows for rounding.
        EXPECT_LE(seconds, c.span / 1e6 + OneTick + 1e-6);
    }
}

TEST_F(IdleClock, WaitMsSleepsItsTimeAndAlsoJustBeforeMidnight)
{
    for (const std::int64_t start : {10 * 3600 * Second, (23 * 3600 + 59 * 60 + 50) * Second}) {
        SCOPED_TRACE(start / 1e6);
        host.now = start;
        WaitMs(500);
        // The test itself does not move the clock here, so the growth of host.now is the wait,
        // which may end up to a tick late but not early.
        EXPECT_GE(host.now - start, Second / 2);
        EXPECT_LE(host.now - start, Second / 2 + static_cast<std::int64_t>(OneTick * 1e6));
        const std::int64_t before = host.now;
        WaitMs(0);
        WaitMs(-5);
        EXPECT_EQ(host.now, before);
    }
}

TEST_F(IdleClock, TheTimerCounterCountsWithinATick)
{
    host.now = 10 * 3600 * Second;
    std::uint32_t ticks = 0;
    std::uint16_t first = 0;
    Bios::ReadCounters(ticks, first);
    host.now += 10000;  // 10 ms: 11,930 counts
    std::uint32_t later = 0;
    std::uint16_t second = 0;
    Bios::ReadCounters(later, second);
    // If the 10 ms cross a tick, second can be smaller than first; the 65535 for the tick makes up
    // for the negative difference.
    const long counts = static_cast<long>(later - ticks) * 65535 + second - first;
    EXPECT_NEAR(counts, 11930, 1);
    EXPECT_LT(second, 65535);
}

class ExitChain : public EmulatedPc {};

std::vector<int> ran;
Platform::ExitHandler firstPrevious = nullptr;
Platform::ExitHandler secondPrevious = nullptr;

// Notes its turn, then makes the handler it replaced current again. Without that second step the
// older handler would not get its turn.
void FirstHandler()
{
    ran.push_back(1);
    Platform::SetExitHandler(firstPrevious);
}

void SecondHandler()
{
    ran.push_back(2);
    Platform::SetExitHandler(secondPrevious);
}

TEST_F(ExitChain, RunsTheNewestHandlerFirstAndEachOnceThenEndsWithTheStatus)
{
    ran.clear();
    firstPrevious = Platform::SetExitHandler(FirstHandler);
    // SetExitHandler returns the handler it replaces, so secondPrevious is FirstHandler.
    // SecondHandler runs first and puts it back, which gives the order 2, 1.
    secondPrevious = Platform::SetExitHandler(SecondHandler);
    try {
        Platform::ExitProgram(7);
        // The emulated program end arrives as a thrown Ended, so this line is reached only if
        // ExitProgram returns.
        ADD_FAILURE() << "ExitProgram came back";
    } catch (const PlatformTest::Ended& ended) {
        EXPECT_EQ(ended.status, 7);
    }
    EXPECT_EQ(ran, (std::vector<int>{2, 1}));
    EXPECT_EQ(Platform::CurrentExitHandler(), nullptr);
}

}  // namespace
