// SPDX-License-Identifier: GPL-2.0-or-later
// The text console over the emulated text screen and keyboard buffer.
#include "platform/crt.h"

#include <algorithm>

#include "platform/exit_chain.h"
#include "platform/machine.h"

namespace Crt {

namespace {

constexpr int Columns = Platform::Screen::Columns;
constexpr int Rows = Platform::Screen::Rows;

struct CrtState {
    std::uint8_t attribute = 0x07;
    bool checkBreak = true;
};

CrtState& State() { return Platform::CurrentSession().Get<CrtState>(); }

Platform::Screen& TheScreen() { return Platform::TheMachine().screen; }

void ScrollUp()
{
    auto& cells = TheScreen().cells;
    std::copy(cells.begin() + Columns, cells.end(), cells.begin());
    std::fill(cells.end() - Columns, cells.end(), Platform::TextCell{' ', State().attribute});
}

void PutGlyph(std::uint8_t character)
{
    auto& screen = TheScreen();
    screen.cells[static_cast<std::size_t>(screen.cursorRow * Columns + screen.cursorColumn)] =
        Platform::TextCell{character, State().attribute};
    if (++screen.cursorColumn >= Columns) {
        screen.cursorColumn = 0;
        if (++screen.cursorRow >= Rows) {
            screen.cursorRow = Rows - 1;
            ScrollUp();
        }
    }
}

void LineFeed()
{
    auto& screen = TheScreen();
    if (++screen.cursorRow >= Rows) {
        screen.cursorRow = Rows - 1;
        ScrollUp();
    }
}

}  // namespace

void ClrScr()
{
    auto& screen = TheScreen();
    screen.cells.fill(Platform::TextCell{' ', State().attribute});
    screen.cursorColumn = 0;
    screen.cursorRow = 0;
    Platform::ScreenChanged();
}

void GotoXY(int column, int row)
{
    if (column < 1 || column > Columns || row < 1 || row > Rows) {
        return;
    }
    TheScreen().cursorColumn = column - 1;
    TheScreen().cursorRow = row - 1;
    Platform::ScreenChanged();
}

int WhereX() { return TheScreen().cursorColumn + 1; }

int WhereY() { return TheScreen().cursorRow + 1; }

void TextColor(int colour) { State().attribute = static_cast<std::uint8_t>((State().attribute & 0xF0) | (colour & 0x0F)); }

void TextBackground(int colour)
{
    State().attribute = static_cast<std::uint8_t>((State().attribute & 0x0F) | ((colour & 0x07) << 4));
}

std::uint8_t TextAttr() { return State().attribute; }

void Write(std::string_view text)
{
    auto& screen = TheScreen();
    for (const char ch : text) {
        const auto code = static_cast<std::uint8_t>(ch);
        switch (code) {
        case 7: break;
        case 8:
            if (screen.cursorColumn > 0) {
                --screen.cursorColumn;
            }
            break;
        case 10: LineFeed(); break;
        case 13: screen.cursorColumn = 0; break;
        default: PutGlyph(code); break;
        }
    }
    Platform::ScreenChanged();
}

void WriteLn(std::string_view text)
{
    Write(text);
    Write("\r\n");
}

void ClrEol()
{
    auto& screen = TheScreen();
    for (int column = screen.cursorColumn; column < Columns; ++column) {
        screen.cells[static_cast<std::size_t>(screen.cursorRow * Columns + column)] = Platform::TextCell{' ', State().attribute};
    }
    Platform::ScreenChanged();
}

bool KeyPressed()
{
    Platform::InputPoll();
    auto& machine = Platform::TheMachine();
    if (machine.keyboardBuffer.empty()) {
        return false;
    }
    // A key waits for the program, which is about to act on it: its polling until then counts
    // as busy, not as spinning, so it does not sleep on the way to the key.
    machine.emptyPolls = 0;
    return true;
}

std::uint8_t ReadKey()
{
    auto& machine = Platform::TheMachine();
    // Asleep until a key (or a deadline of the program's) wakes it: the viewer and the prompts
    // wake for nothing else.
    while (!KeyPressed()) {
        Platform::WaitForInputOrDeadline();
    }
    const std::uint8_t code = machine.keyboardBuffer.front();
    machine.keyboardBuffer.pop_front();
    machine.repeatBytes = 0;  // read: a release no longer takes it back
    // The program acts on the key now: its polling counts as busy, not as spinning, from here.
    Platform::TheMachine().emptyPolls = 0;
    if (code == Key::CtrlC && State().checkBreak) {
        Platform::ExitProgram(0);
    }
    return code;
}

std::string ReadLn(std::size_t capacity)
{
    std::string line;
    for (;;) {
        const std::uint8_t code = ReadKey();
        if (code == Key::Enter) {
            WriteLn();
            return line;
        }
        if (code == 0) {
            ReadKey();  // extended keys do not edit the line
        } else if (code == Key::Backspace) {
            if (!line.empty()) {
                line.pop_back();
                Write("\b \b");
            }
        } else if (code >= 32 && line.size() < capacity) {
            line += static_cast<char>(code);
            Write(std::string_view(reinterpret_cast<const char*>(&code), 1));
        }
    }
}

void SetCheckBreak(bool on) { State().checkBreak = on; }

bool CheckBreak() { return State().checkBreak; }

}  // namespace Crt
