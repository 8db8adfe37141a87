// The artwork of the main screen (in three parts, always drawn in this order) and the
// information box.
#pragma once

/// Part 1: background, title bar and the eight menu buttons, raised.
void DrawMainScreenPart1();
/// Part 2: the 103 element cells with symbol and atomic number.
void DrawMainScreenPart2();
/// Part 3: the legend, the name strip and the status line.
void DrawMainScreenPart3();
/// The information box, inside (230,130)-(460,400) only.
void DrawInfoBox();
