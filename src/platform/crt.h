// SPDX-License-Identifier: GPL-2.0-or-later
// The text console: 80x25 cells of a code page 437 character and a colour attribute, the
// keyboard with its buffer, and line input with echo.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Crt {

/// Key codes as ReadKey delivers them: a character, or 0 followed by the scan code.
namespace Key {
constexpr std::uint8_t CtrlC = 3;
constexpr std::uint8_t Backspace = 8;
constexpr std::uint8_t Tab = 9;
constexpr std::uint8_t Enter = 13;
constexpr std::uint8_t Esc = 27;
constexpr std::uint8_t F1 = 59;
constexpr std::uint8_t F2 = 60;
constexpr std::uint8_t F3 = 61;
constexpr std::uint8_t F4 = 62;
constexpr std::uint8_t F5 = 63;
constexpr std::uint8_t F6 = 64;
constexpr std::uint8_t F7 = 65;
constexpr std::uint8_t F8 = 66;
constexpr std::uint8_t F9 = 67;
constexpr std::uint8_t F10 = 68;
constexpr std::uint8_t F11 = 133;
constexpr std::uint8_t F12 = 134;
constexpr std::uint8_t Home = 71;
constexpr std::uint8_t Up = 72;
constexpr std::uint8_t PgUp = 73;
constexpr std::uint8_t Left = 75;
constexpr std::uint8_t Right = 77;
constexpr std::uint8_t End = 79;
constexpr std::uint8_t Down = 80;
constexpr std::uint8_t PgDn = 81;
constexpr std::uint8_t Ins = 82;
constexpr std::uint8_t Del = 83;
}  // namespace Key

void ClrScr();
/// Column 1..80, row 1..25; positions off the screen are ignored.
void GotoXY(int column, int row);
int WhereX();
int WhereY();
void TextColor(int colour);
void TextBackground(int colour);
std::uint8_t TextAttr();
/// Writes at the cursor: CR to column 1, LF one row down, BS one column back, BEL nothing;
/// every other byte as its glyph. Wraps at column 80 and scrolls at row 25.
void Write(std::string_view text);
void WriteLn(std::string_view text = {});
/// Clears from the cursor to the end of the row in the current colours.
void ClrEol();

/// True when a key is waiting. Never blocks.
bool KeyPressed();
/// Takes the next key code, waiting (asleep) until one arrives.
std::uint8_t ReadKey();
/// Reads a line with echo until Enter (Backspace edits); at most `capacity` characters.
std::string ReadLn(std::size_t capacity = 255);

/// The Ctrl+Break check: when on, Ctrl+C read from the keyboard ends the program.
void SetCheckBreak(bool on);
bool CheckBreak();

}  // namespace Crt
