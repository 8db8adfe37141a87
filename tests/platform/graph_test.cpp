// SPDX-License-Identifier: GPL-2.0-or-later
// The graphics library's primitives against exact pixels, its image format, and its clipping.
#include <array>
#include <climits>
#include <cmath>
#include <vector>

#include "platform/fonts.h"
#include "platform/headless/headless_host.h"
#include "emulated_pc.h"

namespace {

using PlatformTest::GraphicsPc;

class Primitives : public GraphicsPc {};

TEST_F(Primitives, BarFillsBothCornersWithTheFillColour)
{
    Graph::SetFillStyle(Graph::SolidFill, 4);
    Graph::Bar(10, 10, 12, 11);
    EXPECT_EQ(Picture(9, 9, 13, 12),
              ".....\n"
              ".444.\n"
              ".444.\n"
              ".....\n");
}

TEST_F(Primitives, BarWithSwappedCornersAndEmptyFillPaintsBackground)
{
    Graph::SetFillStyle(Graph::SolidFill, 14);
    Graph::Bar(0, 0, 5, 3);
    Graph::SetFillStyle(Graph::EmptyFill, 14);
    Graph::Bar(4, 2, 1, 1);  // corners given the other way round
    EXPECT_EQ(Picture(0, 0, 5, 3),
              "EEEEEE\n"
              "E....E\n"
              "E....E\n"
              "EEEEEE\n");
}

TEST_F(Primitives, RectangleIsAFrameThroughBothCorners)
{
    Graph::SetColor(14);
    Graph::Rectangle(10, 10, 13, 12);
    EXPECT_EQ(Picture(9, 9, 14, 13),
              "......\n"
              ".EEEE.\n"
              ".E..E.\n"
              ".EEEE.\n"
              "......\n");
}

TEST_F(Primitives, LineDrawsBothEndPointsAndOnePixelPerStep)
{
    Graph::SetColor(15);
    Graph::Line(0, 0, 3, 3);
    Graph::Line(5, 0, 5, 2);
    Graph::Line(7, 3, 9, 3);
    EXPECT_EQ(Picture(0, 0, 10, 4),
              "F....F.....\n"
              ".F...F.....\n"
              "..F..F.....\n"
              "...F...FFF.\n"
              "...........\n");

    // A shallow line in either direction: its end points, exactly one pixel in each column
    // between them, and nothing beyond.
    for (const auto& [x1, y1, x2, y2] : std::array<std::array<int, 4>, 2>{{{100, 50, 160, 70}, {160, 120, 100, 100}}}) {
        SCOPED_TRACE(testing::Message() << "Line(" << x1 << ", " << y1 << ", " << x2 << ", " << y2 << ")");
        Graph::SetColor(2);
        Graph::Line(x1, y1, x2, y2);
        EXPECT_EQ(Graph::GetPixel(x1, y1), 2);
        EXPECT_EQ(Graph::GetPixel(x2, y2), 2);
        for (int x = 99; x <= 161; ++x) {
            int inColumn = 0;
            for (int y = std::min(y1, y2) - 2; y <= std::max(y1, y2) + 2; ++y) {
                inColumn += Graph::GetPixel(x, y) == 2 ? 1 : 0;
            }
            EXPECT_EQ(inColumn, x >= 100 && x <= 160 ? 1 : 0) << "column " << x;
        }
        Graph::SetFillStyle(Graph::SolidFill, 0);
        Graph::Bar(0, 0, 639, 479);
    }
}

TEST_F(Primitives, CirclePointsLieAtTheRadius)
{
    Graph::SetColor(14);
    Graph::Circle(100, 100, 10);
    // The four points on the axes.
    EXPECT_EQ(Graph::GetPixel(110, 100), 14);
    EXPECT_EQ(Graph::GetPixel(90, 100), 14);
    EXPECT_EQ(Graph::GetPixel(100, 110), 14);
    EXPECT_EQ(Graph::GetPixel(100, 90), 14);
    EXPECT_EQ(Graph::GetPixel(100, 100), 0);
    // Every pixel drawn is within half a pixel of the radius, and the outline is closed: each
    // row from the top to the bottom of the circle has pixels on both sides.
    int drawn = 0;
    for (int y = 85; y <= 115; ++y) {
        bool left = false;
        bool right = false;
        for (int x = 85; x <= 115; ++x) {
            if (Graph::GetPixel(x, y) == 14) {
                ++drawn;
                EXPECT_NEAR(std::hypot(x - 100, y - 100), 10.0, 0.5) << "(" << x << ", " << y << ")";
                (x < 100 ? left : right) = true;
            }
        }
        if (y >= 90 && y <= 110) {
            EXPECT_TRUE(left && right) << "row " << y;
        }
    }
    EXPECT_EQ(drawn, CountPixels(14));
    EXPECT_GE(drawn, 56);  // about 2 pi r, no gaps

    Graph::Circle(300, 300, 0);
    EXPECT_EQ(Graph::GetPixel(300, 300), 14);
}

TEST_F(Primitives, FloodFillFillsAnEnclosedShapeAndStopsAtItsBorder)
{
    // A concave outline in colour 1, with a pixel of the fill colour already inside and a
    // pixel of another colour that the fill paints over.
    Paint(0, 0,
          "111111111\n"
          "1...1...1\n"
          "1.4.1.7.1\n"
          "1...1...1\n"
          "1.......1\n"
          "111111111\n"
          ".........\n");
    Graph::SetFillStyle(Graph::SolidFill, 4);
    Graph::FloodFill(2, 1, 1);
    EXPECT_EQ(Picture(0, 0, 9, 6),
              "111111111.\n"
              "144414441.\n"
              "144414441.\n"
              "144414441.\n"
              "144444441.\n"
              "111111111.\n"
              "..........\n");
    EXPECT_EQ(CountPixels(4), 25);  // nothing leaked outside
}

TEST_F(Primitives, FloodFillFromOutsideLeavesTheInsideAlone)
{
    Graph::SetColor(15);
    Graph::Rectangle(10, 10, 20, 20);
    Graph::SetColor(15);
    Graph::Circle(320, 240, 30);
    Graph::SetFillStyle(Graph::SolidFill, 1);
    Graph::FloodFill(0, 0, 15);
    EXPECT_EQ(Graph::GetPixel(639, 479), 1);
    EXPECT_EQ(Graph::GetPixel(9, 15), 1);
    EXPECT_EQ(Graph::GetPixel(15, 15), 0);
    EXPECT_EQ(Graph::GetPixel(320, 240), 0);
    EXPECT_EQ(Graph::GetPixel(10, 10), 15);
    // Starting on the border colour fills nothing.
    Graph::SetFillStyle(Graph::SolidFill, 2);
    Graph::FloodFill(10, 15, 15);
    EXPECT_EQ(CountPixels(2), 0);
}

TEST_F(Primitives, OutTextXYPlacesEachGlyphInItsCellAndDrawsNoBackground)
{
    Graph::SetFillStyle(Graph::SolidFill, 1);
    Graph::Bar(0, 0, 100, 40);
    Graph::SetColor(14);
    Graph::OutTextXY(16, 24, "Ag\x84");
    for (int i = 0; i < 3; ++i) {
        const auto code = static_cast<std::uint8_t>("Ag\x84"[i]);
        for (int row = -1; row <= 8; ++row) {
            for (int column = 0; column < 8; ++column) {
                const bool ink = row >= 0 && row < 8 && (Fonts::Glyphs8x8[code][row] & (0x80 >> column)) != 0;
                EXPECT_EQ(Graph::GetPixel(16 + 8 * i + column, 24 + row), ink ? 14 : 1)
                    << "glyph " << i << " row " << row << " column " << column;
            }
        }
    }
    EXPECT_EQ(Graph::GetPixel(15, 24), 1);
    EXPECT_EQ(Graph::GetPixel(40, 24), 1);
    EXPECT_EQ(Graph::TextWidth("Ag\x84"), 24);
    EXPECT_EQ(Graph::TextHeight("Ag"), 8);
    // The runner's recognition reads the same text back, in UTF-8.
    EXPECT_EQ(Headless::ReadText(16, 24, 4), "Agä ");
}

TEST_F(Primitives, ReadRecognisesACellOnlyWhenItsInkIsOneColourOfItsOwn)
{
    Graph::SetFillStyle(Graph::SolidFill, 7);
    Graph::Bar(0, 0, 63, 7);
    Graph::SetColor(0);
    Graph::OutTextXY(8, 0, "A");
    Graph::SetColor(4);
    Graph::OutTextXY(16, 0, "A");
    Graph::PutPixel(16 + 7, 7, 4);  // a stray pixel of the ink colour
    for (int y = 0; y < 8; ++y) {
        for (int x = 24; x < 32; ++x) {
            Graph::PutPixel(x, y, (x + y) % 3);  // three colours in a pattern no glyph has
        }
    }
    Graph::SetColor(15);
    Graph::OutTextXY(32, 0, "\xDD");  // a left half block: ink on one half, background on the other
    EXPECT_EQ(Headless::ReadText(0, 0, 5), " A??▌");
}

TEST_F(Primitives, DrawingInTextModeChangesNothing)
{
    Graph::RestoreCrtMode();
    Graph::SetColor(15);
    Graph::Line(0, 0, 639, 479);
    Graph::Bar(0, 0, 10, 10);
    Graph::OutTextXY(0, 0, "X");
    Graph::SetGraphMode(Graph::VgaHi);
    EXPECT_EQ(CountPixels(0), 640 * 480);
}

class Images : public GraphicsPc {};

TEST_F(Images, ImageSizeCountsHeaderAndFourPlanesPerRow)
{
    EXPECT_EQ(Graph::ImageSize(0, 0, 300, 308), 46972u);  // the largest area the program saves
    EXPECT_EQ(Graph::ImageSize(221, 110, 521, 418), 46972u);
    EXPECT_EQ(Graph::ImageSize(0, 0, 0, 0), 8u);
    EXPECT_EQ(Graph::ImageSize(0, 0, 7, 0), 8u);
    EXPECT_EQ(Graph::ImageSize(0, 0, 8, 0), 12u);
    EXPECT_EQ(Graph::ImageSize(0, 0, 639, 479), 4u + 480 * 4 * 80);
    EXPECT_EQ(Graph::ImageSize(8, 1, 0, 0), 4u + 2 * 4 * 2);  // corners either way round
}

TEST_F(Images, GetImageWritesTheHeaderAndTheRowsPlaneByPlane)
{
    // Row 0: colour 5 (planes 0 and 2) at column 0, colour 10 (planes 1 and 3) at column 8.
    // Row 1: colour 15 at column 1.
    Graph::PutPixel(40, 30, 5);
    Graph::PutPixel(48, 30, 10);
    Graph::PutPixel(41, 31, 15);
    std::vector<std::uint8_t> image(Graph::ImageSize(40, 30, 48, 31));
    ASSERT_EQ(image.size(), 20u);
    Graph::GetImage(40, 30, 48, 31, image);
    const std::vector<std::uint8_t> expected = {
        0x08, 0x00, 0x01, 0x00,                                  // width - 1, height - 1
        0x80, 0x00, 0x00, 0x80, 0x80, 0x00, 0x00, 0x80,          // row 0: planes 0, 1, 2, 3
        0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00,          // row 1
    };
    EXPECT_EQ(image, expected);
}

TEST_F(Images, PutImageRestoresWhatGetImageSaved)
{
    // Every colour in an area whose width is not a multiple of eight.
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 13; ++x) {
            Graph::PutPixel(100 + x, 200 + y, (x + 3 * y) % 16);
        }
    }
    const std::string before = Picture(100, 200, 112, 204);
    std::vector<std::uint8_t> image(Graph::ImageSize(100, 200, 112, 204));
    Graph::GetImage(100, 200, 112, 204, image);

    Graph::SetFillStyle(Graph::SolidFill, 7);
    Graph::Bar(0, 0, 639, 479);
    Graph::PutImage(100, 200, image);
    EXPECT_EQ(Picture(100, 200, 112, 204), before);
    EXPECT_EQ(Picture(99, 199, 113, 199), "777777777777777\n");  // nothing around it changed
    EXPECT_EQ(Picture(113, 200, 113, 204), "7\n7\n7\n7\n7\n");

    // Put elsewhere, the copy moves there.
    Graph::PutImage(300, 10, image);
    EXPECT_EQ(Picture(300, 10, 312, 14), before);

    // The largest area the program saves comes back exactly.
    for (int y = 110; y <= 418; ++y) {
        for (int x = 221; x <= 521; ++x) {
            Graph::PutPixel(x, y, (x * 7 + y * 3) % 16);
        }
    }
    const std::string big = Picture(221, 110, 521, 418);
    std::vector<std::uint8_t> saved(Graph::ImageSize(221, 110, 521, 418));
    Graph::GetImage(221, 110, 521, 418, saved);
    Graph::Bar(0, 0, 639, 479);
    Graph::PutImage(221, 110, saved);
    EXPECT_EQ(Picture(221, 110, 521, 418), big);
}

