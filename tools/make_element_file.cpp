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
#include "platform/dos.h"

namespace {

constexpr std::array<std::string_view, 18> Columns = {
    "Z",          "Symbol",           "Name",         "AtomicMass",     "Occurrence",     "OxidationNumber",
    "MeltingPoint", "BoilingPoint",   "Density",      "StateOfMatter",  "MetalClass",     "IonisationEnergy",
    "IsotopeCount", "AtomicRadius",   "CovalentRadius", "Electronegativity", "CellX",     "CellY",
};

// Column of the first of the thirteen text fields (`AtomicMass`).
constexpr std::size_t FirstTextColumn = 3;

// Splits at tabs, keeping empty fields.
std::vector<std::string> Split(std::string_view line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.emplace_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

class Source {
public:
    explicit Source(const char* path) : path_(path) {}

    bool Fail(int line, const std::string& message) const
    {
        std::fprintf(stderr, "%s:%d: %s\n", path_, line, message.c_str());
        return false;
    }

    // The code page 437 form of `utf8`, at most `capacity` characters.
    template <std::size_t N>
    bool Text(int line, std::string_view column, const std::string& utf8, LenString<N>& field) const
    {
        bool exact = true;
        const std::string text = Cp437::FromUtf8(utf8, &exact);
        if (!exact) {
            return Fail(line, std::string(column) + " \"" + utf8 + "\" has a character code page 437 lacks");
        }
        if (text.size() > N) {
            return Fail(line, std::string(column) + " \"" + utf8 + "\" is longer than " + std::to_string(N) +
                                  " characters");
        }
        field.Assign(text);
        return true;
    }

    template <typename Integer>
    bool Number(int line, std::string_view column, const std::string& text, Integer low, Integer high,
                Integer& value) const
    {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
            return Fail(line, std::string(column) + " \"" + text + "\" is not a number from " + std::to_string(low) +
                                  " to " + std::to_string(high));
        }
        return true;
    }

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

private:
    const char* path_;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUT elements.tsv\n", argv[0]);
        return 2;
    }
    const Source source(argv[2]);
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read\n", argv[2]);
        return 1;
    }
    std::vector<ElementRecord> records;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::vector<std::string> fields = Split(line);
        if (lineNumber == 1) {
            if (!std::equal(Columns.begin(), Columns.end(), fields.begin(), fields.end())) {
                source.Fail(lineNumber, "the header does not name the eighteen columns");
                return 1;
            }
            continue;
        }
        if (line.empty()) {
            continue;
        }
        if (records.size() == ElementCount) {
            source.Fail(lineNumber, "more than 103 elements");
            return 1;
        }
        ElementRecord record{};
        if (!source.Record(lineNumber, fields, static_cast<int>(records.size()) + 1, record)) {
            return 1;
        }
        records.push_back(record);
    }
    if (records.size() != ElementCount) {
        source.Fail(lineNumber, std::to_string(records.size()) + " elements, expected 103");
        return 1;
    }
    const int code = Dos::SaveRecords(argv[1], records.size(), sizeof(ElementRecord),
                                      [&records](std::size_t i) -> const void* { return &records[i]; });
    if (code != 0) {
        std::fprintf(stderr, "%s: cannot write (DOS code %d)\n", argv[1], code);
        return 1;
    }
    return 0;
}
