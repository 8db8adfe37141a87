// SPDX-License-Identifier: GPL-2.0-or-later
// The status line and the message codes.
#include "ui/status_line.h"

#include <array>
#include <string_view>

#include "platform/bios.h"
#include "platform/graph.h"
#include "platform/session.h"
#include "ui/input.h"
#include "ui/messages.h"
#include "ui/text_field.h"

namespace {

struct Message {
    int code;
    std::string_view text;
};

constexpr std::array<Message, 31> DosErrorTexts = {{
    {1, "Ungültiger DOS-Funktionscode"},
    {2, "Datei nicht gefunden"},
    {3, "Pfad nicht gefunden"},
    {4, "Zu viele Dateien geöffnet"},
    {5, "Zugriff auf Datei verweigert"},
    {6, "Ungültiges Datei-Handle"},
    {12, "Ungültiger Zugriffscode"},
    {15, "Ungültiges Laufwerk"},
    {16, "Aktuelles Verzeichnis kann nicht gelöscht werden"},
    {17, "Umbenennen über Laufwerk hinweg nicht erlaubt"},
    {18, "Keine weiteren Dateien"},
    {100, "Fehler beim Lesen von Diskette/Festplatte"},
    {101, "Fehler beim Schreiben auf Diskette/Festplatte"},
    {102, "Datei-Variable ist keiner Datei zugeordnet"},
    {103, "Datei nicht geöffnet"},
    {104, "Datei wurde nicht für Leseoperationen geöffnet"},
    {105, "Datei wurde nicht für Schreiboperationen geöffnet"},
    {106, "Ungültiges numerisches Format"},
    {150, "Diskette ist schreibgeschützt"},
    {151, "Peripherie nicht bekannt/nicht angeschlossen"},
    {152, "Laufwerk nicht bereit"},
    {153, "Ungültiger DOS-Funktionscode/Funktion nicht definiert"},
    {154, "CRC-Fehler in Daten"},
    {155, "Ungültiger Disk-Parameterblock"},
    {156, "Seek-Fehler auf Diskette/Platte"},
    {157, "Unbekanntes Sektorformat"},
    {158, "Sektor nicht gefunden"},
    {159, "Drucker hat kein Papier"},
    {160, "Fehler beim Schreiben auf Peripheriegerät"},
    {161, "Fehler beim Lesen von einem Peripheriegerät"},
    {200, "Division durch Null"},
}};

constexpr std::array<Message, 7> ProgramTexts = {{
    {300, "Begriff nicht gefunden"},
    {301, "Dieses Feld kann nicht geändert werden"},
    {310, "Drucker ist nicht eingeschaltet"},
    {311, "Drucker hat kein Papier"},
    {312, "Drucker ist Offline"},
    {313, "Schnittstelle nicht gefunden"},
    {314, "Drucker liefert unbekannten Fehler"},
}};

// Printer port status -> message code.
struct PrinterMessage {
    int status;
    int code;
};

constexpr std::array<PrinterMessage, 4> PrinterMessages = {{
    {-21, 310},
    {-22, 311},
    {-23, 312},
    {-24, 313},
}};

struct StatusLineState {
    int lastIoError = 0;     // the code the last `CheckIoResult` took
    Dos::File printerFile;   // `PrinterFile`
};

StatusLineState& State() { return Platform::CurrentSession().Get<StatusLineState>(); }

}  // namespace

int& LastIoError() { return State().lastIoError; }

Dos::File& PrinterFile() { return State().printerFile; }

void ClearStatusLine()
{
    HideMouse();
    Graph::SetFillStyle(Graph::SolidFill, Graph::LightGrey);
    Graph::Bar(110, 466, 630, 476);
    ShowMouse();
}

std::string DosErrorText(int code)
{
    for (const auto& message : DosErrorTexts) {
        if (message.code == code) {
            return Text(message.text);
        }
    }
    return {};
}

std::string MessageText(int code)
{
    std::string text = DosErrorText(code);
    if (text.empty()) {
        for (const auto& message : ProgramTexts) {
            if (message.code == code) {
                text = Text(message.text);
            }
        }
    }
    return text;
}

void ShowMessage(int code)
{
    const std::string text = MessageText(code);
    ClearStatusLine();
    DrawText(Graph::Red, 110, 466, text + "!");
    WaitMs(1000);
    ClearStatusLine();
}

void CheckIoResult()
{
    int& code = LastIoError();
    code = Dos::IoResult();
    if (code != 0) {
        ShowMessage(code);
    }
}

int PrinterPortStatus(int port)
{
    // 1.-2. The port's address from the BIOS table.
    if (Bios::PrinterPortBase(port) == 0) {
        return -24;
    }
    // 3.-7. The status register.
    const std::uint8_t status = Bios::PrinterStatusRegister(port);
    if ((status & 0x10) == 0) {
        return -21;
    }
    if ((status & 0x80) != 0) {
        return 0;
    }
    if ((status & 0x20) != 0) {
        return -22;
    }
    return -23;
}

bool PrinterReady()
{
    const int status = PrinterPortStatus(0);
    if (status == 0) {
        return true;
    }
    int code = 314;
    for (const auto& message : PrinterMessages) {
        if (message.status == status) {
            code = message.code;
        }
    }
    ShowMessage(code);
    return false;
}

bool PrintLines(const std::vector<std::string>& lines)
{
    if (!PrinterReady()) {
        return false;
    }
    Dos::File& printer = PrinterFile();
    printer.Assign("PRN");
    printer.Rewrite(1);
    for (const auto& line : lines) {
        printer.WriteLine(line);
    }
    printer.Close();
    // Mended: a printer that fails while the lines go out is reported, not passed over.
    const bool done = Dos::PendingIoResult() == 0;
    CheckIoResult();
    return done;
}
