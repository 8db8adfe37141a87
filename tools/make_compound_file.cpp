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
#include "platform/dos.h"

namespace {

constexpr std::string_view Header = "Number\tFormula\tName";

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
        if (text.empty()) {
            return Fail(line, std::string(column) + " is empty");
        }
        field.Assign(text);
        return true;
    }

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
        return Text(line, "formula", fields[1], record.Formula) && Text(line, "name", fields[2], record.CompoundName);
    }

private:
    const char* path_;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: qx-make-compound-file OUT data/compounds.tsv\n");
        return 2;
    }
    const Source source(argv[2]);
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[2]);
        return 1;
    }
    std::vector<CompoundRecord> records;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (lineNumber == 1) {
            if (line != Header) {
                source.Fail(1, "the header must be \"Number<TAB>Formula<TAB>Name\"");
                return 1;
            }
            continue;
        }
        if (line.empty()) {
            continue;
        }
        if (records.size() >= MaxCompounds) {
            source.Fail(lineNumber, "more than " + std::to_string(MaxCompounds) + " compounds");
            return 1;
        }
        CompoundRecord record{};
        if (!source.Record(lineNumber, Split(line), static_cast<int>(records.size()) + 1, record)) {
            return 1;
        }
        records.push_back(record);
    }
    if (lineNumber == 0) {
        source.Fail(1, "the file is empty");
        return 1;
    }
    const int code = Dos::SaveRecords(argv[1], records.size(), sizeof(CompoundRecord),
                                      [&](std::size_t i) -> const void* { return &records[i]; });
    if (code != 0) {
        std::fprintf(stderr, "%s: cannot be written (DOS code %d)\n", argv[1], code);
        return 1;
    }
    return 0;
}
