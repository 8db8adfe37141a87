// SPDX-License-Identifier: GPL-2.0-or-later
// The scripted input of a headless run: one command a line, read before the run starts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Headless {

/// `Wait` marks the end of a `wait`, so a script that ends in a wait is used up only after it.
enum class CommandKind { Key, ExtendedKey, Move, Down, Up, Shot, Read, Row, Pixel, Wait };

/// One command with the virtual time (microseconds after the run's start) it is due.
struct Command {
    CommandKind kind = CommandKind::Key;
    std::int64_t due = 0;
    int a = 0;            // key code, x, row
    int b = 0;            // y
    int c = 0;            // count
    std::string text;     // file name
    int line = 0;         // script line, for messages
};

struct ParsedScript {
    std::vector<Command> commands;
    std::string error;    // empty when every line was understood
};

/// Parses a whole script. `key`, `type`, `click` and `wait` advance the time at which the next
/// command is due; everything else is due at the current time.
ParsedScript ParseScript(std::string_view text);

/// The key code of a `key` argument: a single character (UTF-8, given in code page 437) or a
/// name. Extended keys give 0 in `code` and their scan code in `scan`. False when unknown.
bool KeyFromName(std::string_view name, int& code, int& scan);

}  // namespace Headless
