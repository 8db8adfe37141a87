// SPDX-License-Identifier: GPL-2.0-or-later
// Rendering the emulated screen to a picture of colour numbers, for the hosts and screenshots.
#include "platform/screen_image.h"

#include <algorithm>

#include "platform/fonts.h"

namespace Platform {

// Turns the emulated screen into colour numbers 0 to 15, which index this palette; drawing itself
// never looks up RGB values. RenderScreen sizes the image by the video mode, then has
// RenderScreenRow fill it line by line. Each line depends only on the screen and `y`, so lines can
// also be drawn singly, in any order, into a buffer of Screen::Width bytes.
const std::array<std::uint32_t, 16> Palette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

int RenderedHeight(const Screen& screen) { return screen.mode == VideoMode::Graphics ? Screen::Height : Screen::Rows * 16; }

void RenderScreenRow(const Screen& screen, int y, std::uint8_t* row)
{
    if (!screen.displayOn) {
        std::fill(row, row + Screen::Width, std::uint8_t{0});
        return;
    }
    if (screen.mode == VideoMode::Graphics) {
        const std::uint8_t* pixels = &screen.pixels[static_cast<std::size_t>(y * Screen::Width)];
        for (int x = 0; x < Screen::Width; ++x) {
            row[x] = pixels[x] & 0x0F;
        }
        return;
    }
    // Bit 0x2000 hides the cursor, and so does a start line beyond the end line: 0x0607 shows it
    // (6 <= 7), 0x0706 does not.
    const bool cursorShown = (screen.cursorShape & 0x2000) == 0 && (screen.cursorShape >> 8) <= (screen.cursorShape & 0x1F);
    const int textRow = y / 16;
    const int line = y % 16;
    for (int column = 0; column < Screen::Columns; ++column) {
        const TextCell& cell = screen.cells[static_cast<std::size_t>(textRow * Screen::Columns + column)];
        const auto ink = static_cast<std::uint8_t>(cell.attribute & 0x0F);
        // Bit 7 is dropped, so paper stays within 0..7: attribute 0x9F gives ink 15 on paper 1.
        const auto paper = static_cast<std::uint8_t>((cell.attribute >> 4) & 0x07);
        const bool cursorHere = cursorShown && textRow == screen.cursorRow && column == screen.cursorColumn;
        std::uint8_t bits = Fonts::Glyphs8x16[cell.character][line];
        if (cursorHere && line >= 14) {
            bits = 0xFF;
        }
        std::uint8_t* out = row + column * 8;
        for (int x = 0; x < 8; ++x) {
            out[x] = (bits & (0x80 >> x)) ? ink : paper;
        }
    }
}

void RenderScreen(const Screen& screen, IndexedImage& image)
{
    image.width = Screen::Width;
    image.height = RenderedHeight(screen);
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        RenderScreenRow(screen, y, &image.pixels[static_cast<std::size_t>(y * image.width)]);
    }
}

}  // namespace Platform
