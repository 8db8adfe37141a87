// SPDX-License-Identifier: GPL-2.0-or-later
// What the monitor shows, as colour numbers of the 16-colour palette: for the hosts and screenshots.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace Platform {

/// The default 16-colour palette, 0xRRGGBB.
extern const std::array<std::uint32_t, 16> Palette;

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // colour numbers 0..15, row by row
};

/// Graphics mode: 640x480. Text mode: 640x400 (8x16 cells), the cursor drawn where visible.
/// A switched-off display is black.
void RenderScreen(const Screen& screen, IndexedImage& image);
/// The height of that picture: 480 in graphics mode, 400 in text mode.
int RenderedHeight(const Screen& screen);
/// Line `y` (0 up to `RenderedHeight`) of that picture: 640 colour numbers into `row`.
void RenderScreenRow(const Screen& screen, int y, std::uint8_t* row);

}  // namespace Platform
