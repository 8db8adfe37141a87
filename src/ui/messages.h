// SPDX-License-Identifier: GPL-2.0-or-later
// The code page 437 form of the program's German texts.
//
// Each subsystem writes its texts in UTF-8 in one header of its own (ui/ui_texts.h,
// shell/shell_texts.h, elements/element_texts.h, compounds/compound_texts.h; the artwork, the
// calculators' tables and the viewer keep theirs beside the drawing or table they belong to);
// `Text` converts each literal once, at first use.
#pragma once

#include <string>
#include <string_view>

/// The code page 437 form of a UTF-8 literal of this program. The result lives as long as the
/// program (each literal is converted once).
const std::string& Text(std::string_view utf8);
