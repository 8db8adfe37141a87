// SPDX-License-Identifier: GPL-2.0-or-later
// The element card's term search.
#include "elements/element_card.h"

#include <string>

#include "elements/element_record.h"
#include "elements/element_texts.h"
#include "platform/graph.h"
#include "ui/dialog.h"
#include "ui/input.h"
#include "ui/menu_state.h"
#include "ui/messages.h"
#include "ui/shell_state.h"
#include "ui/status_line.h"
#include "ui/text_field.h"

namespace {

// The term: true when a search is to run, false when the user gave an empty term.
bool StartSearch()
{
    auto& shell = Shell();
    CardState& card = Card();
    for (;;) {
        if (card.ContinueSearch) {
            AskYesNo(Text(ElementText::SearchOnQuestion), "\"" + shell.SearchTerm + "\" ?", shell.YesNoAnswer);
            if (shell.YesNoAnswer) {
                return true;  // on after `SearchRecord`
            }
            card.ContinueSearch = false;
            continue;
        }
        ClearStatusLine();
        DrawText(Graph::Black, 110, 466, Text(ElementText::SearchPrompt));
        shell.SearchTerm.clear();
        Graph::SetFillStyle(Graph::SolidFill, Graph::LightGrey);
        EditField(177, 466, 15, shell.SearchTerm);
        HideMouse();
        Graph::SetFillStyle(Graph::SolidFill, Graph::LightGrey);
        Graph::Bar(110, 466, 177, 476);
        ShowMouse();
        if (!shell.SearchTerm.empty()) {
            card.SearchRecord = 0;
            return true;
        }
        card.ContinueSearch = false;
        return false;
    }
}

}  // namespace

void CardSearch()
{
    auto& shell = Shell();
    CardState& card = Card();
    if (StartSearch()) {
        // Record by record in the highlighted row, byte for byte. By design a search that
        //    stands on record 103 examines it again.
        const auto row = static_cast<std::size_t>(Menu().MenuCursor);
        bool found = false;
        for (;;) {
            if (card.SearchRecord < ElementCount) {
                ++card.SearchRecord;
            }
            LoadCard(card.SearchRecord);
            if (card.CardValues[row].View().find(shell.SearchTerm) != std::string_view::npos) {
                shell.CursorCell = static_cast<std::int16_t>(card.SearchRecord);
                card.ContinueSearch = true;
                found = true;
                break;
            }
            if (card.SearchRecord >= ElementCount) {
                break;
            }
        }
        // By design `ContinueSearch` stays as it was.
        if (!found) {
            ShowMessage(MessageCode::TermNotFound);
        }
    }
    // The status line cleared and the card's values drawn again.
    ClearStatusLine();
    DrawCardValues();
    ResetIdleTimer();
}
