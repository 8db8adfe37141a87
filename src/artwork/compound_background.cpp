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

// The buttons: hit rectangle of the dialog (the bevel runs to x2+2, y2+2), caption (UTF-8),
// position of the underlined hot-key letter in it (-1 for none).
struct ButtonArt {
    int x1, y1, x2, y2;
    std::string_view caption;
    int hotKey;
};

constexpr std::array<ButtonArt, 8> Buttons = {{
    {173, 327, 219, 349, "Suchen", 0},
    {223, 327, 276, 349, "Drucken", 0},
    {280, 327, 327, 349, "Ändern", 0},
    {331, 327, 388, 349, "Eintrag", 0},
    {392, 327, 446, 349, "Löschen", 0},
    {482, 327, 508, 349, "\xE2\x86\x90", -1},  // left arrow
    {512, 327, 539, 349, "\xE2\x86\x92", -1},  // right arrow
    {543, 327, 575, 349, "OK", -1},
}};

// The captions are set a little narrower than the font's cells (its glyphs leave their last
// column blank), so that seven letters fit the narrow faces.
constexpr int CaptionAdvance = 7;

void DrawButton(const ButtonArt& button)
{
    // The raised bevel, line for line as the dialog's own bevel draws it.
    RaisedFrame(button.x1, button.y1, button.x2 + 2, button.y2 + 2);
    // The caption, centred on the face.
    const std::string caption = Text(button.caption);
    const int width = CaptionAdvance * static_cast<int>(caption.size()) - 1;
    const int x = (button.x1 + button.x2 + 2 - width) / 2 + 1;
    const int y = (button.y1 + button.y2 + 2) / 2 - 4;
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
    for (const ButtonArt& button : Buttons) {
        DrawButton(button);
    }
    ShowMouse();
}
