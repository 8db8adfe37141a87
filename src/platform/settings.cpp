// SPDX-License-Identifier: GPL-2.0-or-later
// The settings of the program.
#include "platform/settings.h"

namespace Platform {

Settings& TheSettings()
{
    static Settings settings;
    return settings;
}

}  // namespace Platform
