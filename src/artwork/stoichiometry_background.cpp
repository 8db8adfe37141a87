// The background artwork of the stoichiometry dialog.
#include "artwork/stoichiometry_background.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fonts.h"
#include "platform/graph.h"
#include "ui/input.h"
#include "ui/messages.h"

namespace {

constexpr int Black = 0;
constexpr int Cyan = 3;
constexpr int LightGrey = 7;
constexpr int DarkGrey = 8;
constexpr int White = 15;

void RaisedFrame(int x1, int y1, int x2, int y2)
{
    Graph::SetColor(White);
    Graph::Line(x1, y1, x2, y1);
    Graph::Line(x1, y1, x1, y2);
    Graph::SetColor(DarkGrey);
    Graph::Line(x2, y1, x2, y2);
    Graph::Line(x1, y2, x2, y2);
}

void SunkenFrame(int x1, int y1, int x2, int y2)
{
    Graph::SetColor(DarkGrey);
    Graph::Line(x1, y1, x2, y1);
    Graph::Line(x1, y1, x1, y2);
    Graph::SetColor(White);
    Graph::Line(x2, y1, x2, y2);
    Graph::Line(x1, y2, x2, y2);
}

// A light grey panel inside a sunken edge one pixel outside it.
void Panel(int x1, int y1, int x2, int y2)
{
    Graph::SetFillStyle(Graph::SolidFill, LightGrey);
    Graph::Bar(x1, y1, x2, y2);
    SunkenFrame(x1 - 1, y1 - 1, x2 + 1, y2 + 1);
}

// The ink columns of an 8x8 glyph; a glyph without ink advances 4 pixels.
struct InkColumns {
    int first = 8;
    int last = -1;
    int Advance() const { return last < first ? 4 : last - first + 2; }
};

InkColumns Ink(char c)
{
    InkColumns ink;
    for (const std::uint8_t row : Fonts::Glyphs8x8[static_cast<unsigned char>(c)]) {
        for (int x = 0; x < 8; ++x) {
            if ((row & (0x80 >> x)) != 0) {
                ink.first = std::min(ink.first, x);
                ink.last = std::max(ink.last, x);
            }
        }
    }
    return ink;
}

// The face of a button whose hit rectangle is (x1,y1)-(x2,y2): it fills the bevel frame
// (x1,y1)-(x2+2,y2+2) that the dialog draws pressed and raised. The caption is set
// proportionally (each glyph by its ink columns and one blank column), like the captions of
// the stored pictures; `hotKey` is the index of its underlined letter, or -1.
void ButtonFace(int x1, int y1, int x2, int y2, std::string_view utf8Caption, int hotKey)
{
    const std::string& caption = Text(utf8Caption);
    int width = -1;
    for (const char c : caption) {
        width += Ink(c).Advance();
    }
    Graph::SetFillStyle(Graph::SolidFill, LightGrey);
    Graph::Bar(x1 + 1, y1 + 1, x2 + 1, y2 + 1);
    RaisedFrame(x1, y1, x2 + 2, y2 + 2);
    int x = (x1 + x2 + 2 + 1) / 2 - width / 2;
    const int textY = (y1 + y2 + 2) / 2 - 4;
    Graph::SetColor(Black);
    for (std::size_t i = 0; i < caption.size(); ++i) {
        const InkColumns ink = Ink(caption[i]);
        Graph::OutTextXY(x - ink.first, textY, caption.substr(i, 1));
        if (static_cast<int>(i) == hotKey) {
            Graph::Line(x, textY + 9, x + ink.last - ink.first, textY + 9);
        }
        x += ink.Advance();
    }
}

}  // namespace

void DrawStoichiometryBackground()
{
    HideMouse();
    // Frame: cyan face, black outline, raised edge.
    Graph::SetFillStyle(Graph::SolidFill, Cyan);
    Graph::Bar(200, 150, 540, 380);
    Graph::SetColor(Black);
    Graph::Rectangle(200, 150, 540, 380);
    RaisedFrame(201, 151, 539, 379);
    // Behind the menu lines and their highlight bars (217,167)-(527,240).
    Panel(209, 159, 535, 248);
    // Behind the field panel (220,270)-(525,340) and the input fields reaching x 526.
    Panel(209, 259, 535, 343);
    // The two buttons.
    ButtonFace(207, 349, 262, 371, "Drucken", 0);
    ButtonFace(499, 349, 531, 371, "OK", -1);
    ShowMouse();
}
