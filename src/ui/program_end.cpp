// SPDX-License-Identifier: GPL-2.0-or-later
// Ending the program in text mode with the banner line.
#include "ui/program_end.h"

#include "platform/crt.h"
#include "platform/exit_chain.h"
#include "platform/graph.h"
#include "platform/host.h"
#include "ui/input.h"
#include "ui/messages.h"
#include "ui/ui_texts.h"

void EndProgram(int status)
{
    // Text mode in the DOS colours.
    Graph::CloseGraph();
    Graph::RestoreCrtMode();
    Crt::TextColor(Graph::LightGrey);
    Crt::TextBackground(Graph::Black);
    Crt::ClrScr();
    // The banner.
    Crt::WriteLn(Text(UiText::Banner));
    // Half a second, the cursor back, the end.
    WaitMs(500);
    RestoreTextCursor();
    Platform::ExitProgram(status);
}

void EndAfterFailedStart(std::string_view utf8Line)
{
    // Mended: a start that failed tells the shell so, with status 1 and one line on standard
    // error, instead of ending as a successful run would.
    Platform::CurrentHost().ErrorLine(utf8Line);
    EndProgram(1);
}
