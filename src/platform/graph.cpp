// SPDX-License-Identifier: GPL-2.0-or-later
// The graphics library: primitives drawn into the emulated VGA memory.
#include "platform/graph.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/fonts.h"
#include "platform/machine.h"

namespace Graph {

namespace {

constexpr int Width = Platform::Screen::Width;
constexpr int Height = Platform::Screen::Height;

struct GraphState {
    bool driverRegistered = false;
    bool graphics = false;
    int result = GrOk;
    int mode = VgaHi;
    int colour = MaxColor;
    int fillPattern = SolidFill;
    int fillColour = MaxColor;
};

GraphState& State() { return Platform::CurrentSession().Get<GraphState>(); }

// Stands for the driver image; only its address matters.
constexpr char EgaVgaDriverImage[] = "EGAVGA";

std::uint8_t* Pixels() { return Platform::TheMachine().screen.pixels.data(); }

bool Drawing() { return State().graphics; }

void Plot(int x, int y, int colour)
{
    if (x >= 0 && x < Width && y >= 0 && y < Height) {
        Pixels()[y * Width + x] = static_cast<std::uint8_t>(colour & 0x0F);
    }
}

void HorizontalSpan(int x1, int x2, int y, int colour)
{
    if (y < 0 || y >= Height) {
        return;
    }
    if (x1 > x2) {
        std::swap(x1, x2);
    }
    x1 = std::max(x1, 0);
    x2 = std::min(x2, Width - 1);
    if (x1 <= x2) {
        std::fill(Pixels() + y * Width + x1, Pixels() + y * Width + x2 + 1, static_cast<std::uint8_t>(colour & 0x0F));
    }
}

void ResetSettings()
{
    State().colour = MaxColor;
    State().fillPattern = SolidFill;
    State().fillColour = MaxColor;
}

void EnterGraphics()
{
    auto& screen = Platform::TheMachine().screen;
    screen.mode = Platform::VideoMode::Graphics;
    screen.pixels.fill(0);
    State().graphics = true;
    ResetSettings();
    Platform::ScreenChanged();
}

// Lines reaching far off the screen are first cut to a frame just around it (Liang-Barsky), so
// walking them never takes more than a screen's worth of steps. Returns false when nothing is left.
bool ClipFarLine(int& x1, int& y1, int& x2, int& y2)
{
    constexpr int Far = 8192;
    if (std::labs(x1) < Far && std::labs(x2) < Far && std::labs(y1) < Far && std::labs(y2) < Far) {
        return true;
    }
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    double t0 = 0.0;
    double t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 + 1.0, Width - static_cast<double>(x1), y1 + 1.0, Height - static_cast<double>(y1)};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) {
                return false;
            }
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) {
            return false;
        }
    }
    const double ox = x1;
    const double oy = y1;
    x1 = static_cast<int>(ox + t0 * dx);
    y1 = static_cast<int>(oy + t0 * dy);
    x2 = static_cast<int>(ox + t1 * dx);
    y2 = static_cast<int>(oy + t1 * dy);
    return true;
}

int Clamp(long value, int low, int high) { return static_cast<int>(std::clamp<long>(value, low, high)); }

// The 16-colour image format keeps each row as four bit planes, the leftmost pixel in the top
// bit. Eight pixels at a time: bit `plane` of each of eight pixel bytes gathered into one plane
// byte (one multiplication moves all eight bits into the top byte), and back through a table.
static_assert(std::endian::native == std::endian::little, "eight pixels are read as one word");

void PackPlane(const std::uint8_t* pixels, int planeBytes, int plane, std::uint8_t* out)
{
    for (int byte = 0; byte < planeBytes; ++byte) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, pixels + byte * 8, sizeof eight);
        const std::uint64_t bits = (eight >> plane) & 0x0101010101010101ULL;
        out[byte] = static_cast<std::uint8_t>((bits * 0x8040201008040201ULL) >> 56);
    }
}

// Byte i of entry b is bit 7 - i of b: a plane byte spread over eight pixels.
constexpr std::array<std::uint64_t, 256> SpreadBits = [] {
    std::array<std::uint64_t, 256> table{};
    for (std::uint64_t b = 0; b < 256; ++b) {
        for (int i = 0; i < 8; ++i) {
            table[b] |= ((b >> (7 - i)) & 1) << (8 * i);
        }
    }
    return table;
}();

