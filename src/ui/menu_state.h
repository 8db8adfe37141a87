// SPDX-License-Identifier: GPL-2.0-or-later
// The menu lines and the highlight shared by the calculators and the element card.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct MenuState {
    /// The line (or card row) the user has moved to.
    std::uint8_t MenuCursor = 1;
    /// The line painted as highlighted.
    std::uint8_t MenuCursorShown = 1;
    /// Eight lines of at most 40 characters, index 1..8 (0 unused).
    std::array<std::string, 9> MenuTexts{};
};

MenuState& Menu();
