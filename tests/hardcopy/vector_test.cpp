// SPDX-License-Identifier: GPL-2.0-or-later
// The vector back-end: turning, flipping and clamping, the dash table and the dashed walk.
#include "hardcopy_fixture.h"

namespace {

using namespace HardcopyTest;

struct Sent {
    std::uint16_t command;
    std::uint16_t x;
    std::uint16_t y;

    friend bool operator==(const Sent&, const Sent&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Sent& sent)
    {
        return out << "{" << sent.command << ", " << sent.x << ", " << sent.y << "}";
    }
};

// The moves and draws the plotter received (commands 3 and 4 with BX, CX), the pens as {5, pen, 0}.
std::vector<Sent> PenTrack()
{
    std::vector<Sent> track;
    for (const DriverRequest& call : vectorLog.calls) {
        if (call.AX == VectorCommand::Move || call.AX == VectorCommand::Draw) {
            track.push_back({call.AX, call.BX, call.CX});
        } else if (call.AX == VectorCommand::SelectPen) {
            track.push_back({call.AX, call.BX, 0});
        }
    }
    return track;
}

class VectorTest : public Fixture {
protected:
    void OpenPlotter(int width, int height)
    {
        HardcopyInit();
        Hardcopy().PageWidth = width;
        Hardcopy().PageHeight = height;
        vectorLog.openAnswer = 0;
        ASSERT_EQ(HardcopyOps().HardcopyOpenDriver(0, 0, 0), DriverAccepted);
        Hardcopy().Open = true;
        vectorLog.calls.clear();
    }
};

constexpr std::uint16_t M = VectorCommand::Move;
constexpr std::uint16_t D = VectorCommand::Draw;

TEST_F(VectorTest, PositionsAreTurnedFlippedAndClamped)
{
    struct Case {
        bool rotated;
        std::int16_t x;
        std::int16_t y;
        Sent sent;
    };
    // A page 500 dots wide and 1000 high.
    constexpr Case cases[] = {
        {false, 10, -5, {M, 10, 1000}},
        {false, -3, 2000, {M, 0, 0}},
        {false, 7, 250, {M, 7, 750}},
        {false, 0, 1000, {M, 0, 0}},
        {false, 0, 0, {M, 0, 1000}},
        {true, 100, 20, {M, 479, 400}},   // column 499 - 20, row 100 flipped in the width
        {true, 600, 20, {M, 479, 0}},
        {true, -1, 600, {M, 0, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.rotated ? "rotated " : "") << c.x << ", " << c.y);
        OpenPlotter(500, 1000);
        Hardcopy().Rotated = c.rotated;
        HardcopyOps().HardcopyMoveTo(c.x, c.y);
        EXPECT_EQ(PenTrack(), std::vector<Sent>{c.sent});
    }
}

TEST_F(VectorTest, SolidLinesAndDotsAreMovesAndDraws)
{
    OpenPlotter(500, 1000);
    HardcopyOpsTable& ops = HardcopyOps();
    ops.HardcopyLine(1, 2, 30, 40);
    ops.HardcopyLineTo(50, 60);
    ops.HardcopyPutPixel(5, 100, 3);
    HardcopySetColour(2);
    EXPECT_EQ(PenTrack(), (std::vector<Sent>{
                              {M, 1, 998}, {D, 30, 960}, {D, 50, 940},
                              {5, 3, 0}, {M, 5, 900}, {D, 6, 900},
                              {5, 2, 0},
                          }));
    EXPECT_EQ(Hardcopy().Colour, 2);
    EXPECT_EQ(Hardcopy().CurrentX, 6);
}

TEST_F(VectorTest, DashTableScalesTheBasesToThePageHeight)
{
    struct Case {
        int height;
        std::uint16_t style;
        std::array<std::uint16_t, 6> table;
    };
    constexpr Case cases[] = {
        {12800, 1, {50, 100, 150, 200, 200, 200}},
        {6400, 3, {50, 100, 150, 200, 250, 300}},
        {128, 1, {1, 1, 2, 2, 2, 2}},     // 0.5 and 1.5 round away from zero
        {128, 2, {0, 1, 2, 3, 3, 3}},
        {128, 4, {1, 5, 5, 6, 9, 9}},
        {1000, 0, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "height " << c.height << " style " << c.style);
        OpenPlotter(100, c.height);
        HardcopyOps().HardcopySetLineStyle(c.style, 0xABCD, 2);
        EXPECT_EQ(Hardcopy().DashTable, c.table);
        EXPECT_EQ(Hardcopy().PatternWord, 0xABCD);
    }
    HardcopyOps().HardcopySetLineStyle(LineStyles::Dotted, 0, 1);
    HardcopyOps().HardcopySetLineStyle(7, 0, 1);  // no bases: the table stays
    EXPECT_EQ(Hardcopy().DashTable, (std::array<std::uint16_t, 6>{4, 8, 12, 16, 16, 16}));
    EXPECT_EQ(Hardcopy().LineStyle, 7);
}

TEST_F(VectorTest, DottedWalkAlongARow)
{
    OpenPlotter(12800, 12800);
    HardcopyOps().HardcopySetLineStyle(LineStyles::Dotted, 0, 1);  // 50, 100, 150, 200, 200, 200
    HardcopyOps().HardcopyMoveTo(0, 0);
    HardcopyOps().HardcopyLineTo(120, 0);
    // Down over phases 0..50 (51 dots), up over 51..100, down from 101 to the end.
    EXPECT_EQ(PenTrack(), (std::vector<Sent>{
                              {M, 0, 12800},
                              {M, 0, 12800}, {D, 51, 12800},
                              {M, 101, 12800}, {D, 120, 12800},
                              {M, 120, 12800},
                          }));
    EXPECT_EQ(Hardcopy().DashPhase, 0);

    // A line ending exactly where a pen-up stretch ends sends no empty dash after it.
    vectorLog.calls.clear();
    HardcopyOps().HardcopyMoveTo(0, 0);
    HardcopyOps().HardcopyLineTo(101, 0);
    EXPECT_EQ(PenTrack(), (std::vector<Sent>{{M, 0, 12800}, {M, 0, 12800}, {D, 51, 12800}, {M, 101, 12800}}));
}

TEST_F(VectorTest, DashedPeriodWrapsAfterItsLastPenUpStretch)
{
    OpenPlotter(12800, 12800);
    HardcopyOps().HardcopySetLineStyle(LineStyles::Dashed, 0, 1);  // 100, 200, 300, 400, 500, 600
    HardcopyOps().HardcopyMoveTo(0, 0);
    HardcopyOps().HardcopyLineTo(700, 0);
    // Pen up from phase 501 to 599, then down again from phase 0.
    EXPECT_EQ(PenTrack(), (std::vector<Sent>{
                              {M, 0, 12800},
                              {M, 0, 12800}, {D, 101, 12800},
                              {M, 201, 12800}, {D, 301, 12800},
                              {M, 401, 12800}, {D, 501, 12800},
                              {M, 600, 12800}, {D, 700, 12800},
                              {M, 700, 12800},
                          }));
}

TEST_F(VectorTest, DashedWalkOnASlopeRoundsEachStretchEnd)
{
    OpenPlotter(12800, 12800);
    HardcopyOps().HardcopySetLineStyle(LineStyles::Dashed, 0, 1);  // 100, 200, .. 600
    HardcopyOps().HardcopyMoveTo(0, 0);
    HardcopyOps().HardcopyLineTo(300, 400);  // length 500, unit step (0.6, 0.8)
    EXPECT_EQ(PenTrack(), (std::vector<Sent>{
                              {M, 0, 12800},
                              {M, 0, 12800}, {D, 61, 12719},       // 101 along
                              {M, 121, 12639}, {D, 181, 12559},    // 201 .. 301
                              {M, 241, 12479}, {D, 300, 12400},    // 401 .. 500
                              {M, 300, 12400},
                          }));
}

TEST_F(VectorTest, DashedLinesLongerThan32767DotsDrawToTheirEnd)
{
    struct Case {
        std::uint16_t style;
        int period;  // the sixth entry of the dash table on a page 32,000 dots high
    };
    for (const Case& c : {Case{LineStyles::Dotted, 500}, Case{LineStyles::Dashed, 1500}}) {
        SCOPED_TRACE(c.style);
        OpenPlotter(32000, 32000);
        HardcopyOps().HardcopySetLineStyle(c.style, 0, 1);
        ASSERT_EQ(Hardcopy().DashTable[5], c.period);
        // Along a row, 50,000 dots from x -20,000 to 30,000; then a diagonal of about 42,426.
        HardcopyOps().HardcopyMoveTo(-20000, 100);
        HardcopyOps().HardcopyLineTo(30000, 100);
        HardcopyOps().HardcopyLineTo(0, 30000);
        // Stretch ends follow one another along each line, and the last draw of each line lies
        // less than one period before its end.
        const std::vector<Sent> track = PenTrack();
        int rowEnd = -1;
        int diagonalEnd = 32000;
        int draws = 0;
        for (std::size_t i = 0; i < track.size(); ++i) {
            if (track[i].command != D) {
                continue;
            }
            ++draws;
            if (track[i].y == 32000 - 100) {
                EXPECT_GE(track[i].x, rowEnd);  // x below 0 reaches the plotter as 0
                rowEnd = track[i].x;
            } else {
                EXPECT_LT(track[i].x, diagonalEnd);
                diagonalEnd = track[i].x;
            }
        }
        EXPECT_GT(rowEnd, 30000 - c.period);
        EXPECT_LE(rowEnd, 30000);
        EXPECT_LT(diagonalEnd, c.period);
        EXPECT_GE(diagonalEnd, 0);
        EXPECT_GT(draws, 2 * (50000 + 42426) / c.period - 4);
        EXPECT_EQ(track.back(), (Sent{M, 0, 32000 - 30000}));
    }
}

TEST_F(VectorTest, DegenerateDashedLines)
{
    OpenPlotter(100, 12800);
    HardcopyOps().HardcopySetLineStyle(LineStyles::Dotted, 0, 1);
    HardcopyOps().HardcopyMoveTo(5, 5);
    vectorLog.calls.clear();
    HardcopyOps().HardcopyLineTo(5, 5);  // zero length sends nothing
    EXPECT_TRUE(vectorLog.calls.empty());

    // On a page 20 dots high the dotted period rounds to 0: the line is drawn solid.
    OpenPlotter(100, 20);
    HardcopyOps().HardcopySetLineStyle(LineStyles::Dotted, 0, 1);
    HardcopyOps().HardcopyMoveTo(0, 0);
    HardcopyOps().HardcopyLineTo(10, 0);
    EXPECT_EQ(PenTrack(), (std::vector<Sent>{{M, 0, 20}, {D, 10, 20}, {M, 10, 20}}));
}

TEST_F(VectorTest, CloseSendsTheCloseCommandOnlyWhenOpen)
{
    OpenPlotter(100, 100);
    EXPECT_TRUE(HardcopyDone());
    HardcopyOps().HardcopyNextBand();
    EXPECT_TRUE(vectorLog.calls.empty());
    HardcopyOps().HardcopyClose();
    HardcopyOps().HardcopyClose();
    EXPECT_EQ(vectorLog.Commands(), (std::vector<std::uint16_t>{VectorCommand::Close}));
    EXPECT_FALSE(Hardcopy().Open);
}

}  // namespace
