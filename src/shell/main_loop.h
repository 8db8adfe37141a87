// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up and the main loop of the program.
#pragma once

/// The start-up sequence, from the text screen to the main screen with the elements loaded.
/// Ends the program itself on an unfit machine or an unreadable element file.
void StartUp();
/// The main loop; never returns (the program ends in `Quit`).
[[noreturn]] void MainLoop();
/// `ScreenOff`, the three main-screen artwork procedures, `ScreenOn`.
void DrawMainScreen();
/// Graphics with the built-in VGA driver, 640x480 in 16 colours.
void StartGraphics();