// Everything that must not write outside video memory: the screen's other fields (the text
// cells lie right behind the pixels) are compared before and after, and the ASan build catches
// writes beyond the machine.
class BadInput : public GraphicsPc {
protected:
    void SetUp() override
    {
        GraphicsPc::SetUp();
        auto& cells = Platform::TheMachine().screen.cells;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            cells[i] = Platform::TextCell{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8)};
        }
        cellsBefore_ = cells;
    }
    void TearDown() override
    {
        const auto& cells = Platform::TheMachine().screen.cells;
        int changed = 0;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            changed += cells[i].character != cellsBefore_[i].character || cells[i].attribute != cellsBefore_[i].attribute;
        }
        EXPECT_EQ(changed, 0) << "text cells overwritten";
        GraphicsPc::TearDown();
    }

private:
    std::array<Platform::TextCell, Platform::Screen::Columns * Platform::Screen::Rows> cellsBefore_{};
};

TEST_F(BadInput, HugeLinesAreClippedToTheScreen)
{
    Graph::SetColor(4);
    Graph::Line(-100000, 5, 100000, 5);
    EXPECT_EQ(CountPixels(4), 640);
    EXPECT_EQ(Graph::GetPixel(0, 5), 4);
    EXPECT_EQ(Graph::GetPixel(639, 5), 4);

    Graph::SetColor(2);
    Graph::Line(7, -100000, 7, 100000);
    EXPECT_EQ(CountPixels(2), 480);

    // A long diagonal keeps its slope through the screen.
    Graph::SetColor(3);
    Graph::Line(-100000, -100000, 100000, 100000);
    EXPECT_EQ(Graph::GetPixel(0, 0), 3);
    EXPECT_EQ(Graph::GetPixel(240, 240), 3);
    EXPECT_EQ(Graph::GetPixel(479, 479), 3);
    EXPECT_EQ(CountPixels(3), 480);

    Graph::SetColor(5);
    for (const auto& [x1, y1, x2, y2] : std::array<std::array<int, 4>, 6>{{
             {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
             {INT_MIN, 0, INT_MAX, 0},
             {0, INT_MIN, 0, INT_MAX},
             {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
             {-1, -1, -50, -70},
             {640, 480, 5000, 480},
         }}) {
        SCOPED_TRACE(testing::Message() << "Line(" << x1 << ", " << y1 << ", " << x2 << ", " << y2 << ")");
        Graph::Line(x1, y1, x2, y2);
    }
    // The first three cover the diagonal, row 0 and column 0; the rest lie off the screen.
    EXPECT_EQ(Graph::GetPixel(479, 479), 5);
    EXPECT_EQ(CountPixels(5), 480 + 640 + 480 - 2);
}

TEST_F(BadInput, HugeBarsAndRectanglesAreClipped)
{
    Graph::SetFillStyle(Graph::SolidFill, 6);
    Graph::Bar(-5, -5, 10000, 10000);
    EXPECT_EQ(CountPixels(6), 640 * 480);
    Graph::SetFillStyle(Graph::SolidFill, 0);
    Graph::Bar(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(CountPixels(0), 640 * 480);

    Graph::SetColor(9);
    Graph::Rectangle(-10, -10, 649, 489);  // wholly around the screen
    EXPECT_EQ(CountPixels(9), 0);
    Graph::Rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    Graph::Rectangle(630, 470, 700, 500);  // only the top-left corner on the screen
    EXPECT_EQ(CountPixels(9), 10 + 10 - 1);
    Graph::SetFillStyle(Graph::SolidFill, 9);
    Graph::Bar(700, 10, 800, 20);
    Graph::Bar(10, -20, 20, -10);
    EXPECT_EQ(CountPixels(9), 19);
}

TEST_F(BadInput, HugeCirclesAndFarCentresDrawNothingOutside)
{
    Graph::SetColor(12);
    Graph::Circle(320, 240, 1000000);
    Graph::Circle(320, 240, INT_MAX);
    Graph::Circle(320, 240, -5);
    Graph::Circle(INT_MAX, INT_MIN, 5);
    Graph::Circle(INT_MIN, INT_MAX, 100);
    EXPECT_EQ(CountPixels(12), 0);
    // Half off the screen: only the part inside is drawn, and no point wraps to another row.
    Graph::Circle(0, 100, 20);
    EXPECT_EQ(Graph::GetPixel(20, 100), 12);
    EXPECT_EQ(Graph::GetPixel(0, 80), 12);
    EXPECT_EQ(Picture(600, 78, 639, 122), Blank(40, 45));  // no point wrapped round from the left
}

TEST_F(BadInput, FloodFillOutsideTheScreenDoesNothing)
{
    Graph::SetFillStyle(Graph::SolidFill, 4);
    for (const auto& [x, y] : std::array<std::array<int, 2>, 6>{{
             {-1, 0}, {640, 0}, {0, -1}, {0, 480}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}}}) {
        Graph::FloodFill(x, y, 15);
    }
    EXPECT_EQ(CountPixels(4), 0);
    // A fill over the whole empty screen reaches all four corners.
    Graph::FloodFill(639, 479, 15);
    EXPECT_EQ(CountPixels(4), 640 * 480);
}

TEST_F(BadInput, TextOffTheScreenIsClipped)
{
    Graph::SetColor(15);
    Graph::OutTextXY(636, 476, "WW");
    Graph::OutTextXY(-4, -4, "WW");
    Graph::OutTextXY(INT_MAX, INT_MAX, "W");
    Graph::OutTextXY(INT_MIN, INT_MIN, "W");
    Graph::OutTextXY(0, INT_MAX, "W");
    Graph::OutTextXY(0, INT_MIN, "W");
    Graph::OutTextXY(INT_MAX - 3, 100, "WWWW");
    Graph::OutTextXY(INT_MIN + 3, 100, std::string(1000, 'W'));
    Graph::OutTextXY(-8000, 200, std::string(1001, 'W'));  // the last glyph lands at x = 0
    // The first column of the last glyph, and nothing past the right edge on the next row.
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(Graph::GetPixel(0, 200 + row) == 15, (Fonts::Glyphs8x8['W'][row] & 0x80) != 0) << row;
    }
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(Graph::GetPixel(x, 477), 0) << "wrapped from the right edge";
    }
}

