// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz target: the headless runner's script reader. Any text is parsed; a script that parses is
// played on the scripted host against a program that takes every key. Properties: an error
// names a line of the text, commands come in the order of their lines and never go back in
// time, keys are code page 437 codes or scan codes, and playing the commands (the screen
// queries included) never fails.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/crt.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/script.h"
#include "platform/host.h"
#include "platform/session.h"

namespace {

// Polls at most this often; the run ends one virtual second after the script in any case.
constexpr int MaxPolls = 5000;

int TakeEveryKey()
{
    for (int poll = 0; poll < MaxPolls; ++poll) {
        while (Crt::KeyPressed()) {
            Crt::ReadKey();
        }
        Platform::CurrentHost().WaitForInput(3600LL * 1000000);
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Headless::ParsedScript script = Headless::ParseScript(text);
    const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;

    if (!script.error.empty()) {
        Fuzz::Check(script.error.starts_with("line "), "an error names its line");
        const int line = std::atoi(script.error.c_str() + 5);
        Fuzz::Check(line >= 1 && line <= lines, "the line of an error lies in the text");
        return 0;
    }
    std::vector<Headless::Command> commands;
    for (std::size_t i = 0; i < script.commands.size(); ++i) {
        const Headless::Command& command = script.commands[i];
        Fuzz::Check(command.line >= 1 && command.line <= lines, "a command's line lies in the text");
        if (i > 0) {
            Fuzz::Check(command.due >= script.commands[i - 1].due, "commands never go back in time");
            Fuzz::Check(command.line >= script.commands[i - 1].line, "commands in the order of their lines");
        }
        if (command.kind == Headless::CommandKind::Key || command.kind == Headless::CommandKind::ExtendedKey) {
            Fuzz::Check(command.a >= 0 && command.a <= 255, "a key is a byte");
        }
        if (command.kind != Headless::CommandKind::Shot) {  // no files written from the fuzzer
            commands.push_back(command);
        }
    }
    Platform::NewSession();  // each script is a run of its own
    std::ostringstream answers;
    Headless::HeadlessHost host(answers);
    host.Load(commands);
    const int status = Headless::RunScripted(host, TakeEveryKey);
    Fuzz::Check(status == 3 || status == 0, "the run ends after the script");
    return 0;
}
