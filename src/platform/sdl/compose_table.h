// SPDX-License-Identifier: GPL-2.0-or-later
// The X compose table the window's input method reads: the system's, cut to the characters the
// program can show.
//
// Xlib's input method turns dead keys and Compose sequences into characters from a table of some
// six thousand sequences, parsed into the process at start-up (about half a megabyte). The program
// only takes characters of code page 437, so the SDL host hands Xlib the lines that give one of
// those; everything a user can type into the program types as before.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ComposeTable {

/// The lines of compose table `table` whose result is one character of code page 437, in their
/// order, without comments. Lines with a keysym and no string result are kept as they are.
/// Empty when the table includes another file: such a table is left to Xlib whole.
std::optional<std::string> KeepShowable(std::string_view table);

/// The system compose table Xlib reads for locale `locale` (as LC_ALL, LC_CTYPE or LANG name
/// it), found through `localeRoot`/compose.dir; empty when the locale is not a UTF-8 one or has
/// no table there.
std::string SystemTableFor(std::string_view locale, const std::string& localeRoot = "/usr/share/X11/locale");

/// Called once by the SDL host before the display opens. Unless the user chose a table of their
/// own (XCOMPOSEFILE, ~/.XCompose), writes the showable part of the locale's system table to an
/// anonymous in-memory file and points XCOMPOSEFILE at it. Anything missing or failing leaves
/// Xlib to its own table. Never blocks beyond reading the table file.
void UseShowableTable();

}  // namespace ComposeTable
