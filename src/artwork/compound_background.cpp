// SPDX-License-Identifier: GPL-2.0-or-later
// The background artwork of the compound dialog.
#include "artwork/compound_background.h"
#include "artwork/art_kit.h"

#include <array>
#include <string>
#include <string_view>

#include "platform/graph.h"
#include "ui/input.h"
#include "ui/messages.h"

namespace {

// The buttons in the order of `CompoundButtonRects`: caption (UTF-8), position of the underlined
// hot-key letter in it (-1 for none).
struct ButtonArt {
    std::string_view caption;
    int hotKey;
};

constexpr std::array<ButtonArt, 8> Buttons = {{
    {"Suchen", 0},
    {"Drucken", 0},
    {"Ändern", 0},
    {"Eintrag", 0},
    {"Löschen", 0},
    {"\xE2\x86\x90", -1},  // left arrow
    {"\xE2\x86\x92", -1},  // right arrow
    {"OK", -1},
}};
static_assert(Buttons.size() == CompoundButtonRects.size());

// The captions are set a little narrower than the font's cells (its glyphs leave their last
// column blank), so that seven letters fit the narrow faces.
constexpr int CaptionAdvance = 7;

void DrawButton(const Rect& rect, const ButtonArt& button)
{
    // The raised bevel, line for line as the dialog's own bevel draws it.
    RaisedFrame(rect.x1, rect.y1, rect.x2 + 2, rect.y2 + 2);
    // The caption, centred on the face.
    const std::string caption = Text(button.caption);
    const int width = CaptionAdvance * static_cast<int>(caption.size()) - 1;
    const int x = (rect.x1 + rect.x2 + 2 - width) / 2 + 1;
    const int y = (rect.y1 + rect.y2 + 2) / 2 - 4;
    Graph::SetColor(Graph::Black);
    for (std::size_t i = 0; i < caption.size(); ++i) {
        Graph::OutTextXY(x + CaptionAdvance * static_cast<int>(i), y, caption.substr(i, 1));
    }
    if (button.hotKey >= 0) {
        const int underlineX = x + CaptionAdvance * button.hotKey;
        Graph::Line(underlineX, y + 9, underlineX + CaptionAdvance - 2, y + 9);
    }
}

}  // namespace

void DrawCompoundBackground()
{
    HideMouse();
    // Frame and background
    RaisedBox(165, 120, 585, 360, Graph::LightGrey);
    // Title
    Graph::SetFillStyle(Graph::SolidFill, Graph::Blue);
    Graph::Bar(168, 123, 582, 131);
    const std::string& title = Text("Datenbank Formeln");
    Graph::SetColor(Graph::White);
    Graph::OutTextXY(375 - Graph::TextWidth(title) / 2, 123, title);
    // Panels: the record with the free memory, the molar mass breakdown
    SunkenFrame(237, 132, 572, 178);
    SunkenFrame(178, 193, 502, 312);
    // Groove above the buttons
    Graph::SetColor(Graph::DarkGrey);
    Graph::Line(170, 319, 580, 319);
    Graph::SetColor(Graph::White);
    Graph::Line(170, 320, 580, 320);
    // Buttons
    for (std::size_t i = 0; i < Buttons.size(); ++i) {
        DrawButton(CompoundButtonRects[i], Buttons[i]);
    }
    ShowMouse();
}