TEST_F(BadInput, ImagesPartlyOffTheScreenAreClippedWithoutWrapping)
{
    Graph::SetFillStyle(Graph::SolidFill, 15);
    Graph::Bar(0, 0, 19, 9);
    std::vector<std::uint8_t> image(Graph::ImageSize(0, 0, 19, 9));
    Graph::GetImage(0, 0, 19, 9, image);
    Graph::SetFillStyle(Graph::SolidFill, 0);
    Graph::Bar(0, 0, 639, 479);

    Graph::PutImage(630, 100, image);  // ten columns on the screen
    Graph::PutImage(-15, 200, image);  // five columns
    Graph::PutImage(300, 475, image);  // five rows
    Graph::PutImage(300, -8, image);   // two rows
    Graph::PutImage(INT_MAX, INT_MAX, image);
    Graph::PutImage(INT_MIN, INT_MIN, image);
    Graph::PutImage(INT_MAX - 5, 300, image);
    EXPECT_EQ(CountPixels(15), 10 * 10 + 5 * 10 + 20 * 5 + 20 * 2);
    EXPECT_EQ(Picture(0, 101, 3, 101), "....\n");  // the row after the right edge's part is clean

    // Reading an area partly off the screen gives colour 0 there and never reads outside.
    std::vector<std::uint8_t> edge(Graph::ImageSize(630, 470, 649, 489));
    Graph::GetImage(630, 470, 649, 489, edge);
    Graph::GetImage(INT_MIN, INT_MIN, INT_MIN + 10, INT_MIN + 10, edge);
}

