// SPDX-License-Identifier: GPL-2.0-or-later
// The artwork of the main screen and of the information box.
#include "artwork/main_screen.h"
#include "artwork/art_kit.h"

#include <array>
#include <string>
#include <string_view>

#include "artwork/main_menu.h"
#include "artwork/main_screen_cells.h"
#include "platform/graph.h"
#include "ui/input.h"
#include "ui/messages.h"

namespace {

// Cell faces by element class: metal, non-metal, semi-metal.
constexpr std::array<int, 3> ClassColours = {Graph::LightGrey, Graph::White, Graph::Yellow};
constexpr std::array<std::string_view, 3> ClassNames = {"Metall", "Nichtmetall", "Halbmetall"};

void DrawButton(int number)
{
    const MainMenuButton& button = MainMenuButtons[static_cast<std::size_t>(number - 1)];
    Graph::SetFillStyle(Graph::SolidFill, Graph::LightGrey);
    Graph::Bar(3, button.bevelTop, 102, button.bevelBottom);
    // The raised look, line for line as the main loop draws it released.
    DrawMainMenuBevel(number, Graph::White, Graph::DarkGrey);
    const std::string line1 = Text(button.line1);
    const std::string line2 = Text(button.line2);
    const int middle = (button.bevelTop + button.bevelBottom) / 2;
    const int y1 = middle - 10;
    const int x1 = 53 - Graph::TextWidth(line1) / 2;
    Graph::SetColor(Graph::Black);
    Graph::OutTextXY(x1, y1, line1);
    Graph::Line(x1 + 8 * button.hotKeyLetter, y1 + 9, x1 + 8 * button.hotKeyLetter + 6, y1 + 9);
    Graph::SetColor(Graph::Blue);
    CentredText(53, middle + 4, line2);
}

void DrawCell(const ArtCell& cell)
{
    const int x = cell.x;
    const int y = cell.y;
    const int face = ClassColours[static_cast<std::size_t>(cell.elementClass) % ClassColours.size()];
    Graph::SetFillStyle(Graph::SolidFill, face);
    Graph::Bar(x + 2, y + 2, x + 27, y + 38);
    Graph::SetColor(Graph::Black);
    Graph::Rectangle(x, y, x + 29, y + 40);
    Graph::SetColor(Graph::Cyan);
    Graph::Rectangle(x + 1, y + 1, x + 28, y + 39);
    Graph::SetColor(Graph::Black);
    const std::string symbol = cell.symbol;
    CentredText(x + 15, y + 9, symbol);
    const std::string number = std::to_string(cell.atomicNumber);
    Graph::SetColor(Graph::Blue);
    CentredText(x + 15, y + 26, number);
}

}  // namespace

void DrawMainScreenPart1()
{
    HideMouse();
    Graph::SetFillStyle(Graph::SolidFill, Graph::Blue);
    Graph::Bar(0, 0, 639, 479);
    // Title bar.
    Graph::SetFillStyle(Graph::SolidFill, Graph::Cyan);
    Graph::Bar(0, 0, 639, 17);
    RaisedFrame(0, 0, 639, 17);
    Graph::SetColor(Graph::Black);
    CentredText(320, 5, Text("QX-ATOMIK 4.0 Professional  -  Periodensystem der Elemente"));
    // The button column.
    Graph::SetFillStyle(Graph::SolidFill, Graph::DarkGrey);
    Graph::Bar(0, 22, 106, 461);
    SunkenFrame(0, 22, 106, 461);
    Graph::SetColor(Graph::White);
    CentredText(53, 38, Text("MENÜ"));
    Graph::SetColor(Graph::LightGrey);
    Graph::Line(10, 50, 96, 50);
    for (int number = 1; number <= static_cast<int>(MainMenuButtons.size()); ++number) {
        DrawButton(number);
    }
    ShowMouse();
}

void DrawMainScreenPart2()
{
    HideMouse();
    for (const auto& cell : ArtCells) {
        DrawCell(cell);
    }
    ShowMouse();
}

void DrawMainScreenPart3()
{
    HideMouse();
    // Legend in the gap of the first periods.
    Graph::SetColor(Graph::White);
    Graph::OutTextXY(200, 34, Text("Periodensystem der Elemente"));
    Graph::SetColor(Graph::LightGrey);
    Graph::OutTextXY(200, 48, Text("Pfeiltasten: Element wählen"));
    Graph::OutTextXY(200, 60, Text("Enter oder 2. Klick: Datenkarte"));
    for (std::size_t i = 0; i < ClassNames.size(); ++i) {
        const int y = 76 + 14 * static_cast<int>(i);
        Graph::SetFillStyle(Graph::SolidFill, ClassColours[i]);
        Graph::Bar(200, y, 210, y + 10);
        Graph::SetColor(Graph::Black);
        Graph::Rectangle(200, y, 210, y + 10);
        Graph::SetColor(Graph::White);
        Graph::OutTextXY(216, y + 2, Text(ClassNames[i]));
    }
    // Markers for the two series below the table.
    Graph::SetColor(Graph::LightGrey);
    Graph::OutTextXY(116, 340, "Lantha-");
    Graph::OutTextXY(116, 352, "noide");
    Graph::OutTextXY(116, 380, "Acti-");
    Graph::OutTextXY(116, 392, "noide");
    // The name strip and the status line in their sunken frames.
    SunkenFrame(3, 464, 102, 478);
    // The status line's frame lies clear of the input fields that open on it (they paint two
    // pixels around their text).
    SunkenFrame(106, 462, 633, 478);
    Graph::SetFillStyle(Graph::SolidFill, Graph::LightGrey);
    Graph::Bar(4, 465, 101, 477);
    Graph::Bar(107, 463, 632, 477);
    ShowMouse();
}

void DrawInfoBox()
{
    HideMouse();
    RaisedBox(230, 130, 460, 400, Graph::Cyan);
    Graph::SetFillStyle(Graph::SolidFill, Graph::LightGrey);
    Graph::Bar(240, 140, 450, 390);
    SunkenFrame(239, 139, 451, 391);
    Graph::SetFillStyle(Graph::SolidFill, Graph::Blue);
    Graph::Bar(248, 148, 442, 178);
    Graph::SetColor(Graph::White);
    CentredText(345, 153, "QX-ATOMIK");
    Graph::SetColor(Graph::Yellow);
    CentredText(345, 166, Text("Version 4.0 Professional"));
    constexpr std::array<std::string_view, 12> Lines = {
        "Die Chemie-Werkbank:",
        "",
        "Periodensystem mit 103",
        "Elementen, Datenkarte",
        "und Bohr-Schalenmodell,",
        "Verbindungsdatenbank mit",
        "Molmassen, Einheiten-",
        "umrechnung, Stöchiometrie,",
        "Lexikon und Handbuch.",
        "",
        "Taste oder Mausklick:",
        "zurück zum Hauptmenü",
    };
    Graph::SetColor(Graph::Black);
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        CentredText(345, 190 + 15 * static_cast<int>(i), Text(Lines[i]));
    }
    ShowMouse();
}
