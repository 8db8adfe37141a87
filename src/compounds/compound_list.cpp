// SPDX-License-Identifier: GPL-2.0-or-later
// The compound list and the compound file.
#include "compounds/compound_list.h"

#include <array>
#include <bit>
#include <memory>
#include <new>

#include "platform/dos.h"
#include "platform/session.h"
#include "ui/status_line.h"

static_assert(std::endian::native == std::endian::little, "records are kept in the file's byte order");

namespace {

// Records read per file access while loading; the file is still taken record by record.
constexpr std::size_t LoadChunk = 256;

struct CompoundListState {
    std::uint16_t count = 0;
    // Entries 1..count refer to their records; entry 0 and the rest are empty.
    std::array<std::unique_ptr<CompoundRecord>, MaxCompounds + 1> references;
    // What FORMEL.DAT was when it was loaded or last saved.
    Dos::FileStamp stamp;
};

CompoundListState& State() { return Platform::CurrentSession().Get<CompoundListState>(); }

bool InList(std::uint16_t index) { return index >= 1 && index <= State().count; }

}  // namespace

std::uint16_t CompoundCount() { return State().count; }

bool AddCompound(const CompoundRecord& record)
{
    if (State().count >= MaxCompounds) {
        return false;
    }
    std::unique_ptr<CompoundRecord> copy(new (std::nothrow) CompoundRecord(record));
    if (!copy) {
        return false;
    }
    ++State().count;
    State().references[State().count] = std::move(copy);
    return true;
}

bool GetCompound(std::uint16_t index, CompoundRecord& record)
{
    if (!InList(index)) {
        record = CompoundRecord{};
        return false;
    }
    record = *State().references[index];
    return true;
}

bool PutCompound(std::uint16_t index, const CompoundRecord& record)
{
    if (!InList(index)) {
        return false;
    }
    *State().references[index] = record;
    return true;
}

bool DeleteCompound(std::uint16_t index)
{
    if (!InList(index)) {
        return false;
    }
    // Only references move; the records stay where they were allocated.
    State().references[index].reset();
    for (std::uint16_t i = index; i < State().count; ++i) {
        State().references[i] = std::move(State().references[i + 1]);
    }
    --State().count;
    return true;
}

void ClearCompounds()
{
    while (State().count > 0) {
        DeleteCompound(State().count);
    }
}

bool LoadCompounds(std::string_view fileName)
{
    // Mended: read access only, so a write-protected file opens the dialog (its save then fails
    // with the usual message); a file that does not open leaves its code.
    Dos::File file;
    file.Assign(fileName);
    file.Reset(sizeof(CompoundRecord), Dos::FileMode::ReadOnly);
    if (const int code = Dos::IoResult(); code != 0) {
        LastIoError() = code;
        return false;
    }
    // The list emptied.
    ClearCompounds();
    // Whole records until the end; once the list is full the rest is read and dropped.
    static std::array<CompoundRecord, LoadChunk> chunk;
    for (;;) {
        const std::size_t read = file.BlockRead(chunk.data(), chunk.size());
        for (std::size_t i = 0; i < read; ++i) {
            AddCompound(chunk[i]);
        }
        if (read < chunk.size()) {
            break;
        }
    }
    // What the file was, so that a later save sees another program's change; then the close.
    State().stamp = file.Stamp();
    file.Close();
    // Mended: a read error half-way leaves no partial list behind, which a later save would
    // write over the whole file.
    if (const int code = Dos::IoResult(); code != 0) {
        LastIoError() = code;
        ClearCompounds();
        return false;
    }
    return true;
}

bool SaveCompounds()
{
    // Mended: the records go into a new file that replaces FORMEL.DAT only once it is complete
    // on the disk, so a failed save keeps the old file instead of leaving it cut short.
    // The records gathered in order and handed over as one block, which spares the disk
    // a write for every record; without memory for the block they go one by one.
    const std::size_t size = std::size_t{State().count} * sizeof(CompoundRecord);
    std::unique_ptr<CompoundRecord[]> block(State().count > 0 ? new (std::nothrow) CompoundRecord[State().count] : nullptr);
    if (block) {
        for (std::uint16_t i = 1; i <= State().count; ++i) {
            GetCompound(i, block[i - 1]);
        }
        Dos::SaveRecords(CompoundFileName, 1, size, [&](std::size_t) -> const void* { return block.get(); }, &State().stamp);
    } else {
        Dos::SaveRecords(CompoundFileName, State().count, sizeof(CompoundRecord),
                         [](std::size_t i) -> const void* { return State().references[i + 1].get(); }, &State().stamp);
    }
    // The code of the first failing step, shown once.
    CheckIoResult();
    return LastIoError() == 0;
}

bool CompoundFileChangedElsewhere() { return Dos::FileChangedSince(CompoundFileName, State().stamp); }