TEST_F(BadInput, MalformedOrTruncatedImagesPutNothing)
{
    // A valid 16x2 white image to cut and spoil.
    Graph::SetFillStyle(Graph::SolidFill, 15);
    Graph::Bar(0, 0, 15, 1);
    std::vector<std::uint8_t> image(Graph::ImageSize(0, 0, 15, 1));
    Graph::GetImage(0, 0, 15, 1, image);
    Graph::SetFillStyle(Graph::SolidFill, 0);
    Graph::Bar(0, 0, 639, 479);

    Graph::PutImage(10, 10, std::span<const std::uint8_t>{});
    Graph::PutImage(10, 10, std::span<const std::uint8_t>(image.data(), 3));               // no header
    Graph::PutImage(10, 10, std::span<const std::uint8_t>(image.data(), image.size() - 1));  // one byte short
    std::vector<std::uint8_t> huge = image;
    huge[0] = huge[1] = huge[2] = huge[3] = 0xFF;  // claims 65536 x 65536 pixels
    Graph::PutImage(10, 10, huge);
    std::vector<std::uint8_t> tall = image;
    tall[2] = 0x10;  // claims 17 rows
    Graph::PutImage(10, 10, tall);
    EXPECT_EQ(CountPixels(15), 0);
}

TEST_F(BadInput, GetImageIntoATooSmallBufferWritesNothing)
{
    Graph::SetFillStyle(Graph::SolidFill, 15);
    Graph::Bar(0, 0, 639, 479);
    const std::size_t size = Graph::ImageSize(0, 0, 100, 100);
    std::vector<std::uint8_t> buffer(size + 16, 0xAA);
    Graph::GetImage(0, 0, 100, 100, std::span<std::uint8_t>(buffer.data(), size - 1));
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0xAA), static_cast<long>(buffer.size()));
    Graph::GetImage(0, 0, 100, 100, std::span<std::uint8_t>(buffer.data(), size));
    EXPECT_EQ(std::count(buffer.begin() + static_cast<long>(size), buffer.end(), 0xAA), 16);  // exactly its size

    // An area too large for the format has no size and copies nothing.
    EXPECT_EQ(Graph::ImageSize(0, 0, 100000, 10), 0u);
    EXPECT_EQ(Graph::ImageSize(INT_MIN, INT_MIN, INT_MAX, INT_MAX), 0u);
    std::vector<std::uint8_t> small(64, 0xAA);
    Graph::GetImage(0, 0, 100000, 10, small);
    Graph::GetImage(INT_MIN, INT_MIN, INT_MAX, INT_MAX, small);
    EXPECT_EQ(std::count(small.begin(), small.end(), 0xAA), 64);
}

}  // namespace
