// SPDX-License-Identifier: GPL-2.0-or-later
// Helpers of the reliability tests: a fresh working folder, element and compound data built in
// code, the two saves run on the scripted host, and a look at what the folder holds afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "compounds/compound_list.h"
#include "elements/element_record.h"
#include "platform/dos.h"

namespace Reliability {

/// 103 element records; `variant` changes the mass texts, so two variants are two contents.
std::vector<ElementRecord> ElementRecords(int variant);
/// `count` compound records; `variant` changes the names.
std::vector<CompoundRecord> CompoundRecords(int count, int variant);

template <typename Record>
std::string Bytes(const std::vector<Record>& records)
{
    return std::string(reinterpret_cast<const char*>(records.data()), records.size() * sizeof(Record));
}

/// The resident element table (entries 1..103) and the compound list as bytes, to see that a
/// save leaves them as they were.
std::string TableBytes();
std::string ListBytes();
void SetTable(const std::vector<ElementRecord>& records);
void SetList(const std::vector<CompoundRecord>& records);

/// Runs `body` as a program on the scripted host in 640x480 graphics (so it may draw and pause)
/// until it returns, while `script` is played; the file seam is the operating system's at the
/// start of `body`. Returns the answers of the script's screen queries, one a line.
std::string RunInHost(const std::function<void()>& body, const std::string& script = {});

enum class SaveKind { Elements, ElementsThroughLink, Compounds };
const char* Name(SaveKind kind);

/// Runs `SaveElements` or `SaveCompounds` on the scripted host through `ops` (nullptr: the
/// operating system's); returns the code it showed (`LastIoError`).
int RunSave(SaveKind kind, Dos::FileOps* ops);

std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

/// A test in a fresh temporary working folder, the program state reset before and after.
class WorkingFolder : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const std::filesystem::path& Folder() const { return folder_; }
    /// Every file and folder below the working folder, as relative paths, sorted.
    std::vector<std::string> Entries() const;
    /// The entries that look like a save's temporary file (a name starting with "." or ending
    /// in ".tmp").
    std::vector<std::string> Temporaries() const;

private:
    std::filesystem::path folder_;
    std::filesystem::path previous_;
};

/// Where a save of `kind` puts its file, relative to the working folder, and how the folder
/// is laid out before a save: the old content in place (through a link for the link kind),
/// with file mode 0664.
std::string SavedFile(SaveKind kind);
void PrepareOldFile(SaveKind kind, const std::string& oldBytes);

}  // namespace Reliability
