// SPDX-License-Identifier: GPL-2.0-or-later
// qx-atomik: the program in a real window.
#include <cstdio>
#include <string>

#include "platform/sdl/sdl_host.h"
#include "shell/program.h"

int main()
{
    SdlHost::SdlHost host;
    std::string error;
    if (!host.Open(error)) {
        std::fprintf(stderr, "qx-atomik: %s\n", error.c_str());
        return 1;
    }
    Platform::InstallHost(&host);
    const int status = RunProgram();
    host.Terminate(status);
}
