// SPDX-License-Identifier: GPL-2.0-or-later
// The background of the Bohr model dialog: frame, title, panel border and the button faces.
#include "artwork/bohr_background.h"
#include "artwork/art_kit.h"

#include <array>
#include <string_view>

#include "platform/graph.h"
#include "ui/input.h"
#include "ui/messages.h"

namespace {

// A button frame: left, top, right, bottom, as the dialog draws its pressed and raised looks.
struct Frame {
    int left;
    int top;
    int right;
    int bottom;
};

constexpr Frame PreviousFrame = {230, 387, 258, 411};
constexpr Frame NextFrame = {260, 387, 289, 411};
constexpr Frame CloseFrame = {479, 387, 513, 411};

constexpr std::string_view Title = "Bohrsches Atommodell";

void Raised(const Frame& f)
{
    // Top-left group
    Graph::SetColor(Graph::White);
    Graph::Line(f.left + 1, f.top, f.right - 1, f.top);
    Graph::Line(f.left, f.top, f.left, f.bottom);
    // Bottom-right group
    Graph::SetColor(Graph::DarkGrey);
    Graph::Line(f.left, f.bottom, f.right - 1, f.bottom);
    Graph::Line(f.right, f.bottom, f.right, f.top);
}

void Face(const Frame& f)
{
    Graph::SetFillStyle(Graph::SolidFill, Graph::LightGrey);
    Graph::Bar(f.left + 1, f.top + 1, f.right - 1, f.bottom - 1);
    Raised(f);
}

// A small filled triangle pointing left or right in the middle of the face.
void Arrow(const Frame& f, bool left)
{
    const int cx = (f.left + f.right) / 2;
    const int cy = (f.top + f.bottom) / 2;
    Graph::SetColor(Graph::Black);
    for (int i = 0; i <= 5; ++i) {
        const int x = left ? cx - 3 + i : cx + 3 - i;
        Graph::Line(x, cy - i, x, cy + i);
    }
}

}  // namespace

void DrawBohrBackground()
{
    HideMouse();
    // The frame: cyan with a black outline and a raised edge.
    Graph::SetFillStyle(Graph::SolidFill, Graph::Cyan);
    Graph::Bar(221, 110, 521, 418);
    Graph::SetColor(Graph::Black);
    Graph::Rectangle(221, 110, 521, 418);
    Graph::SetColor(Graph::White);
    Graph::Line(222, 111, 520, 111);
    Graph::Line(222, 111, 222, 417);
    Graph::SetColor(Graph::DarkGrey);
    Graph::Line(222, 417, 520, 417);
    Graph::Line(520, 111, 520, 417);
    // The panel's border; the model paints the panel itself.
    SunkenFrame(229, 119, 501, 371);
    // The strip of the buttons, with the title between the stepping buttons and the close button.
    Graph::SetFillStyle(Graph::SolidFill, Graph::LightGrey);
    Graph::Bar(230, 379, 513, 413);
    SunkenFrame(229, 378, 514, 414);
    const std::string& title = Text(Title);
    Graph::SetColor(Graph::Blue);
    Graph::OutTextXY(384 - Graph::TextWidth(title) / 2, 396, title);
    // The three buttons.
    Face(PreviousFrame);
    Arrow(PreviousFrame, true);
    Face(NextFrame);
    Arrow(NextFrame, false);
    Face(CloseFrame);
    const std::string& ok = Text("OK");
    Graph::SetColor(Graph::Black);
    Graph::OutTextXY((CloseFrame.left + CloseFrame.right + 1) / 2 - Graph::TextWidth(ok) / 2, 396, ok);
    ShowMouse();
}
