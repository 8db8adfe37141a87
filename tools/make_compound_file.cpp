// SPDX-License-Identifier: GPL-2.0-or-later
// Build tool: the delivered compound file FORMEL.DAT from its readable source, written with the
// program's own record code and save routine.
//
//   qx-make-compound-file OUT data/compounds.tsv
//
// The source is UTF-8: the header line "Number<TAB>Formula<TAB>Name", then one row per compound,
// numbered 1, 2, 3 ... in order. Formula and name are converted to code page 437 (the middle dot
// of a hydrate becomes FAh); a formula over 25 or a name over 40 characters, a character the code
// page lacks or a number out of order is refused with the file and line, and nothing is written.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "compounds/compound_list.h"
#include "platform/cp437.h"
#include "tsv_source.h"

namespace {

constexpr std::string_view Header = "Number\tFormula\tName";

class Source : public TsvSource {
public:
    using TsvSource::TsvSource;

    bool Record(int line, const std::vector<std::string>& fields, int expectedNumber, CompoundRecord& record) const
    {
        if (fields.size() != 3) {
            return Fail(line, "expected 3 fields, found " + std::to_string(fields.size()));
        }
        int number = 0;
        const std::string& text = fields[0];
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error != std::errc() || end != text.data() + text.size() || number != expectedNumber) {
            return Fail(line, "number \"" + text + "\" where " + std::to_string(expectedNumber) + " was due");
        }
        record.CompoundNumber = static_cast<std::uint16_t>(number);
        return Text(line, "formula", fields[1], record.Formula, false) &&
               Text(line, "name", fields[2], record.CompoundName, false);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: qx-make-compound-file OUT data/compounds.tsv\n");
        return 2;
    }
    const Source source(argv[2]);
    std::vector<CompoundRecord> records;
    int lineNumber = 0;
    const bool read = source.Read(
        [&](int line, const std::string& header) {
            return header == Header || source.Fail(line, "the header must be \"Number<TAB>Formula<TAB>Name\"");
        },
        [&](int line, const std::vector<std::string>& fields) {
            if (records.size() >= MaxCompounds) {
                return source.Fail(line, "more than " + std::to_string(MaxCompounds) + " compounds");
            }
            CompoundRecord record{};
            if (!source.Record(line, fields, static_cast<int>(records.size()) + 1, record)) {
                return false;
            }
            records.push_back(record);
            return true;
        },
        lineNumber);
    if (!read) {
        return 1;
    }
    if (lineNumber == 0) {
        source.Fail(1, "the file is empty");
        return 1;
    }
    return SaveRecordFile(argv[1], records);
}
