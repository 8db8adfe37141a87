// The program's entry.
#include "shell/program.h"

#include "shell/main_loop.h"
#include "shell/reset.h"

int RunProgram()
{
    ResetProgramState();
    StartUp();
    MainLoop();
}
