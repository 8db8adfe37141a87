// SPDX-License-Identifier: GPL-2.0-or-later
// Build tool: makes a text file of the viewer (82-byte lines) from readable UTF-8 texts.
//
//   qx-make-text-file OUT IN1 [IN2 ...]
//
// The inputs are joined in the order given; every line becomes 80 characters of code page 437,
// padded with blanks, followed by CR LF. A line longer than 80 characters, or one with a
// character the code page lacks, is an error (file:line on standard error, exit status 1);
// nothing is written then.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/cp437.h"

namespace {

constexpr std::size_t LineChars = 80;
constexpr std::size_t TabWidth = 8;

bool ReadWhole(const char* path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Tabs go to the next multiple of eight, so a source indented with tabs keeps its look.
std::string ExpandTabs(std::string_view line)
{
    std::string expanded;
    for (const char ch : line) {
        if (ch == '\t') {
            expanded.append(TabWidth - expanded.size() % TabWidth, ' ');
        } else {
            expanded += ch;
        }
    }
    return expanded;
}

// Appends the 82-byte lines of one source; false (after a message) on a faulty line.
bool ConvertSource(const char* path, std::string_view text, std::string& out)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    int number = 0;
    bool ok = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        bool exact = true;
        const std::string cp437 = ExpandTabs(Cp437::FromUtf8(line, &exact));
        if (!exact) {
            std::cerr << path << ":" << number << ": character not in code page 437 (or broken UTF-8)\n";
            ok = false;
        }
        if (cp437.size() > LineChars) {
            std::cerr << path << ":" << number << ": line has " << cp437.size() << " characters, at most "
                      << LineChars << " fit\n";
            ok = false;
        }
        if (ok) {
            out += cp437;
            out.append(LineChars - cp437.size(), ' ');
            out += "\r\n";
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: qx-make-text-file OUT IN1 [IN2 ...]\n";
        return 2;
    }
    std::string out;
    bool ok = true;
    for (int i = 2; i < argc; ++i) {
        std::string text;
        if (!ReadWhole(argv[i], text)) {
            std::cerr << argv[i] << ": cannot read\n";
            return 1;
        }
        ok = ConvertSource(argv[i], text, out) && ok;
    }
    if (!ok) {
        return 1;
    }
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    file.close();
    if (!file) {
        std::error_code ignored;
        std::filesystem::remove(argv[1], ignored);
        std::cerr << argv[1] << ": cannot write\n";
        return 1;
    }
    return 0;
}
