// SPDX-License-Identifier: GPL-2.0-or-later
// The main screen's own table of element cells, generated at build time from data/elements.tsv.
#pragma once

#include <array>

struct ArtCell {
    int atomicNumber;
    const char* symbol;
    int x;            // top-left of the 30 x 41 cell
    int y;
    int elementClass; // 0 metal, 1 non-metal, 2 semi-metal
};

extern const std::array<ArtCell, 103> ArtCells;
