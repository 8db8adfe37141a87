// SPDX-License-Identifier: GPL-2.0-or-later
// Build tool: the delivered element file DATEN.DAT from its readable source, written with the
// program's own record code and save routine.
//
//   qx-make-element-file OUT data/elements.tsv
//
// The source is UTF-8: a header line, then one row per element with the columns
//   Z Symbol Name AtomicMass Occurrence OxidationNumber MeltingPoint BoilingPoint Density
//   StateOfMatter MetalClass IonisationEnergy IsotopeCount AtomicRadius CovalentRadius
//   Electronegativity CellX CellY
// Every text is converted to code page 437; a text longer than its field or with a character
// the code page lacks is refused with the file and line, and nothing is written.
#include <array>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "elements/element_record.h"
#include "platform/cp437.h"
#include "tsv_source.h"

namespace {

constexpr std::array<std::string_view, 18> Columns = {
    "Z",          "Symbol",           "Name",         "AtomicMass",     "Occurrence",     "OxidationNumber",
    "MeltingPoint", "BoilingPoint",   "Density",      "StateOfMatter",  "MetalClass",     "IonisationEnergy",
    "IsotopeCount", "AtomicRadius",   "CovalentRadius", "Electronegativity", "CellX",     "CellY",
};

// Column of the first of the thirteen text fields (`AtomicMass`).
constexpr std::size_t FirstTextColumn = 3;

class Source : public TsvSource {
public:
    using TsvSource::TsvSource;

    bool Record(int line, const std::vector<std::string>& fields, int expectedNumber, ElementRecord& record) const
    {
        if (fields.size() != Columns.size()) {
            return Fail(line, "expected " + std::to_string(Columns.size()) + " fields, found " +
                                  std::to_string(fields.size()));
        }
        int number = 0;
        if (!Number(line, Columns[0], fields[0], 1, ElementCount, number)) {
            return false;
        }
        if (number != expectedNumber) {
            return Fail(line, "element " + std::to_string(number) + " where " + std::to_string(expectedNumber) +
                                  " was due");
        }
        record.AtomicNumber = static_cast<std::uint8_t>(number);
        if (!Text(line, Columns[1], fields[1], record.Symbol) || !Text(line, Columns[2], fields[2], record.Name)) {
            return false;
        }
        for (int i = 0; i < ElementTextFields; ++i) {
            const std::size_t column = FirstTextColumn + static_cast<std::size_t>(i);
            if (!Text(line, Columns[column], fields[column], TextField(record, i))) {
                return false;
            }
        }
        return Number<std::int16_t>(line, Columns[16], fields[16], 0, 639, record.CellX) &&
               Number<std::int16_t>(line, Columns[17], fields[17], 0, 479, record.CellY);
    }

    static std::string HeaderLine()
    {
        std::string header;
        for (const auto column : Columns) {
            header += (header.empty() ? "" : "\t") + std::string(column);
        }
        return header;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUT elements.tsv\n", argv[0]);
        return 2;
    }
    const Source source(argv[2]);
    std::vector<ElementRecord> records;
    int lineNumber = 0;
    const bool read = source.Read(
        [&](int line, const std::string& header) {
            return header == Source::HeaderLine() || source.Fail(line, "the header does not name the eighteen columns");
        },
        [&](int line, const std::vector<std::string>& fields) {
            if (records.size() == ElementCount) {
                return source.Fail(line, "more than 103 elements");
            }
            ElementRecord record{};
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
    if (records.size() != ElementCount) {
        source.Fail(lineNumber, std::to_string(records.size()) + " elements, expected 103");
        return 1;
    }
    return SaveRecordFile(argv[1], records);
}
