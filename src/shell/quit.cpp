// SPDX-License-Identifier: GPL-2.0-or-later
// Quitting and the information box.
#include "shell/quit.h"

#include "artwork/main_screen.h"
#include "platform/crt.h"
#include "shell/shell_texts.h"
#include "ui/dialog.h"
#include "ui/idle_blanker.h"
#include "ui/input.h"
#include "ui/messages.h"
#include "ui/program_end.h"
#include "ui/shell_state.h"

void Quit(bool ask)
{
    // The question.
    if (ask) {
        AskYesNo(Text(ShellText::QuitQuestion1), Text(ShellText::QuitQuestion2), Shell().YesNoAnswer);
    } else {
        Shell().YesNoAnswer = true;
    }
    if (!Shell().YesNoAnswer) {
        return;
    }
    // Text mode, the banner, the end.
    EndProgram();
}

void InfoBox()
{
    // The click on the button does not also close the box.
    WaitForMouseRelease();
    // The box.
    SaveScreenRect(230, 130, 460, 400);
    DrawInfoBox();
    ResetIdleTimer();
    // Until a click anywhere or a key.
    do {
        IdlePoll();
    } while (!MouseButtonDown() && !Crt::KeyPressed());
    // The key is used up.
    if (Crt::KeyPressed()) {
        Shell().LastKey = Crt::ReadKey();
    }
    // Released, then the main screen as it was.
    WaitForMouseRelease();
    RestoreScreenRect(230, 130);
}
