// SPDX-License-Identifier: GPL-2.0-or-later
// The quit question (then the one way out, `EndProgram`) and the information box.
#pragma once

/// With `ask`, asks "Wollen Sie QX-ATOMIK" / "wirklich beenden ?" and returns on "no";
/// otherwise ends the program in text mode with the banner line (exit status 0).
void Quit(bool ask);

/// The information box over the main screen until the next click or key.
void InfoBox();
