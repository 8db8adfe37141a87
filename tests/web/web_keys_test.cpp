// SPDX-License-Identifier: GPL-2.0-or-later
// Browser key events as the program receives them: the layout's character in code page 437,
// named keys as their codes, control letters by the layout, Alt+Enter for the page.
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "platform/web/web_keys.h"

namespace {

using WebHost::KeyModifiers;
using WebHost::KeyPress;
using WebHost::TranslateKey;
using Kind = KeyPress::Kind;

struct Case {
    std::string_view key;
    std::string_view code;
    KeyModifiers modifiers;
    Kind kind;
    int value;
};

constexpr KeyModifiers None{};
constexpr KeyModifiers Ctrl{true, false};
constexpr KeyModifiers Alt{false, true};
constexpr KeyModifiers AltGr{true, true};

constexpr std::array Cases = {
    // The layout decides the character: umlauts wherever a layout has them.
    Case{"a", "KeyA", None, Kind::Plain, 'a'},
    Case{"ä", "Quote", None, Kind::Plain, 132},
    Case{"Ö", "Semicolon", None, Kind::Plain, 153},
    Case{"ß", "Minus", None, Kind::Plain, 225},
    Case{"ü", "BracketLeft", None, Kind::Plain, 129},
    Case{"é", "KeyE", None, Kind::Plain, 130},  // composed by the browser after a dead key
    Case{" ", "Space", None, Kind::Plain, ' '},
    Case{"€", "KeyE", AltGr, Kind::None, 0},  // not in the code page: types nothing
    Case{"@", "KeyQ", AltGr, Kind::Plain, '@'},
    // A dead key and the modifier keys type nothing.
    Case{"Dead", "BracketLeft", None, Kind::None, 0},
    Case{"Shift", "ShiftLeft", None, Kind::None, 0},
    Case{"Unidentified", "", None, Kind::None, 0},
    // Named keys.
    Case{"Enter", "Enter", None, Kind::Plain, 13},
    Case{"Escape", "Escape", None, Kind::Plain, 27},
    Case{"Backspace", "Backspace", None, Kind::Plain, 8},
    Case{"ArrowUp", "ArrowUp", None, Kind::Extended, 72},
    Case{"ArrowLeft", "Numpad4", None, Kind::Extended, 75},
    Case{"Delete", "Delete", None, Kind::Extended, 83},
    Case{"F1", "F1", None, Kind::Extended, 59},
    Case{"F12", "F12", None, Kind::Extended, 134},
    // Control letters follow the layout's letter, else the key's place.
    Case{"c", "KeyC", Ctrl, Kind::Plain, 3},
    Case{"z", "KeyY", Ctrl, Kind::Plain, 26},
    Case{"с", "KeyC", Ctrl, Kind::Plain, 3},  // Cyrillic layout
    Case{"1", "Digit1", Ctrl, Kind::None, 0},
    // Alt+Enter belongs to the page (full screen); Enter alone to the program.
    Case{"Enter", "Enter", Alt, Kind::Fullscreen, 0},
    Case{"Enter", "NumpadEnter", Alt, Kind::Fullscreen, 0},
};

TEST(WebKeys, TranslatesTheBrowsersKeyEvents)
{
    for (const Case& c : Cases) {
        const KeyPress press = TranslateKey(c.key, c.code, c.modifiers);
        EXPECT_EQ(press.kind, c.kind) << c.key << " " << c.code;
        if (c.kind == Kind::Plain || c.kind == Kind::Extended) {
            EXPECT_EQ(press.code, c.value) << c.key << " " << c.code;
        }
    }
}

}  // namespace
