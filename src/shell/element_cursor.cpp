// SPDX-License-Identifier: GPL-2.0-or-later
// The periodic table's cursor.
#include "shell/element_cursor.h"

#include "elements/element_record.h"
#include "platform/crt.h"
#include "platform/graph.h"
#include "ui/input.h"
#include "ui/shell_state.h"
#include "ui/text_field.h"

namespace {

const ElementRecord& Record(int index) { return ElementTable()[static_cast<std::size_t>(index)]; }

// The highlighted cell: a valid index even when the element file holds strange values.
int CursorIndex()
{
    const int index = Shell().CursorCell;
    return index >= 1 && index <= ElementCount ? index : 1;
}

}  // namespace

void DrawCursor()
{
    auto& shell = Shell();
    // The old cell.
    const int ox = Record(CursorIndex()).CellX;
    const int oy = Record(CursorIndex()).CellY;
    // The record of the current element; the last match wins.
    for (int k = 1; k <= ElementCount; ++k) {
        if (Record(k).AtomicNumber == shell.CurrentElement) {
            shell.CursorCell = static_cast<std::int16_t>(k);
        }
    }
    // The old cell normal.
    HideMouse();
    Graph::SetColor(Graph::Black);
    Graph::Rectangle(ox, oy, ox + 29, oy + 40);
    Graph::SetColor(Graph::Cyan);
    Graph::Rectangle(ox + 1, oy + 1, ox + 28, oy + 39);
    // The new cell red.
    const ElementRecord& current = Record(CursorIndex());
    Graph::SetColor(Graph::Red);
    Graph::Rectangle(current.CellX, current.CellY, current.CellX + 29, current.CellY + 40);
    Graph::Rectangle(current.CellX + 1, current.CellY + 1, current.CellX + 28, current.CellY + 39);
    // The name strip.
    Graph::SetFillStyle(Graph::SolidFill, Graph::LightGrey);
    Graph::Bar(5, 467, 100, 476);
    DrawText(Graph::Black, 5, 467, current.Name.View());
    // Done; the click that moved the cursor cannot also open the card.
    ShowMouse();
    shell.RedrawRequest = false;
    WaitForMouseRelease();
}

void MoveCursor(std::uint8_t scanCode)
{
    auto& shell = Shell();
    const ElementRecord& from = Record(CursorIndex());
    switch (scanCode) {
    case Crt::Key::Left: shell.CurrentElement = shell.CurrentElement > 1 ? shell.CurrentElement - 1 : ElementCount; break;
    case Crt::Key::Right: shell.CurrentElement = shell.CurrentElement < ElementCount ? shell.CurrentElement + 1 : 1; break;
    case Crt::Key::Up:
    case Crt::Key::Down: {
        // Only to a cell exactly 40 pixels above or below at the same x.
        const int wantedY = from.CellY + (scanCode == Crt::Key::Up ? -40 : 40);
        for (int k = 1; k <= ElementCount; ++k) {
            if (Record(k).CellX == from.CellX && Record(k).CellY == wantedY) {
                shell.CurrentElement = Record(k).AtomicNumber;
            }
        }
        break;
    }
    default: return;
    }
    shell.RedrawRequest = true;
}

void CellMouseTest(void (*openCard)())
{
    auto& shell = Shell();
    for (int k = 1; k <= ElementCount; ++k) {
        const int x = Record(k).CellX;
        const int y = Record(k).CellY;
        if (MouseInRect(x + 1, y + 1, x + 29, y + 40)) {
            ResetIdleTimer();
            if (Record(k).AtomicNumber == shell.CurrentElement) {
                openCard();
            } else {
                shell.CurrentElement = Record(k).AtomicNumber;
                shell.RedrawRequest = true;
            }
            return;
        }
    }
}
