// SPDX-License-Identifier: GPL-2.0-or-later
// Dialog primitives: bevels, the saved screen area, the yes/no question and its box.
#pragma once

#include <string_view>

#include "ui/rect.h"

/// A one-pixel frame around (x1,y1)-(x2+2,y2+2); pressed is dark top-left, white bottom-right.
void DrawBevel(int x1, int y1, int x2, int y2, bool pressed);
void DrawBevel(const Rect& rect, bool pressed);

/// Copies the rectangle into the one shared buffer (losing any copy held before).
void SaveScreenRect(int x1, int y1, int x2, int y2);
/// Puts the copy back with its top-left corner at (x, y) and frees it. Nothing when none is held.
void RestoreScreenRect(int x, int y);
/// True from `SaveScreenRect` until `RestoreScreenRect`.
bool ScreenRectSaved();

/// The framed grey box of the yes/no question with the `YesNoPicture`.
void DrawDialogBox(int x1, int y1, int x2, int y2);
/// Asks a question of two lines (code page 437) in the box (263,178)-(489,301); "j" or a click on
/// "Ja" answers yes, "n" or "Nein" no (lower case only). The screen under the box comes back.
void AskYesNo(std::string_view line1, std::string_view line2, bool& answer);
/// Before a save over a data file that another program has changed since this one read or
/// wrote it: asks "Datei wurde inzwischen geändert." / "Trotzdem speichern?" into
/// `YesNoAnswer`. True when the save is to go ahead.
bool SaveDespiteChange();
