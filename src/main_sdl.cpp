// qx-atomik: the program in a real window.
#include <iostream>
#include <string>

#include "platform/platform.h"
#include "platform/sdl/sdl_host.h"
#include "shell/program.h"

int main()
{
    SdlHost::SdlHost host;
    std::string error;
    if (!host.Open(error)) {
        std::cerr << "qx-atomik: kein Bildschirm verfügbar (" << error << ")\n";
        return 1;
    }
    Platform::InstallHost(&host);
    Platform::ResetAll();
    const int status = RunProgram();
    host.Terminate(status);
}
