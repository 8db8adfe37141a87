// SPDX-License-Identifier: GPL-2.0-or-later
// Dialog primitives.
#include "ui/dialog.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/crt.h"
#include "platform/graph.h"
#include "platform/session.h"
#include "ui/idle_blanker.h"
#include "ui/input.h"
#include "ui/messages.h"
#include "ui/pictures.h"
#include "ui/shell_state.h"
#include "ui/text_field.h"
#include "ui/ui_texts.h"

namespace {

// The two answer buttons of the yes/no box.
constexpr Rect YesButton = {332, 261, 361, 278};
constexpr Rect NoButton = {377, 261, 417, 278};

struct SavedArea {
    std::vector<std::uint8_t> image;
    bool saved = false;
};

struct DialogState {
    SavedArea savedArea;  // the one area the open dialog covers
};

DialogState& State() { return Platform::CurrentSession().Get<DialogState>(); }

std::vector<std::uint8_t> Grab(int x1, int y1, int x2, int y2)
{
    std::vector<std::uint8_t> image(Graph::ImageSize(x1, y1, x2, y2));
    Graph::GetImage(x1, y1, x2, y2, image);
    return image;
}

void PutPicture(const std::uint8_t* image, std::size_t size, int x, int y)
{
    Graph::PutImage(x, y, std::span<const std::uint8_t>(image, size), Graph::CopyPut);
}

}  // namespace

void DrawBevel(int x1, int y1, int x2, int y2, bool pressed)
{
    HideMouse();
    if (pressed) {
        Graph::SetColor(Graph::DarkGrey);
        Graph::Line(x1, y1, x2 + 2, y1);
        Graph::Line(x1, y1, x1, y2 + 2);
        Graph::SetColor(Graph::White);
        Graph::Line(x1 + 1, y2 + 2, x2 + 2, y2 + 2);
        Graph::Line(x2 + 2, y1 + 1, x2 + 2, y2 + 2);
    } else {
        Graph::SetColor(Graph::White);
        Graph::Line(x1, y1, x2 + 2, y1);
        Graph::Line(x1, y1, x1, y2 + 2);
        Graph::SetColor(Graph::DarkGrey);
        Graph::Line(x2 + 2, y1, x2 + 2, y2 + 2);
        Graph::Line(x1, y2 + 2, x2 + 2, y2 + 2);
    }
    ShowMouse();
}

void DrawBevel(const Rect& rect, bool pressed) { DrawBevel(rect.x1, rect.y1, rect.x2, rect.y2, pressed); }

void SaveScreenRect(int x1, int y1, int x2, int y2)
{
    HideMouse();
    State().savedArea.image = Grab(x1, y1, x2, y2);
    State().savedArea.saved = true;
    ShowMouse();
}

void RestoreScreenRect(int x, int y)
{
    if (!State().savedArea.saved) {
        return;
    }
    HideMouse();
    Graph::PutImage(x, y, State().savedArea.image, Graph::CopyPut);
    ShowMouse();
    State().savedArea.image.clear();
    State().savedArea.image.shrink_to_fit();
    State().savedArea.saved = false;
}

bool ScreenRectSaved() { return State().savedArea.saved; }