void UnpackPlanes(std::uint8_t plane0, std::uint8_t plane1, std::uint8_t plane2, std::uint8_t plane3, std::uint8_t* pixels)
{
    const std::uint64_t eight = SpreadBits[plane0] | SpreadBits[plane1] << 1 | SpreadBits[plane2] << 2 | SpreadBits[plane3] << 3;
    std::memcpy(pixels, &eight, sizeof eight);
}

}  // namespace

const void* EgaVgaDriver() { return EgaVgaDriverImage; }

int RegisterBGIdriver(const void* driver)
{
    if (driver != EgaVgaDriverImage) {
        return GrInvalidDriver;
    }
    State().driverRegistered = true;
    return Vga;
}

void InitGraph(int& driver, int& mode, std::string_view)
{
    if (driver == Detect) {
        driver = Vga;
        mode = VgaHi;
    }
    if (!State().driverRegistered || driver != Vga || mode < 0 || mode > VgaHi) {
        State().result = GrNotDetected;
        driver = GrNotDetected;
        return;
    }
    State().mode = mode;
    State().result = GrOk;
    EnterGraphics();
}

int GraphResult()
{
    const int result = State().result;
    State().result = GrOk;
    return result;
}

int GetGraphMode() { return State().mode; }

void SetGraphMode(int mode)
{
    State().mode = mode;
    EnterGraphics();
}

void RestoreCrtMode()
{
    auto& screen = Platform::TheMachine().screen;
    screen.mode = Platform::VideoMode::Text;
    screen.cells.fill(Platform::TextCell{});
    screen.cursorColumn = 0;
    screen.cursorRow = 0;
    screen.cursorShape = 0x0607;  // setting the text mode brings back the standard cursor
    State().graphics = false;
    Platform::ScreenChanged();
}

void CloseGraph()
{
    if (State().graphics) {
        RestoreCrtMode();
    }
}

bool InGraphicsMode() { return State().graphics; }

void SetColor(int colour) { State().colour = colour & 0x0F; }

int GetColor() { return State().colour; }

void SetFillStyle(int pattern, int colour)
{
    State().fillPattern = pattern;
    State().fillColour = colour & 0x0F;
}

void PutPixel(int x, int y, int colour)
{
    if (Drawing()) {
        Plot(x, y, colour);
        Platform::ScreenChanged();
    }
}

int GetPixel(int x, int y)
{
    if (x < 0 || x >= Width || y < 0 || y >= Height) {
        return 0;
    }
    return Pixels()[y * Width + x];
}

