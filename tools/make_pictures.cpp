// SPDX-License-Identifier: GPL-2.0-or-later
// Build tool: draws the three stored dialog pictures with the program's own graphics library and
// writes them, in the 16-colour image format and without their last row, as source.
//
//   UnitPicture   352 x 154 at (200,180)   the unit converter
//   CardPicture   335 x 240 at (210,130)   the element data card
//   YesNoPicture   90 x  22 at (331,260)   the two buttons of the yes/no question
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "artwork/art_kit.h"
#include "platform/cp437.h"
#include "platform/graph.h"

namespace {

struct Picture {
    const char* name;
    int x;
    int y;
    int width;
    int height;
    void (*draw)();
};

// A button face for the hit rectangle (x1,y1)-(x2,y2): the face lies inside the bevel frame
// (x1,y1)-(x2+2,y2+2) that the dialogs draw pressed and raised. `hotKey` is the index of the
// caption's underlined letter, or -1.
void ButtonFace(int x1, int y1, int x2, int y2, std::string_view utf8Caption, int hotKey)
{
    const std::string caption = Cp437::FromUtf8(utf8Caption);
    Graph::SetFillStyle(Graph::SolidFill, 7);
    Graph::Bar(x1 + 1, y1 + 1, x2 + 1, y2 + 1);
    RaisedFrame(x1, y1, x2 + 2, y2 + 2);
    const int textX = (x1 + x2 + 2) / 2 - Graph::TextWidth(caption) / 2 + 1;
    const int textY = (y1 + y2 + 2) / 2 - 4;
    Graph::SetColor(0);
    Graph::OutTextXY(textX, textY, caption);
    if (hotKey >= 0) {
        Graph::Line(textX + 8 * hotKey, textY + 9, textX + 8 * hotKey + 6, textY + 9);
    }
}

// Left and right arrows drawn as small filled triangles.
void ArrowFace(int x1, int y1, int x2, int y2, bool left)
{
    ButtonFace(x1, y1, x2, y2, "", -1);
    const int cx = (x1 + x2 + 2) / 2;
    const int cy = (y1 + y2 + 2) / 2;
    Graph::SetColor(0);
    for (int i = 0; i <= 5; ++i) {
        const int x = left ? cx - 4 + i : cx + 4 - i;
        Graph::Line(x, cy - i, x, cy + i);
    }
}

void CyanFrame(int x1, int y1, int x2, int y2)
{
    Graph::SetFillStyle(Graph::SolidFill, 3);
    Graph::Bar(x1, y1, x2, y2);
    Graph::SetColor(0);
    Graph::Rectangle(x1, y1, x2, y2);
    RaisedFrame(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
}

void DrawYesNo()
{
    // Grey gap between the faces; "Ja" (332,261)-(361,278), "Nein" (377,261)-(417,278).
    Graph::SetFillStyle(Graph::SolidFill, 7);
    Graph::Bar(331, 260, 420, 281);
    ButtonFace(332, 261, 361, 278, "Ja", 0);
    ButtonFace(377, 261, 417, 278, "Nein", 0);
}

void DrawCard()
{
    // The captions of the card's narrow buttons are set in a small font of its own, five
    // pixels wide, so that "Speichern" and "Drucken" fit their faces with room to spare. Rows 0
    // to 8 of a glyph: row 0 holds the dots of a capital umlaut, row 8 a descender.
    struct SmallGlyph {
        unsigned char code;  // code page 437
        std::array<std::string_view, 9> rows;
    };
    static constexpr std::array<SmallGlyph, 15> SmallFont = {{
        {'S', {".....", ".###.", "#...#", "#....", ".###.", "....#", "#...#", ".###.", "....."}},
        {'D', {".....", "####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####.", "....."}},
        {'O', {".....", ".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###.", "....."}},
        {'K', {".....", "#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#", "....."}},
        {0x8E, {".#.#.", ".....", ".###.", "#...#", "#...#", "#####", "#...#", "#...#", "....."}},  // Ä
        {'c', {".....", ".....", ".....", ".####", "#....", "#....", "#....", ".####", "....."}},
        {'d', {".....", "....#", "....#", ".####", "#...#", "#...#", "#...#", ".####", "....."}},
        {'e', {".....", ".....", ".....", ".###.", "#...#", "#####", "#....", ".###.", "....."}},
        {'h', {".....", "#....", "#....", "####.", "#...#", "#...#", "#...#", "#...#", "....."}},
        {'i', {".", "#", ".", "#", "#", "#", "#", "#", "."}},
        {'k', {".....", "#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "....."}},
        {'n', {".....", ".....", ".....", "####.", "#...#", "#...#", "#...#", "#...#", "....."}},
        {'p', {".....", ".....", ".....", "####.", "#...#", "#...#", "#...#", "####.", "#...."}},
        {'r', {".....", ".....", ".....", "#.##.", "##...", "#....", "#....", "#....", "....."}},
        {'u', {".....", ".....", ".....", "#...#", "#...#", "#...#", "#...#", ".####", "....."}},
    }};
    const auto glyphOf = [](unsigned char code) -> const SmallGlyph& {
        for (const SmallGlyph& glyph : SmallFont) {
            if (glyph.code == code) {
                return glyph;
            }
        }
        std::fprintf(stderr, "make_pictures: no small glyph for code %d\n", code);
        std::exit(1);
    };
    const auto width = [&](const std::string& text) {
        int total = -1;
        for (const char c : text) {
            total += static_cast<int>(glyphOf(static_cast<unsigned char>(c)).rows[0].size()) + 1;
        }
        return total;
    };
    // A face inside the bevel frame (x1,y1)-(x2+2,y2+2), the caption centred, its hot key
    // underlined.
    const auto face = [&](int x1, int y1, int x2, int y2, std::string_view utf8Caption, int hotKey) {
        const std::string caption = Cp437::FromUtf8(utf8Caption);
        Graph::SetFillStyle(Graph::SolidFill, 7);
        Graph::Bar(x1 + 1, y1 + 1, x2 + 1, y2 + 1);
        RaisedFrame(x1, y1, x2 + 2, y2 + 2);
        int x = (x1 + x2 + 2) / 2 - width(caption) / 2;
        const int y = (y1 + y2 + 2) / 2 - 4;
        for (std::size_t i = 0; i < caption.size(); ++i) {
            const SmallGlyph& glyph = glyphOf(static_cast<unsigned char>(caption[i]));
            const int glyphWidth = static_cast<int>(glyph.rows[0].size());
            for (int row = 0; row < 9; ++row) {
                for (int column = 0; column < glyphWidth; ++column) {
                    if (glyph.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] == '#') {
                        Graph::PutPixel(x + column, y + row, 0);
                    }
                }
            }
            if (static_cast<int>(i) == hotKey) {
                Graph::SetColor(0);
                Graph::Line(x, y + 10, x + glyphWidth - 1, y + 10);
            }
            x += glyphWidth + 1;
        }
    };

    CyanFrame(210, 130, 544, 369);
    // Title field.
    Graph::SetFillStyle(Graph::SolidFill, 1);
    Graph::Bar(220, 138, 534, 154);
    SunkenFrame(219, 137, 535, 155);
    Graph::SetColor(15);
    const std::string title = "Elementinformationen";
    Graph::OutTextXY(377 - Graph::TextWidth(title) / 2, 142, title);
    // The panel behind the sixteen rows: labels from x 225, values from x 412 (15 characters
    // end at 531), rows from y 170 to 327.
    Graph::SetFillStyle(Graph::SolidFill, 7);
    Graph::Bar(219, 163, 535, 331);
    SunkenFrame(218, 162, 536, 332);
    // The seven buttons.
    face(218, 337, 264, 359, "Suchen", 0);
    face(268, 337, 321, 359, "Drucken", 0);
    face(325, 337, 372, 359, "Ändern", 0);
    face(376, 337, 438, 359, "Speichern", 1);
    ArrowFace(442, 337, 468, 359, true);
    ArrowFace(472, 337, 499, 359, false);
    face(503, 337, 535, 359, "OK", -1);
}

void DrawUnit()
{
    // The captions are set proportionally, each 8x8 glyph by its ink columns and one blank
    // column, so that "Weitere Umrechnung" fits its face. Each glyph is drawn at the top-left
    // corner, outside the picture, measured there and copied into place.
    struct Glyph {
        int first = 8;
        int last = -1;
        int Advance() const { return last < first ? 4 : last - first + 2; }
    };
    const auto measure = [](char c) {
        Graph::SetFillStyle(Graph::SolidFill, 0);
        Graph::Bar(0, 0, 7, 7);
        Graph::SetColor(15);
        Graph::OutTextXY(0, 0, std::string(1, c));
        Glyph glyph;
        for (int x = 0; x < 8; ++x) {
            for (int y = 0; y < 8; ++y) {
                if (Graph::GetPixel(x, y) != 0) {
                    glyph.first = x < glyph.first ? x : glyph.first;
                    glyph.last = x > glyph.last ? x : glyph.last;
                }
            }
        }
        return glyph;
    };
    // A face inside the bevel frame (x1,y1)-(x2+2,y2+2), its hot key's glyph underlined.
    const auto face = [&](int x1, int y1, int x2, int y2, std::string_view utf8Caption, int hotKey) {
        const std::string caption = Cp437::FromUtf8(utf8Caption);
        int width = -1;
        for (const char c : caption) {
            width += measure(c).Advance();
        }
        Graph::SetFillStyle(Graph::SolidFill, 7);
        Graph::Bar(x1 + 1, y1 + 1, x2 + 1, y2 + 1);
        RaisedFrame(x1, y1, x2 + 2, y2 + 2);
        int x = (x1 + x2 + 2 + 1) / 2 - width / 2;
        const int textY = (y1 + y2 + 2) / 2 - 4;
        for (std::size_t i = 0; i < caption.size(); ++i) {
            const Glyph glyph = measure(caption[i]);
            for (int gx = glyph.first; gx <= glyph.last; ++gx) {
                for (int gy = 0; gy < 8; ++gy) {
                    if (Graph::GetPixel(gx, gy) != 0) {
                        Graph::PutPixel(x + gx - glyph.first, textY + gy, 0);
                    }
                }
            }
            if (static_cast<int>(i) == hotKey) {
                Graph::SetColor(0);
                Graph::Line(x, textY + 9, x + glyph.last - glyph.first, textY + 9);
            }
            x += glyph.Advance();
        }
        Graph::SetFillStyle(Graph::SolidFill, 0);
        Graph::Bar(0, 0, 7, 7);
    };
    CyanFrame(200, 180, 551, 333);
    Graph::SetFillStyle(Graph::SolidFill, 7);
    Graph::Bar(208, 188, 544, 295);
    SunkenFrame(207, 187, 545, 296);
    face(208, 302, 272, 324, "Drucken", 0);
    face(276, 302, 415, 324, "Weitere Umrechnung", 0);
    face(419, 302, 468, 324, "Menü", 0);
    face(509, 302, 541, 324, "OK", -1);
}

const Picture Pictures[] = {
    {"UnitPicture", 200, 180, 352, 154, DrawUnit},
    {"CardPicture", 210, 130, 335, 240, DrawCard},
    {"YesNoPicture", 331, 260, 90, 22, DrawYesNo},
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.cpp\n", argv[0]);
        return 2;
    }
    int driver = Graph::RegisterBGIdriver(Graph::EgaVgaDriver());
    int mode = Graph::VgaHi;
    Graph::InitGraph(driver, mode, "");
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "// Generated at build time by make_pictures.\n#include \"ui/pictures.h\"\n\n");
    for (const Picture& picture : Pictures) {
        Graph::SetFillStyle(Graph::SolidFill, 0);
        Graph::Bar(0, 0, 639, 479);
        picture.draw();
        // Stored without the last row: the procedure that places the picture paints it.
        const int x2 = picture.x + picture.width - 1;
        const int y2 = picture.y + picture.height - 2;
        std::vector<std::uint8_t> image(Graph::ImageSize(picture.x, picture.y, x2, y2));
        Graph::GetImage(picture.x, picture.y, x2, y2, image);
        std::fprintf(out, "const std::uint8_t %sImage[%zu] = {", picture.name, image.size());
        for (std::size_t i = 0; i < image.size(); ++i) {
            std::fprintf(out, "%s0x%02X,", i % 24 == 0 ? "\n    " : "", image[i]);
        }
        std::fprintf(out, "\n};\nconst std::size_t %sImageSize = sizeof %sImage;\n\n", picture.name, picture.name);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
