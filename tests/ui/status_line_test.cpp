// SPDX-License-Identifier: GPL-2.0-or-later
// The status line's messages and the printer readiness test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/exit_chain.h"
#include "platform/graph.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/stepped_host.h"
#include "ui/messages.h"
#include "ui/status_line.h"
#include "platform/settings.h"

namespace {

// Runs small graphics programs in a stepped headless host and reads the status line back from the
// screen. The host starts a function without arguments, so a test hands its input over in
// shownCode and takes the answer from readyResult. Each program sets up the graphics first, does
// its one call and then leaves through ExitProgram.
int shownCode = 0;
bool readyResult = false;

int StartGraphicsAndWait()
{
    int driver = Graph::RegisterBGIdriver(Graph::EgaVgaDriver());
    int mode = Graph::VgaHi;
    Graph::InitGraph(driver, mode, "");
    ClearStatusLine();
    ShowMessage(shownCode);
    Platform::ExitProgram(0);
}

int CheckPrinter()
{
    int driver = Graph::RegisterBGIdriver(Graph::EgaVgaDriver());
    int mode = Graph::VgaHi;
    Graph::InitGraph(driver, mode, "");
    readyResult = PrinterReady();
    Platform::ExitProgram(0);
}

TEST(StatusLine, MessagesShowInRedForOneSecond)
{
    struct Case {
        int code;
        const char* shown;
    };
    const Case cases[] = {
        {2, "Datei nicht gefunden!"},
        {7, "!"},
        {159, "Drucker hat kein Papier!"},
        {311, "Drucker hat kein Papier!"},
        {313, "Schnittstelle nicht gefunden!"},
        {160, "Fehler beim Schreiben auf Peripherieger\xC3\xA4t!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        shownCode = c.code;
        Headless::SteppedHost host;
        host.Start(StartGraphicsAndWait);
        // The two runs split the message's second: 500 falls inside it, while 500 + 600 = 1100 is
        // past it, when the program has ended and the line is blank.
        host.Run(500);
        const std::string shown = c.shown;
        // The expected string is UTF-8, where an ä takes two bytes, so the number of screen
        // columns comes from Text.
        EXPECT_EQ(Headless::ReadText(110, 466, static_cast<int>(Text(shown).size())), shown);
        // The pixel lies in the last character cell: with one character, 110 + 8 - 5 = 113, the
        // fourth column of the cell at 110.
        EXPECT_EQ(Graph::GetPixel(110 + 8 * static_cast<int>(Text(shown).size()) - 5, 467), 4);  // "!" in red
        host.Run(600);
        EXPECT_FALSE(host.Running());
        EXPECT_EQ(Headless::ReadText(110, 466, 20), std::string(20, ' '));
    }
}

TEST(StatusLine, MessageTextsComeFromBothTables)
{
    EXPECT_EQ(MessageText(5), Text("Zugriff auf Datei verweigert"));
    EXPECT_EQ(MessageText(300), Text("Begriff nicht gefunden"));
    EXPECT_EQ(MessageText(301), Text("Dieses Feld kann nicht geändert werden"));
    // Code 300 has a message but no DOS text, and 162 is in neither table, which gives an empty
    // string.
    EXPECT_EQ(DosErrorText(300), "");
    EXPECT_EQ(MessageText(162), "");
}

TEST(StatusLine, PrinterReadyForEachPortState)
{
    const std::string folder = testing::TempDir();
    struct Case {
        const char* setting;
        bool ready;
        const char* shown;
    };
    // The table keeps only a pointer into this string, so it has to outlive the cases.
    const std::string file = folder + "/qx-prn-test.txt";
    const Case cases[] = {
        {file.c_str(), true, ""},
        {"none", false, "Schnittstelle nicht gefunden!"},
        {"lp-that-does-not-exist", true, ""},  // a plain name is a file in the working folder
        {"/nonexistent-folder/prn.txt", false, "Drucker ist Offline!"},
        {"lp", false, "Drucker ist nicht eingeschaltet!"},  // no spooler program on the PATH
    };
    // The settings are shared by the whole process; the EXPECT checks below do not leave the
    // function, so a failed one still reaches the restore.
    const Platform::Settings saved = Platform::TheSettings();
    Platform::TheSettings().programPath = folder + "/qx-no-programs-here";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        Platform::TheSettings().printer = c.setting;
        Headless::SteppedHost host;
        host.Start(CheckPrinter);
        host.Run(300);
        if (!c.ready) {
            const std::string shown = c.shown;
            EXPECT_EQ(Headless::ReadText(110, 466, static_cast<int>(shown.size())), shown);
        }
        // A refusal keeps its message up for a while, so the result is read only once the program
        // has ended.
        host.Run(1000);
        EXPECT_FALSE(host.Running());
        EXPECT_EQ(readyResult, c.ready);
    }
    Platform::TheSettings() = saved;
}

}  // namespace