void DrawDialogBox(int x1, int y1, int x2, int y2)
{
    HideMouse();
    // Fill style and outline.
    Graph::SetFillStyle(Graph::SolidFill, Graph::LightGrey);
    Graph::SetColor(Graph::Black);
    Graph::Rectangle(x1, y1, x2, y2);
    // White edges: raised outside, the lower right of the sunken inside.
    Graph::SetColor(Graph::White);
    Graph::Line(x1 + 1, y1 + 1, x2 - 2, y1 + 1);
    Graph::Line(x1 + 1, y1 + 1, x1 + 1, y2 - 2);
    Graph::Line(x1 + 7, y2 - 7, x2 - 7, y2 - 7);
    Graph::Line(x2 - 7, y1 + 7, x2 - 7, y2 - 7);
    // Dark edges.
    Graph::SetColor(Graph::DarkGrey);
    Graph::Line(x1 + 1, y2 - 1, x2 - 1, y2 - 1);
    Graph::Line(x2 - 1, y2 - 1, x2 - 1, y1 + 1);
    Graph::Line(x1 + 7, y1 + 7, x2 - 7, y1 + 7);
    Graph::Line(x1 + 7, y1 + 7, x1 + 7, y2 - 7);
    // The cyan band.
    Graph::SetColor(Graph::Cyan);
    for (int i = 1; i <= 5; ++i) {
        Graph::Rectangle(x1 + 1 + i, y1 + 1 + i, x2 - 1 - i, y2 - 1 - i);
    }
    // The face.
    Graph::Bar(x1 + 8, y1 + 8, x2 - 8, y2 - 8);
    ShowMouse();
    // The buttons.
    PutYesNoPicture();
}

void AskYesNo(std::string_view line1, std::string_view line2, bool& answer)
{
    // Mended: a line too long for the box widens it, so that no text is drawn beside the box
    // and left there when the screen under it comes back.
    const int widest = std::max(Graph::TextWidth(line1), Graph::TextWidth(line2));
    const int left = std::min(263, 376 - widest / 2 - 8);
    const int right = std::max(489, 376 + widest / 2 + 8);
    // A buffer of its own, so a dialog holding the shared one can ask too.
    HideMouse();
    const std::vector<std::uint8_t> under = Grab(left, 178, right, 301);
    ShowMouse();
    // The box and the two centred lines.
    DrawDialogBox(left, 178, right, 301);
    DrawText(Graph::Black, 376 - Graph::TextWidth(line1) / 2, 210, line1);
    DrawText(Graph::Black, 376 - Graph::TextWidth(line2) / 2, 225, line2);
    // Waiting for the answer.
    ResetIdleTimer();
    enum class Choice { None, Yes, No } choice = Choice::None;
    bool answered = false;
    // One pass: the key, the two buttons, the blanker (also in the pass that answers).
    while (!answered) {
        if (Crt::KeyPressed()) {
            Shell().LastKey = Crt::ReadKey();
            if (Shell().LastKey == 'j') {
                choice = Choice::Yes;
            } else if (Shell().LastKey == 'n') {
                choice = Choice::No;
            }
        }
        if (MouseInRect(YesButton) || choice == Choice::Yes) {
            DrawBevel(YesButton, true);
            WaitMs(500);
            WaitForMouseRelease();
            answer = true;
            answered = true;
        }
        if (MouseInRect(NoButton) || choice == Choice::No) {
            DrawBevel(NoButton, true);
            WaitMs(500);
            WaitForMouseRelease();
            answer = false;
            answered = true;
        }
        IdlePoll();
    }
    // The screen under the box comes back.
    HideMouse();
    Graph::PutImage(left, 178, under, Graph::CopyPut);
    ShowMouse();
}

void PutUnitPicture()
{
    HideMouse();
    PutPicture(UnitPictureImage, UnitPictureImageSize, 200, 180);
    Graph::SetColor(Graph::Black);
    Graph::Line(200, 333, 551, 333);
    ShowMouse();
}

void PutCardPicture()
{
    HideMouse();
    PutPicture(CardPictureImage, CardPictureImageSize, 210, 130);
    Graph::SetColor(Graph::Black);
    Graph::Line(210, 369, 544, 369);
    ShowMouse();
}

void PutYesNoPicture()
{
    HideMouse();
    PutPicture(YesNoPictureImage, YesNoPictureImageSize, 331, 260);
    Graph::SetColor(Graph::Black);
    Graph::Line(331, 281, 420, 281);
    Graph::SetColor(Graph::LightGrey);
    Graph::Line(365, 281, 375, 281);
    ShowMouse();
}

bool SaveDespiteChange()
{
    AskYesNo(Text(UiText::ChangedElsewhere1), Text(UiText::ChangedElsewhere2), Shell().YesNoAnswer);
    return Shell().YesNoAnswer;
}
