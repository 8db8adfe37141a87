// SPDX-License-Identifier: GPL-2.0-or-later
// The conversion of the program's German literals to code page 437, done once per literal.
#include "ui/messages.h"

#include <map>

#include "platform/cp437.h"

const std::string& Text(std::string_view utf8)
{
    static std::map<std::string, std::string, std::less<>> converted;
    auto found = converted.find(utf8);
    if (found == converted.end()) {
        found = converted.emplace(std::string(utf8), Cp437::FromUtf8(utf8)).first;
    }
    return found->second;
}
