// SPDX-License-Identifier: GPL-2.0-or-later
// The drawing pieces the artwork procedures share.
#include "artwork/art_kit.h"

#include "platform/graph.h"

namespace {

// The top and left edges in one colour, the right and bottom edges in the other.
void Frame(int x1, int y1, int x2, int y2, int topLeft, int bottomRight)
{
    Graph::SetColor(topLeft);
    Graph::Line(x1, y1, x2, y1);
    Graph::Line(x1, y1, x1, y2);
    Graph::SetColor(bottomRight);
    Graph::Line(x2, y1, x2, y2);
    Graph::Line(x1, y2, x2, y2);
}

}  // namespace

void RaisedFrame(int x1, int y1, int x2, int y2) { Frame(x1, y1, x2, y2, Graph::White, Graph::DarkGrey); }

void SunkenFrame(int x1, int y1, int x2, int y2) { Frame(x1, y1, x2, y2, Graph::DarkGrey, Graph::White); }

void RaisedBox(int x1, int y1, int x2, int y2, int face)
{
    Graph::SetFillStyle(Graph::SolidFill, face);
    Graph::Bar(x1, y1, x2, y2);
    Graph::SetColor(Graph::Black);
    Graph::Rectangle(x1, y1, x2, y2);
    RaisedFrame(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
}

void CentredText(int centreX, int y, std::string_view text)
{
    Graph::OutTextXY(centreX - Graph::TextWidth(text) / 2, y, text);
}
