// SPDX-License-Identifier: GPL-2.0-or-later
// The end of the program: the quit path every way out of a run takes.
#pragma once

/// Ends the program in text mode: graphics closed, the DOS colours, the banner line, half a
/// second, the text cursor back, exit status 0. Does not return. `Quit` calls it once the user
/// has agreed; an unreadable element file calls it without asking.
[[noreturn]] void EndProgram();
