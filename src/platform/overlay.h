// SPDX-License-Identifier: GPL-2.0-or-later
// The overlay manager. The artwork it once brought in from ATOMIK.OVR is linked into the
// program, so starting it loads nothing; the calls stay so the start-up keeps its steps.
#pragma once

#include <string_view>

namespace Overlay {

/// Starts the manager on the overlay file; returns 0 (nothing needs loading).
int Init(std::string_view fileName);
/// Asks to keep overlaid code in expanded memory; returns 0.
int InitEms();

}  // namespace Overlay
