// SPDX-License-Identifier: GPL-2.0-or-later
// Reliability test helpers.
#include "reliability/save_support.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "elements/element_file.h"
#include "platform/exit_chain.h"
#include "platform/graph.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/script.h"
#include "ui/status_line.h"
#include "platform/settings.h"

namespace Reliability {

namespace fs = std::filesystem;

// Each record depends only on its number and `variant`. `variant` enters only the mass text, so
// variants 1 and 2 differ in every record: for z = 1 the mass is "3,25" or "4,25".
std::vector<ElementRecord> ElementRecords(int variant)
{
    std::vector<ElementRecord> records(ElementCount);
    for (int z = 1; z <= ElementCount; ++z) {
        ElementRecord& record = records[static_cast<std::size_t>(z - 1)];
        record.Name.Assign("Element" + std::to_string(z));
        // The remainder and the quotient by 26 together identify z, so no two symbols are alike: 1
        // gives "Ba", 27 gives "Bb", 103 gives "Zd".
        record.Symbol.Assign(std::string{static_cast<char>('A' + z % 26), static_cast<char>('a' + z / 26)});
        record.AtomicNumber = static_cast<std::uint8_t>(z);
        for (int i = 0; i < ElementTextFields; ++i) {
            TextField(record, i).Assign("T" + std::to_string(i) + "-" + std::to_string(z));
        }
        record.AtomicMass.Assign(std::to_string(2 * z + variant) + ",25");
        // A plain grid of 18 columns: z = 18 lands at (603,22), z = 19 starts the next row at
        // (110,62).
        record.CellX = static_cast<std::int16_t>(110 + 29 * ((z - 1) % 18));
        record.CellY = static_cast<std::int16_t>(22 + 40 * ((z - 1) / 18));
    }
    return records;
}

std::vector<CompoundRecord> CompoundRecords(int count, int variant)
{
    std::vector<CompoundRecord> records(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        CompoundRecord& record = records[static_cast<std::size_t>(i)];
        record.CompoundNumber = static_cast<std::uint16_t>(i + 1);
        record.Formula.Assign("C" + std::to_string(i + 1) + "H" + std::to_string(2 * i + 4));
        record.CompoundName.Assign("Verbindung " + std::to_string(i + 1) + " Fassung " + std::to_string(variant));
    }
    return records;
}

std::string TableBytes()
{
    // Entry 0 is skipped, so the result has the same layout as `Bytes(ElementRecords(v))` and can
    // be compared with it.
    const auto& table = ElementTable();
    return std::string(reinterpret_cast<const char*>(&table[1]), ElementCount * sizeof(ElementRecord));
}

std::string ListBytes()
{
    std::string bytes;
    for (std::uint16_t i = 1; i <= CompoundCount(); ++i) {
        // A fresh record for each entry, so nothing of the previous one carries over into the
        // comparison.
        CompoundRecord record{};
        GetCompound(i, record);
        bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
    }
    return bytes;
}

void SetTable(const std::vector<ElementRecord>& records)
{
    for (int z = 1; z <= ElementCount; ++z) {
        // `at` throws when fewer than `ElementCount` records are given; surplus ones are ignored,
        // and entry 0 keeps its value.
        ElementTable()[static_cast<std::size_t>(z)] = records.at(static_cast<std::size_t>(z - 1));
    }
}

void SetList(const std::vector<CompoundRecord>& records)
{
    // Emptied first, because the fault loop sets the list again before each run and the entries
    // would otherwise pile up.
    ClearCompounds();
    for (const CompoundRecord& record : records) {
        AddCompound(record);
    }
}

namespace {

// Hands the body to `HostProgram`, which takes no arguments. Set only while `RunInHost` is
// running, so calls must not be nested: the inner one would leave it null.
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

std::string RunInHost(const std::function<void()>& body, const std::string& script)
{
    // Declared before the host that refers to it, so it is destroyed after it.
    std::ostringstream answers;
    Headless::HeadlessHost host(answers);
    host.Load(Headless::ParseScript(script).commands);
    // The body decides when the run ends; with the default empty script there is nothing left to
    // play from the start.
    host.SetEndWhenScriptUsedUp(false);
    hostBody = &body;
    Headless::RunScripted(host, HostProgram);
    hostBody = nullptr;
    return answers.str();
}

const char* Name(SaveKind kind)
{
    switch (kind) {
    case SaveKind::Elements: return "SaveElements";
    case SaveKind::ElementsThroughLink: return "SaveElements through a link";
    case SaveKind::Compounds: return "SaveCompounds";
    }
    return "?";
}

int RunSave(SaveKind kind, Dos::FileOps* ops)
{
    // A value no successful save shows: if the save never sets a code, the caller sees -1 and not
    // a stale 0.
    LastIoError() = -1;
    RunInHost([&] {
        // Set inside the body because the seam is the operating system's again when the body
        // starts.
        Dos::SetFileOps(ops);
        if (kind == SaveKind::Compounds) {
            SaveCompounds();
        } else {
            // Both element kinds make the same call; they differ only in the folder that
            // `PrepareOldFile` lays out.
            SaveElements();
        }
        // `ops` belongs to the caller and may be gone soon after the return, so no pointer to it
        // is kept.
        Dos::SetFileOps(nullptr);
    });
    return LastIoError();
}

// A missing or unreadable file gives an empty string, just as an empty file does.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Reports no failure; a caller that must know reads the file back, as the test with the small disk
// does.
void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void WorkingFolder::SetUp()
{
    previous_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "qx-reliability-XXXXXX").string();
    // `mkdtemp` replaces the X's in the buffer itself, so `pattern` holds the real folder name
    // only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    fs::current_path(folder_);
    Platform::TheSettings().printer = (folder_ / "PRN.TXT").string();
}

void WorkingFolder::TearDown()
{
    Dos::SetFileOps(nullptr);
    // Leave the folder before it is deleted, or the process would stand in a directory that no
    // longer exists.
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    Platform::TheSettings() = {};
}

std::vector<std::string> WorkingFolder::Entries() const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
        names.push_back(fs::relative(entry.path(), folder_).string());
    }
    // Directory iteration has no defined order.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> WorkingFolder::Temporaries() const
{
    std::vector<std::string> names;
    for (const std::string& name : Entries()) {
        // Only the last path component is tested, so a leftover beside the link's target in
        // "daten" is found too.
        const std::string file = fs::path(name).filename().string();
        if (file.front() == '.' || file.ends_with(".tmp")) {
            names.push_back(name);
        }
    }
    return names;
}

std::string SavedFile(SaveKind kind)
{
    switch (kind) {
    case SaveKind::Elements: return ElementFileName;
    // The link's target, not the link: this is where the bytes must arrive.
    case SaveKind::ElementsThroughLink: return "daten/echt.dat";
    case SaveKind::Compounds: return CompoundFileName;
    }
    return {};
}

void PrepareOldFile(SaveKind kind, const std::string& oldBytes)
{
    const fs::path file = SavedFile(kind);
    if (kind == SaveKind::ElementsThroughLink) {
        fs::create_directories("daten");
        // The fault loop prepares the same folder many times, and creating an existing link
        // throws. It also throws if a save has replaced the link with a regular file.
        if (!fs::is_symlink(ElementFileName)) {
            fs::create_symlink(file, ElementFileName);
        }
    }
    WriteBytes(file, oldBytes);
    // A new file's mode depends on the umask, so it is set explicitly; the fault loop checks for
    // 0664 after saving.
    chmod(file.c_str(), 0664);
}

}  // namespace Reliability
