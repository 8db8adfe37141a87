// SPDX-License-Identifier: GPL-2.0-or-later
// Screenshots of the headless runner as PNG files.
#pragma once

#include <string>

#include "platform/screen_image.h"

namespace Headless {

/// Writes the picture as a 4-bit palette PNG with the 16 colours of `Platform::Palette`, so
/// every pixel reads back exactly. False when the file cannot be written (a missing folder, a
/// full disk); a file begun is then removed. Blocks for the write, a few milliseconds.
bool WritePng(const Platform::IndexedImage& image, const std::string& path);

}  // namespace Headless
