// SPDX-License-Identifier: GPL-2.0-or-later
// Build tool: the main screen's table of cells, from the same readable source as the element
// file, so the artwork and DATEN.DAT can never disagree.
//
//   qx-make-cells OUT.cpp data/elements.tsv
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// An empty field between two tabs is kept, but one after a final tab is lost: "a\tb\t" gives two
// fields, so a row with an empty last column fails the count in main.
std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, '\t')) {
        fields.push_back(field);
    }
    return fields;
}

// The artwork colours a cell by the element's class.
int ClassOf(const std::string& metalClass)
{
    // Tests the prefix only, so text after the word does not matter; whatever matches neither
    // prefix becomes 0.
    if (metalClass.rfind("Nichtmetall", 0) == 0) {
        return 1;
    }
    if (metalClass.rfind("Halbmetall", 0) == 0) {
        return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUT.cpp elements.tsv\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[2]);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read\n", argv[2]);
        return 1;
    }
    std::string line;
    std::getline(in, line);  // header
    std::string rows;
    int count = 0;
    int lineNumber = 1;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.empty()) {
            continue;
        }
        const auto fields = Split(line);
        // Must precede the indexing below, which reaches fields[17].
        if (fields.size() != 18 || fields[1].size() > 2) {
            std::fprintf(stderr, "%s:%d: expected 18 fields\n", argv[2], lineNumber);
            return 1;
        }
        // Only the second value is quoted; the others go in bare and must be valid C++
        // initialisers.
        rows += "    {" + fields[0] + ", \"" + fields[1] + "\", " + fields[16] + ", " + fields[17] + ", " +
                std::to_string(ClassOf(fields[10])) + "},\n";
        ++count;
    }
    // Must equal the array size written below: missing rows would compile as zeroed cells.
    if (count != 103) {
        std::fprintf(stderr, "%s: %d elements, expected 103\n", argv[2], count);
        return 1;
    }
    // Opened only after every row has passed, so a refused source leaves an existing output
    // untouched.
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "// Generated from data/elements.tsv at build time.\n#include \"artwork/main_screen_cells.h\"\n\n");
    std::fprintf(out, "const std::array<ArtCell, 103> ArtCells = {{\n%s}};\n", rows.c_str());
    // Closing flushes the buffer, so a write error at that point also fails the build step.
    return std::fclose(out) == 0 ? 0 : 1;
}
