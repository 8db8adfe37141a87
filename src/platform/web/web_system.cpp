// SPDX-License-Identifier: GPL-2.0-or-later
// What the browser lacks of the operating system: no other program can be started there, so a
// print spooler is never found and printing goes to the printer file.
#include <cerrno>
#include <spawn.h>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[])
{
    return ENOSYS;
}
