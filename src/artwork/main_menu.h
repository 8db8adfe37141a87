// SPDX-License-Identifier: GPL-2.0-or-later
// The eight buttons of the main menu: one table for the artwork that paints them, the main loop
// that tests and presses them, and the tests that click them.
#pragma once

#include <array>
#include <string_view>

#include "ui/rect.h"

struct MainMenuButton {
    char hotKey;
    Rect hit;                // where a click counts
    int bevelTop;            // the face and bevel from this row ...
    int bevelBottom;         // ... to this one
    std::string_view line1;  // the caption, hot key underlined
    std::string_view line2;  // the second caption line
    int hotKeyLetter;        // position of the hot key in `line1`
};

/// In the order the main loop tests them; button number n (1..8) is entry n - 1.
constexpr std::array<MainMenuButton, 8> MainMenuButtons = {{
    {'a', {4, 69, 101, 105}, 68, 106, "Datenbank", "Formeln", 1},
    {'u', {4, 111, 101, 147}, 110, 148, "Umrechnung", "Einheiten", 0},
    {'b', {4, 153, 101, 189}, 152, 190, "Berechnung", "Mol, Masse", 0},
    {'l', {4, 195, 101, 231}, 194, 232, "Lexikon", "Begriffe", 0},
    {'e', {4, 237, 101, 273}, 236, 274, "Elektronen", "Bohr-Modell", 0},
    {'h', {4, 279, 101, 315}, 278, 316, "Handbuch", "Anleitung", 0},
    {'p', {4, 321, 101, 357}, 320, 358, "Programm", "beenden", 0},
    {'i', {4, 364, 101, 456}, 362, 457, "Info", "QX-ATOMIK", 0},
}};

constexpr int QuitButtonNumber = 7;
constexpr int InfoButtonNumber = 8;

/// The eight bevel lines of button `number` (1..8): the top-left group in `topLeft`, then the
/// bottom-right group in `bottomRight` (white then dark grey is raised, the reverse pressed).
/// The mouse pointer is left alone.
void DrawMainMenuBevel(int number, int topLeft, int bottomRight);
