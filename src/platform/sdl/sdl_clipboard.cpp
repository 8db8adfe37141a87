// SPDX-License-Identifier: GPL-2.0-or-later
// The window host's clipboard: printed text for the desktop's other programs.
#include <SDL.h>

#include <string>

#include "platform/sdl/sdl_host.h"

namespace SdlHost {

bool SdlHost::SetClipboardText(std::string_view utf8Text)
{
    const std::string text(utf8Text);
    return SDL_SetClipboardText(text.c_str()) == 0;
}

}  // namespace SdlHost