void Line(int x1, int y1, int x2, int y2)
{
    if (!Drawing()) {
        return;
    }
    if (!ClipFarLine(x1, y1, x2, y2)) {
        return;
    }
    // Bresenham over 64-bit steps, both end points drawn. Far-off coordinates are walked only
    // across the part that can touch the screen.
    long dx = std::labs(static_cast<long>(x2) - x1);
    long dy = -std::labs(static_cast<long>(y2) - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    if (y1 == y2) {
        HorizontalSpan(Clamp(x1, -1, Width), Clamp(x2, -1, Width), y1, State().colour);
        Platform::ScreenChanged();
        return;
    }
    if (x1 == x2) {
        if (x1 >= 0 && x1 < Width) {
            for (int y = std::max(std::min(y1, y2), 0); y <= std::min(std::max(y1, y2), Height - 1); ++y) {
                Plot(x1, y, State().colour);
            }
        }
        Platform::ScreenChanged();
        return;
    }
    long error = dx + dy;
    long x = x1;
    long y = y1;
    long steps = 0;
    const long maxSteps = 4L * (Width + Height) + dx - dy;
    while (steps++ <= maxSteps) {
        Plot(static_cast<int>(x), static_cast<int>(y), State().colour);
        if (x == x2 && y == y2) {
            break;
        }
        const long twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
    Platform::ScreenChanged();
}

void Rectangle(int x1, int y1, int x2, int y2)
{
    Line(x1, y1, x2, y1);
    Line(x2, y1, x2, y2);
    Line(x2, y2, x1, y2);
    Line(x1, y2, x1, y1);
}

void Bar(int x1, int y1, int x2, int y2)
{
    if (!Drawing()) {
        return;
    }
    if (x1 > x2) {
        std::swap(x1, x2);
    }
    if (y1 > y2) {
        std::swap(y1, y2);
    }
    const int colour = State().fillPattern == EmptyFill ? 0 : State().fillColour;
    for (int y = std::max(y1, 0); y <= std::min(y2, Height - 1); ++y) {
        HorizontalSpan(x1, x2, y, colour);
    }
    Platform::ScreenChanged();
}

void Circle(int cx, int cy, int radius)
{
    if (!Drawing() || radius < 0) {
        return;
    }
    radius = std::min(radius, 4 * Width);
    // A centre farther off the screen than the radius cannot touch it (and far centres would
    // overflow the point arithmetic below).
    if (static_cast<long>(cx) + radius < 0 || static_cast<long>(cx) - radius >= Width ||
        static_cast<long>(cy) + radius < 0 || static_cast<long>(cy) - radius >= Height) {
        return;
    }
    // Midpoint circle: every point lies at the radius, rounded to the nearest pixel.
    int x = radius;
    int y = 0;
    int error = 1 - radius;
    while (x >= y) {
        const int points[8][2] = {{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
        for (const auto& point : points) {
            Plot(cx + point[0], cy + point[1], State().colour);
        }
        ++y;
        if (error < 0) {
            error += 2 * y + 1;
        } else {
            --x;
            error += 2 * (y - x) + 1;
        }
    }
    Platform::ScreenChanged();
}

void FloodFill(int x, int y, int border)
{
    if (!Drawing() || x < 0 || x >= Width || y < 0 || y >= Height) {
        return;
    }
    border &= 0x0F;
    const auto colour = static_cast<std::uint8_t>(State().fillPattern == EmptyFill ? 0 : State().fillColour);
    std::uint8_t* pixels = Pixels();
    if (pixels[y * Width + x] == border) {
        return;
    }
    // Scan-line fill with a visited map, so a fill colour already present cannot loop.
    std::vector<std::uint8_t> visited(static_cast<std::size_t>(Width) * Height, 0);
    std::vector<std::pair<int, int>> pending;
    pending.emplace_back(x, y);
    while (!pending.empty()) {
        auto [px, py] = pending.back();
        pending.pop_back();
        const int row = py * Width;
        if (visited[row + px] || pixels[row + px] == border) {
            continue;
        }
        int left = px;
        while (left > 0 && !visited[row + left - 1] && pixels[row + left - 1] != border) {
            --left;
        }
        int right = px;
        while (right < Width - 1 && !visited[row + right + 1] && pixels[row + right + 1] != border) {
            ++right;
        }
        for (int i = left; i <= right; ++i) {
            visited[row + i] = 1;
            pixels[row + i] = colour;
        }
        for (int ny : {py - 1, py + 1}) {
            if (ny < 0 || ny >= Height) {
                continue;
            }
            const int nrow = ny * Width;
            for (int i = left; i <= right; ++i) {
                if (!visited[nrow + i] && pixels[nrow + i] != border &&
                    (i == left || visited[nrow + i - 1] || pixels[nrow + i - 1] == border)) {
                    pending.emplace_back(i, ny);
                }
            }
        }
    }
    Platform::ScreenChanged();
}

void OutTextXY(int x, int y, std::string_view text)
{
    if (!Drawing() || y >= Height || y <= -8) {
        return;
    }
    long cellX = x;
    for (const char ch : text) {
        if (cellX >= Width) {
            break;
        }
        if (cellX > -8) {
            const auto& glyph = Fonts::Glyphs8x8[static_cast<std::uint8_t>(ch)];
            for (int row = 0; row < 8; ++row) {
                for (int column = 0; column < 8; ++column) {
                    if (glyph[row] & (0x80 >> column)) {
                        Plot(static_cast<int>(cellX) + column, y + row, State().colour);
                    }
                }
            }
        }
        cellX += 8;
    }
    Platform::ScreenChanged();
}

int TextWidth(std::string_view text) { return static_cast<int>(text.size()) * 8; }

int TextHeight(std::string_view) { return 8; }

std::uint32_t ImageSize(int x1, int y1, int x2, int y2)
{
    const long width = std::labs(static_cast<long>(x2) - x1) + 1;
    const long height = std::labs(static_cast<long>(y2) - y1) + 1;
    if (width > 4 * Width || height > 4 * Height) {
        return 0;
    }
    return static_cast<std::uint32_t>(4 + height * 4 * ((width + 7) / 8));
}

void GetImage(int x1, int y1, int x2, int y2, std::span<std::uint8_t> image)
{
    if (x1 > x2) {
        std::swap(x1, x2);
    }
    if (y1 > y2) {
        std::swap(y1, y2);
    }
    const std::uint32_t size = ImageSize(x1, y1, x2, y2);
    if (size == 0 || image.size() < size) {
        return;
    }
    const int width = x2 - x1 + 1;
    const int height = y2 - y1 + 1;
    const int planeBytes = (width + 7) / 8;
    image[0] = static_cast<std::uint8_t>((width - 1) & 0xFF);
    image[1] = static_cast<std::uint8_t>((width - 1) >> 8);
    image[2] = static_cast<std::uint8_t>((height - 1) & 0xFF);
    image[3] = static_cast<std::uint8_t>((height - 1) >> 8);
    // Each row is copied once into a buffer whole bytes wide, with 0 for pixels off the screen
    // and for the padding past the width, then packed eight pixels at a time.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(planeBytes) * 8);
    const int first = static_cast<int>(std::clamp(-static_cast<long>(x1), 0L, static_cast<long>(width)));
    const int last = static_cast<int>(std::clamp(Width - static_cast<long>(x1), static_cast<long>(first), static_cast<long>(width)));
    std::uint8_t* out = image.data() + 4;
    for (int line = 0; line < height; ++line) {
        std::fill(row.begin(), row.end(), std::uint8_t{0});
        const long y = static_cast<long>(y1) + line;
        if (y >= 0 && y < Height && first < last) {
            const std::uint8_t* source = Pixels() + y * Width + (x1 + first);
            std::copy(source, source + (last - first), row.begin() + first);
        }
        for (int plane = 0; plane < 4; ++plane) {
            PackPlane(row.data(), planeBytes, plane, out);
            out += planeBytes;
        }
    }
}

void PutImage(int x, int y, std::span<const std::uint8_t> image, int operation)
{
    if (!Drawing() || image.size() < 4) {
        return;
    }
    const int width = (image[0] | (image[1] << 8)) + 1;
    const int height = (image[2] | (image[3] << 8)) + 1;
    const int planeBytes = (width + 7) / 8;
    if (image.size() < 4 + static_cast<std::size_t>(height) * 4 * planeBytes) {
        return;
    }
    // Only the columns and rows on the screen are written; each row is unpacked whole first.
    const long firstColumn = std::clamp<long>(-static_cast<long>(x), 0, width);
    const long lastColumn = std::clamp<long>(static_cast<long>(Width) - x, firstColumn, width);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(planeBytes) * 8);
    for (int line = 0; line < height; ++line) {
        const long py = static_cast<long>(y) + line;
        if (py < 0 || py >= Height || firstColumn >= lastColumn) {
            continue;
        }
        const std::uint8_t* planes = image.data() + 4 + static_cast<std::size_t>(line) * 4 * planeBytes;
        for (int byte = 0; byte < planeBytes; ++byte) {
            UnpackPlanes(planes[byte], planes[planeBytes + byte], planes[2 * planeBytes + byte],
                         planes[3 * planeBytes + byte], row.data() + byte * 8);
        }
        std::uint8_t* target = Pixels() + py * Width + (x + firstColumn);
        const std::uint8_t* source = row.data() + firstColumn;
        const long count = lastColumn - firstColumn;
        if (operation == XorPut) {
            for (long i = 0; i < count; ++i) {
                target[i] = static_cast<std::uint8_t>((source[i] ^ target[i]) & 0x0F);
            }
        } else {
            std::copy(source, source + count, target);
        }
    }
    Platform::ScreenChanged();
}

}  // namespace Graph
