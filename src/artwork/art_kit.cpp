// SPDX-License-Identifier: GPL-2.0-or-later
// The drawing pieces the artwork procedures share.
#include "artwork/art_kit.h"

#include "platform/graph.h"

void RaisedFrame(int x1, int y1, int x2, int y2)
{
    Graph::SetColor(Graph::White);
    Graph::Line(x1, y1, x2, y1);
    Graph::Line(x1, y1, x1, y2);
    Graph::SetColor(Graph::DarkGrey);
    Graph::Line(x2, y1, x2, y2);
    Graph::Line(x1, y2, x2, y2);
}

void SunkenFrame(int x1, int y1, int x2, int y2)
{
    Graph::SetColor(Graph::DarkGrey);
    Graph::Line(x1, y1, x2, y1);
    Graph::Line(x1, y1, x1, y2);
    Graph::SetColor(Graph::White);
    Graph::Line(x2, y1, x2, y2);
    Graph::Line(x1, y2, x2, y2);
}

void CentredText(int centreX, int y, std::string_view text)
{
    Graph::OutTextXY(centreX - Graph::TextWidth(text) / 2, y, text);
}
