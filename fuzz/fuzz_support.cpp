// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz target helpers.
#include "fuzz_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "elements/element_record.h"
#include "platform/cp437.h"
#include "platform/exit_chain.h"
#include "platform/graph.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/script.h"

namespace Fuzz {

namespace fs = std::filesystem;

void Check(bool holds, const char* what)
{
    if (!holds) {
        std::cerr << "property violated: " << what << std::endl;
        // abort skips static destructors, so a scratch folder made in this run stays on disk after
        // a violation.
        std::abort();
    }
}

namespace {

// Held as a function-local static, so its destructor removes the folder when the process exits
// normally. The error code overload keeps a failed removal from throwing out of the destructor.
struct Folder {
    fs::path path;
    ~Folder()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

// `HostProgram` takes no arguments, so `RunInHost` hands it the body through this pointer, which
// is set only around the scripted run. Runs must therefore not nest or overlap.
const std::function<void()>* hostBody = nullptr;

int HostProgram()
{
    int driver = Graph::RegisterBGIdriver(Graph::EgaVgaDriver());
    int mode = Graph::VgaHi;
    Graph::InitGraph(driver, mode, "");
    (*hostBody)();
    Platform::ExitProgram(0);
}

}  // namespace

ScratchFolder::ScratchFolder() : previous_(fs::current_path().string())
{
    // The file code runs here without a host too: its files are the system's.
    Dos::SetHostlessFileOps(&Posix::TheSystemFiles());
    // One folder serves every instance, so files written for one input are still there for the
    // next unless overwritten.
    static Folder folder;
    if (folder.path.empty()) {
        // In memory where the system offers it: tens of thousands of saves a minute.
        std::error_code error;
        // With the error code, a missing /dev/shm counts as false instead of throwing, and the
        // temporary directory is used.
        const fs::path base = fs::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
        // mkdtemp replaces the six X in place, so `pattern` holds the real name afterwards.
        std::string pattern = (base / "qx-fuzz-XXXXXX").string();
        Check(mkdtemp(pattern.data()) != nullptr, "a scratch folder");
        folder.path = pattern;
    }
    fs::current_path(folder.path);
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    fs::current_path(previous_, ignored);
}

void WriteFile(const char* name, std::string_view bytes)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string ReadFile(const char* name)
{
    std::ifstream in(name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void UseDeliveredElements()
{
    // Kept apart from `ElementTable()`, which a target may alter, so that each call can restore
    // every record without reading the file again.
    static std::vector<ElementRecord> delivered;
    if (delivered.empty()) {
        std::ifstream in(std::string(QX_SOURCE_DIR) + "/data/elements.tsv");
        Check(static_cast<bool>(in), "data/elements.tsv of the source tree");
        std::string line;
        // The first line holds no element and is skipped.
        std::getline(in, line);
        while (std::getline(in, line) && delivered.size() < ElementCount) {
            std::vector<std::string> fields;
            std::stringstream split(line);
            for (std::string field; std::getline(split, field, '\t');) {
                fields.push_back(field);
            }
            Check(fields.size() >= 4, "four columns in data/elements.tsv");
            ElementRecord record{};
            // The number comes from the row's position, not from the first column: the first data
            // row gets 1.
            record.AtomicNumber = static_cast<std::uint8_t>(delivered.size() + 1);
            record.Symbol.Assign(Cp437::FromUtf8(fields[1]));
            record.Name.Assign(Cp437::FromUtf8(fields[2]));
            record.AtomicMass.Assign(Cp437::FromUtf8(fields[3]));
            delivered.push_back(record);
        }
        Check(delivered.size() == ElementCount, "103 elements in data/elements.tsv");
    }
    // The table is filled from index 1: `delivered[0]` goes to entry 1, and entry 0 is left alone.
    for (int k = 1; k <= ElementCount; ++k) {
        ElementTable()[static_cast<std::size_t>(k)] = delivered[static_cast<std::size_t>(k - 1)];
    }
}

int RunInHost(const std::function<void()>& body, std::string_view script)
{
    std::ostringstream answers;
    Headless::HeadlessHost host(answers);
    const Headless::ParsedScript parsed = Headless::ParseScript(script);
    Check(parsed.error.empty(), "a well-formed script of the target itself");
    host.Load(parsed.commands);
    // With an empty script this is false, so the body is not cut short for lack of commands.
    host.SetEndWhenScriptUsedUp(!script.empty());
    hostBody = &body;
    const int status = Headless::RunScripted(host, HostProgram);
    hostBody = nullptr;
    return status;
}

}  // namespace Fuzz
