// SPDX-License-Identifier: GPL-2.0-or-later
// The screen rectangle of hit tests and bevels.
#pragma once

/// A rectangle of the 640x480 screen in pixels, (x1, y1) to (x2, y2), both corners included.
struct Rect {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};
