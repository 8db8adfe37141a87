// SPDX-License-Identifier: GPL-2.0-or-later
// The artwork of the main screen (in three parts, always drawn in this order) and the
// information box.
#pragma once

/// First: background, title bar and the eight menu buttons, raised.
void DrawMainScreenPart1();
/// Second: the 103 element cells with symbol and atomic number.
void DrawMainScreenPart2();
/// Third: the legend, the name strip and the status line.
void DrawMainScreenPart3();
/// The information box, inside (230,130)-(460,400) only.
void DrawInfoBox();
