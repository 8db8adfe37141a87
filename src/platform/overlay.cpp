// SPDX-License-Identifier: GPL-2.0-or-later
// The overlay manager: the artwork is part of the program, so there is nothing to load.
#include "platform/overlay.h"

namespace Overlay {

int Init(std::string_view) { return 0; }

int InitEms() { return 0; }

}  // namespace Overlay
