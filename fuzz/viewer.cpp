// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz target: the text viewer's paging and search over any file. The input gives a search
// term, a run of keys and the file. First the viewer runs as the user meets it, the keys played
// on the scripted host; afterwards the page on screen must be the file's lines from the top
// line on. Then its steps are driven directly: each page shown is checked line for line against
// the file, and each search against a plain scan of the file.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/graph.h"
#include "platform/machine.h"
#include "platform/session.h"
#include "viewer/text_viewer.h"

namespace {

constexpr const char* FileName = "LEXIKON.TXT";

// The 80 characters row `row` (1..24) must show for line `line` of `file`: the line with the
// four bytes the console acts on as blanks, or blanks past the end of the file.
std::string ExpectedRow(std::string_view file, std::int32_t line, std::int32_t lineCount)
{
    if (line < 1 || line > lineCount) {
        return std::string(Viewer::ViewLineChars, ' ');
    }
    std::string text(file.substr(static_cast<std::size_t>(line - 1) * Viewer::ViewLineBytes, Viewer::ViewLineChars));
    for (char& ch : text) {
        if (ch == 7 || ch == 8 || ch == 10 || ch == 13) {
            ch = ' ';
        }
    }
    return text;
}

std::string ScreenRow(int row)
{
    std::string text;
    for (int column = 0; column < 80; ++column) {
        text += static_cast<char>(Platform::TheMachine().screen.cells[static_cast<std::size_t>((row - 1) * 80 + column)].character);
    }
    return text;
}

void CheckPage(std::string_view file)
{
    const auto& viewer = Viewer::TheViewer();
    for (int row = 1; row <= Viewer::PageRows; ++row) {
        Fuzz::Check(ScreenRow(row) == ExpectedRow(file, viewer.TopLine + row - 1, viewer.LineCount), "the page shows the file's lines");
    }
}

// The line a search from `start` must stop at: the first after it whose 80 characters hold the
// term, else 1.
std::int32_t ExpectedHit(std::string_view file, std::int32_t lineCount, std::int32_t start, std::string_view term)
{
    for (std::int32_t line = std::max(start, 0) + 1; line <= lineCount; ++line) {
        const std::string_view text = file.substr(static_cast<std::size_t>(line - 1) * Viewer::ViewLineBytes, Viewer::ViewLineChars);
        if (text.find(term) != std::string_view::npos) {
            return line;
        }
    }
    return 1;
}

// A script line for key byte `key`: the viewer's keys, Enter and Backspace, and characters of
// the term so that typed searches can find something.
std::string KeyLine(std::uint8_t key, std::string_view term)
{
    constexpr std::array<const char*, 12> Keys = {"w", "s", "Home", "Up", "PgUp", "End", "Down", "PgDn", "Enter", "Backspace", "x", "Esc"};
    const std::size_t choice = key % 16;
    if (choice < Keys.size() - 1) {  // Esc only at the end
        return std::string("key ") + Keys[choice] + "\n";
    }
    if (term.empty()) {
        return "key a\n";
    }
    const char ch = term[key % term.size()];
    // Only printable ASCII goes into a script line as it is.
    return ch > ' ' && ch < 127 ? std::string("key ") + ch + "\n" : "key a\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Platform::NewSession();  // each input is a run of its own
    const Fuzz::ScratchFolder scratch;
    Fuzz::Input input(data, size);
    const std::string term(input.Take(input.Byte() % 82));
    std::string keys;
    const int keyCount = input.Byte() % 48;
    // Typed ahead in groups the keyboard buffer holds (15 keys), each group given time for a
    // search notice per key before the next arrives, so no key is lost to a full buffer.
    constexpr int Group = 12;
    for (int i = 0; i < keyCount; ++i) {
        keys += KeyLine(input.Byte(), term);
        if (i % Group == Group - 1) {
            keys += "wait " + std::to_string(1100 * Group) + "\n";
        }
    }
    std::string probes(input.Take(24));
    const std::string file(input.Rest());
    Fuzz::WriteFile(FileName, file);
    const auto lineCount = static_cast<std::int32_t>(file.size() / Viewer::ViewLineBytes);

    // As the user meets it: the keys, then Enter (ends a term entry) and Escape once every
    // search the keys started has shown its notice for its second.
    keys += "key Enter\nwait " + std::to_string(1100 * (keyCount + 2)) + "\nkey Esc\n";
    bool returned = false;
    Fuzz::RunInHost([&] {
        Graph::RestoreCrtMode();
        ViewTextFile(FileName, term);
        returned = true;
        const auto& viewer = Viewer::TheViewer();
        Fuzz::Check(viewer.LineCount == lineCount, "LineCount is the number of whole lines");
        Fuzz::Check(viewer.TopLine >= 1 && viewer.TopLine <= std::max(1, Viewer::MaxTop()), "the top line within 1..MaxTop");
        Fuzz::Check(!viewer.lineBlock, "the block is freed on closing");
        CheckPage(file);
    }, keys);
    Fuzz::Check(returned, "the viewer returns on Escape");

    // Step by step: pages anywhere, searches from anywhere, in a run of its own.
    Platform::NewSession();
    Fuzz::RunInHost([&] {
        Graph::RestoreCrtMode();
        Fuzz::Check(Viewer::OpenViewFile(FileName), "a regular file opens");
        auto& viewer = Viewer::TheViewer();
        Fuzz::Input steps(reinterpret_cast<const std::uint8_t*>(probes.data()), probes.size());
        for (int i = 0; i < 4; ++i) {
            const std::int32_t top = steps.Int32() % (lineCount + 600);
            viewer.TopLine = -1;
            Viewer::ShowViewPage(top);
            Fuzz::Check(viewer.TopLine == std::max(std::min(top, Viewer::MaxTop()), 1), "ShowViewPage keeps the top line within 1..MaxTop");
            CheckPage(file);
            const std::int32_t start = steps.Int32() % (lineCount + 2);
            const std::string_view sought = std::string_view(term).substr(0, steps.Byte() % (term.size() + 1));
            Viewer::FindTerm(start, sought);
            Fuzz::Check(viewer.HitLine == ExpectedHit(file, lineCount, start, sought), "FindTerm stops at the first line with the term");
            Fuzz::Check(viewer.BlockLines >= 0 && viewer.BlockLines <= Viewer::BlockCapacity, "the block holds 0..500 lines");
        }
        Viewer::CloseViewFile();
    });
    return 0;
}
