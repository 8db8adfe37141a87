// SPDX-License-Identifier: GPL-2.0-or-later
// The readable sources in data/ are UTF-8 tables with one header line and tab-separated rows.
// What the build tools that turn them into the program's files share: reading the rows, turning
// a text into a record field, reporting a fault with its file and line, and saving the records.
#pragma once

#include <charconv>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/posix/posix_files.h"
#include "ui/len_string.h"

/// Splits at tabs, keeping empty fields.
inline std::vector<std::string> SplitTabs(std::string_view line)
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

class TsvSource {
public:
    explicit TsvSource(const char* path) : path_(path) {}

    /// Prints "file:line: message" and returns false.
    bool Fail(int line, const std::string& message) const
    {
        std::fprintf(stderr, "%s:%d: %s\n", path_, line, message.c_str());
        return false;
    }

    /// Reads the file: `header` gets the first line, `row` every further non-empty line split at
    /// tabs. Stops at the first that returns false; false also when the file cannot be read.
    bool Read(const std::function<bool(int, const std::string&)>& header,
              const std::function<bool(int, const std::vector<std::string>&)>& row, int& lines) const
    {
        std::ifstream in(path_, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "%s: cannot be read\n", path_);
            return false;
        }
        std::string line;
        lines = 0;
        while (std::getline(in, line)) {
            ++lines;
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (lines == 1 ? !header(lines, line) : !line.empty() && !row(lines, SplitTabs(line))) {
                return false;
            }
        }
        return true;
    }

    /// The code page 437 form of `utf8` into `field`; refused when too long, not representable
    /// or (unless allowed) empty.
    template <std::size_t N>
    bool Text(int line, std::string_view column, const std::string& utf8, LenString<N>& field, bool allowEmpty = true) const
    {
        bool exact = true;
        const std::string text = Cp437::FromUtf8(utf8, &exact);
        if (!exact) {
            return Fail(line, std::string(column) + " \"" + utf8 + "\" has a character code page 437 lacks");
        }
        if (text.size() > N) {
            return Fail(line, std::string(column) + " \"" + utf8 + "\" is longer than " + std::to_string(N) + " characters");
        }
        if (text.empty() && !allowEmpty) {
            return Fail(line, std::string(column) + " is empty");
        }
        field.Assign(text);
        return true;
    }

    /// A whole decimal number from `low` to `high`.
    template <typename Integer>
    bool Number(int line, std::string_view column, const std::string& text, Integer low, Integer high, Integer& value) const
    {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
            return Fail(line, std::string(column) + " \"" + text + "\" is not a number from " + std::to_string(low) +
                                  " to " + std::to_string(high));
        }
        return true;
    }

private:
    const char* path_;
};

/// Saves `records` to `path` through the program's own save; 0, or 1 with a message on stderr.
template <typename Record>
int SaveRecordFile(const char* path, const std::vector<Record>& records)
{
    Dos::SetHostlessFileOps(&Posix::TheSystemFiles());  // no host: the tools' files are the system's
    const int code = Dos::SaveRecords(path, records.size(), sizeof(Record),
                                      [&records](std::size_t i) -> const void* { return &records[i]; });
    if (code != 0) {
        std::fprintf(stderr, "%s: cannot be written (DOS code %d)\n", path, code);
        return 1;
    }
    return 0;
}
