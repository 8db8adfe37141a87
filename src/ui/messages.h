// SPDX-License-Identifier: GPL-2.0-or-later
// Every German text of the program, in code page 437, in one place.
//
// The literals are written in UTF-8 here and converted once, at first use.
#pragma once

#include <string>
#include <string_view>

/// The code page 437 form of a UTF-8 literal of this program. The result lives as long as the
/// program (each literal is converted once).
const std::string& Text(std::string_view utf8);
