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

constexpr const Rect& PreviousFrame = BohrButtonFrames[0];
constexpr const Rect& NextFrame = BohrButtonFrames[1];
constexpr const Rect& CloseFrame = BohrButtonFrames[2];

constexpr std::string_view Title = "Bohrsches Atommodell";

void Face(const Rect& f)
{
    Graph::SetFillStyle(Graph::SolidFill, Graph::LightGrey);
    Graph::Bar(f.x1 + 1, f.y1 + 1, f.x2 - 1, f.y2 - 1);
    DrawBohrButtonRaised(f);
}

// A small filled triangle pointing left or right in the middle of the face.
void Arrow(const Rect& f, bool left)
{
    const int cx = (f.x1 + f.x2) / 2;
    const int cy = (f.y1 + f.y2) / 2;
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
    RaisedBox(221, 110, 521, 418, Graph::Cyan);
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
    Graph::OutTextXY((CloseFrame.x1 + CloseFrame.x2 + 1) / 2 - Graph::TextWidth(ok) / 2, 396, ok);
    ShowMouse();
}

void DrawBohrButtonRaised(const Rect& f)
{
    // Top-left group
    Graph::SetColor(Graph::White);
    Graph::Line(f.x1 + 1, f.y1, f.x2 - 1, f.y1);
    Graph::Line(f.x1, f.y1, f.x1, f.y2);
    // Bottom-right group
    Graph::SetColor(Graph::DarkGrey);
    Graph::Line(f.x1, f.y2, f.x2 - 1, f.y2);
    Graph::Line(f.x2, f.y2, f.x2, f.y1);
}
