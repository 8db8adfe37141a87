// SPDX-License-Identifier: GPL-2.0-or-later
// The end of the program: the quit path every way out of a run takes.
#pragma once

#include <string_view>

/// Ends the program in text mode: graphics closed, the DOS colours, the banner line, half a
/// second, the text cursor back, exit status `status`. Does not return. `Quit` calls it once the
/// user has agreed.
[[noreturn]] void EndProgram(int status = 0);

/// Ends the program after a failed start: `utf8Line` (the cause, and the file when there is one)
/// goes to the host's error line, then the program ends as `EndProgram` does, with exit status 1.
/// An unreadable element file ends the program this way, without asking.
[[noreturn]] void EndAfterFailedStart(std::string_view utf8Line);
