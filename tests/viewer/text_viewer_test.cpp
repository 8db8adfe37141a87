// SPDX-License-Identifier: GPL-2.0-or-later
// The text viewer on the scripted host: pages, status row, search and the keys, with files built
// in a temporary folder.
#include "viewer/text_viewer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/cp437.h"
#include "platform/crt.h"
#include "platform/exit_chain.h"
#include "platform/headless/headless_host.h"
#include "platform/machine.h"

namespace {

namespace fs = std::filesystem;

// What the scripted program views.
std::string viewedFile;
std::string viewedTerm;

int ViewAndExit()
{
    ViewTextFile(viewedFile, viewedTerm);
    Platform::ExitProgram(0);
}

// "Zeile 00042": every line of a numbered file names its own number.
std::string Numbered(int line)
{
    std::string digits = std::to_string(line);
    if (digits.size() < 5) {
        digits.insert(0, 5 - digits.size(), '0');
    }
    return "Zeile " + digits;
}

std::string Padded(std::string text)
{
    text.resize(80, ' ');
    return text;
}

const std::string BlankRow(80, ' ');

// The status row as a user reads it, in code page 437; `numbers` from column 69.
std::string StatusRow(const std::string& numbers)
{
    std::string row = " [ESC] [W] [Pos1] [Ende] [PgUp] [PgDn] [\x1E] [\x1F]";
    row.resize(68, ' ');
    row += numbers;
    row.resize(80, ' ');
    return row;
}

struct RunResult {
    int status = -1;
    std::vector<std::string> rows;  // the answers of the `row` commands, in code page 437
};

class TextViewer : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "qx-viewer-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }

    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

    std::string WriteBytes(const std::string& name, const std::string& bytes)
    {
        std::ofstream out(PathOf(name), std::ios::binary);
        out << bytes;
        return PathOf(name);
    }

    // A file of 82-byte lines: `count` numbered lines; `extra` appends text to chosen lines.
    std::string WriteNumbered(const std::string& name, int count, const std::map<int, std::string>& extra = {})
    {
        std::string bytes;
        bytes.reserve(static_cast<std::size_t>(count) * 82);
        for (int line = 1; line <= count; ++line) {
            std::string text = Numbered(line);
            if (const auto found = extra.find(line); found != extra.end()) {
                text += " " + found->second;
            }
            bytes += Padded(text) + "\r\n";
        }
        return WriteBytes(name, bytes);
    }

    std::string WriteLines(const std::string& name, const std::vector<std::string>& lines)
    {
        std::string bytes;
        for (const auto& line : lines) {
            bytes += Padded(line) + "\r\n";
        }
        return WriteBytes(name, bytes);
    }

    // Runs the viewer on `file` with `term` and the script; the script should end with Esc.
    RunResult View(const std::string& file, const std::string& term, const std::string& script)
    {
        viewedFile = file;
        viewedTerm = term;
        const Headless::ParsedScript parsed = Headless::ParseScript(script);
        EXPECT_EQ(parsed.error, "");
        std::ostringstream answers;
        Headless::HeadlessHost host(answers);
        host.Load(parsed.commands);
        RunResult result;
        result.status = Headless::RunScripted(host, ViewAndExit);
        std::istringstream lines(answers.str());
        for (std::string line; std::getline(lines, line);) {
            result.rows.push_back(Cp437::FromUtf8(line));
        }
        return result;
    }

    // The screen as it was left when the viewer returned: the characters of a row.
    static std::string ScreenRow(int row)
    {
        std::string text;
        for (int column = 1; column <= 80; ++column) {
            text += static_cast<char>(Platform::TheMachine().screen.cells[static_cast<std::size_t>((row - 1) * 80 + column - 1)].character);
        }
        return text;
    }
    static std::uint8_t Attribute(int column, int row)
    {
        return Platform::TheMachine().screen.cells[static_cast<std::size_t>((row - 1) * 80 + column - 1)].attribute;
    }

    fs::path dir_;
};

// --- Opening ---------------------------------------------------------------------------------

TEST_F(TextViewer, OpensAtTheFirstLineContainingTheTerm)
{
    const std::string file = WriteNumbered("LEXIKON.TXT", 300, {{1, "Atom"}, {100, "Base"}, {150, "Base"}});
    struct Case {
        const char* term;
        int top;
    };
    for (const Case& c : {Case{"Atom", 1}, Case{"Base", 100}, Case{"", 1}}) {
        SCOPED_TRACE(c.term);
        const RunResult run = View(file, c.term, "wait 100\nkey Esc\n");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(ScreenRow(1).substr(0, 11), Numbered(c.top));
        EXPECT_EQ(ScreenRow(24).substr(0, 11), Numbered(c.top + 23));
        EXPECT_EQ(ScreenRow(25).substr(68, 11), "  277:" + std::string(c.top == 1 ? "    1" : "  100"));
    }
}

TEST_F(TextViewer, PageRowsAndStatusRowHaveTheirColours)
{
    const std::string file = WriteNumbered("HANDBUCH.DOC", 30);
    View(file, "", "wait 100\nkey Esc\n");
    EXPECT_EQ(ScreenRow(25), StatusRow("    7:    1"));
    EXPECT_EQ(Attribute(1, 1), 0x17);    // light grey on blue
    EXPECT_EQ(Attribute(80, 24), 0x17);
    // Red on "white": the console has eight background colours, so white is light grey.
    EXPECT_EQ(Attribute(1, 25), 0x74);
    EXPECT_EQ(Attribute(79, 25), 0x74);
}

TEST_F(TextViewer, ATermNearTheEndShowsTheLastPageWithTheLastLine)
{
    const std::string file = WriteNumbered("LEXIKON.TXT", 300, {{300, "Zink"}});
    View(file, "Zink", "wait 100\nkey Esc\n");
    EXPECT_EQ(ScreenRow(1).substr(0, 11), Numbered(277));
    EXPECT_EQ(ScreenRow(24), Padded(Numbered(300) + " Zink"));
    EXPECT_EQ(ScreenRow(25).substr(68, 11), "  277:  277");
}

TEST_F(TextViewer, ATermInNoLineIsReportedAndLineOneShown)
{
    const std::string file = WriteNumbered("LEXIKON.TXT", 100);
    const RunResult run = View(file, "Zirkon", "wait 500\nrow 24\nwait 1000\nrow 24\nkey Esc\n");
    ASSERT_EQ(run.rows.size(), 2u);
    // The notice stands at the cursor, where the blue blanks ended: row 24, column 57.
    EXPECT_EQ(run.rows[0].substr(56, 23), "Begriff nicht gefunden!");
    EXPECT_EQ(run.rows[1].substr(0, 11), Numbered(24));
    EXPECT_EQ(ScreenRow(1).substr(0, 11), Numbered(1));
}

TEST_F(TextViewer, TheNoticeIsYellowOnRedForOneSecond)
{
    const std::string file = WriteNumbered("LEXIKON.TXT", 5);
    viewedFile = file;
    std::ostringstream answers;
    Headless::HeadlessHost host(answers);
    static std::int64_t took = 0;
    host.Load({});
    host.SetEndWhenScriptUsedUp(false);
    static Headless::HeadlessHost* running = nullptr;
    running = &host;
    Headless::RunScripted(host, [] {
        EXPECT_TRUE(Viewer::OpenViewFile(viewedFile));
        Crt::GotoXY(3, 7);
        const std::int64_t before = running->NowMicros();
        Viewer::FindTerm(0, "Zirkon");
        took = running->NowMicros() - before;
        EXPECT_EQ(Viewer::TheViewer().HitLine, 1);
        EXPECT_FALSE(Viewer::TheViewer().TermFound);
        Viewer::CloseViewFile();
        return 0;
    });
    EXPECT_EQ(ScreenRow(7).substr(2, 23), "Begriff nicht gefunden!");
    EXPECT_EQ(Attribute(3, 7), 0x4E);
    EXPECT_GE(took, 1000000);
    EXPECT_LT(took, 1200000);
}

// --- Short and odd files -------------------------------------------------------------------

TEST_F(TextViewer, AFileOfTenLinesShowsBlankRowsBelowIt)
{
    const std::string file = WriteNumbered("HANDBUCH.DOC", 10);
    View(file, "", "wait 100\nkey PgDn\nkey End\nkey Down\nwait 100\nkey Esc\n");
    EXPECT_EQ(ScreenRow(1), Padded(Numbered(1)));
    EXPECT_EQ(ScreenRow(10), Padded(Numbered(10)));
    for (int row = 11; row <= 24; ++row) {
        EXPECT_EQ(ScreenRow(row), BlankRow) << "row " << row;
    }
    EXPECT_EQ(ScreenRow(25).substr(68, 11), "  -13:    1");
}

TEST_F(TextViewer, AnEmptyOrTooShortFileShowsBlankRows)
{
    for (const std::size_t size : {0u, 81u}) {
        SCOPED_TRACE(size);
        const std::string file = WriteBytes("HANDBUCH.DOC", std::string(size, 'x'));
        const RunResult run = View(file, "", "wait 100\nkey PgDn\nkey w\nkey End\nwait 100\nkey Esc\n");
        EXPECT_EQ(run.status, 0);
        for (int row = 1; row <= 24; ++row) {
            EXPECT_EQ(ScreenRow(row), BlankRow) << "row " << row;
        }
        EXPECT_EQ(ScreenRow(25), StatusRow("  -23:    1"));
    }
}

TEST_F(TextViewer, ATermInAnEmptyFileIsNotFound)
{
    const std::string file = WriteBytes("LEXIKON.TXT", "");
    const RunResult run = View(file, "Atom", "wait 500\nrow 24\nwait 1000\nkey Esc\n");
    ASSERT_EQ(run.rows.size(), 1u);
    EXPECT_EQ(run.rows[0].substr(56, 23), "Begriff nicht gefunden!");
    EXPECT_EQ(ScreenRow(24), BlankRow);
    EXPECT_EQ(ScreenRow(25).substr(68, 11), "  -23:    1");
}

TEST_F(TextViewer, BinaryNoiseKeepsEveryLineInItsRow)
{
    // Random bytes, and in every line the four bytes the console would act on: bell,
    // backspace, line feed and carriage return.
    std::mt19937 random(7);
    std::string noise(82 * 1000 + 41, '\0');
    for (char& byte : noise) {
        do {
            byte = static_cast<char>(random() & 0xFF);
        } while (byte == 7 || byte == 8 || byte == 10 || byte == 13);
    }
    for (std::size_t line = 0; line < 1000; ++line) {
        noise.replace(line * 82 + 10, 4, "\r\n\b\a");
    }
    const std::string file = WriteBytes("HANDBUCH.DOC", noise);
    const RunResult run = View(file, "", "wait 100\nkey PgDn\nkey s\ntype \xC3\xA4\nkey Enter\nkey w\nkey End\nwait 1100\nkey Esc\n");
    EXPECT_EQ(run.status, 0);
    for (int row = 1; row <= 24; ++row) {
        SCOPED_TRACE(row);
        const std::string line = noise.substr(static_cast<std::size_t>(976 + row - 1) * 82, 80);
        EXPECT_EQ(ScreenRow(row), line.substr(0, 10) + "    " + line.substr(14));
    }
    EXPECT_EQ(ScreenRow(25).substr(68, 11), "  977:  977");
}

TEST_F(TextViewer, AMissingFileOrAFolderOrAFifoIsNotFound)
{
    fs::create_directory(PathOf("ORDNER.TXT"));
    ASSERT_EQ(mkfifo(PathOf("FIFO.TXT").c_str(), 0644), 0);
    for (const char* name : {"FEHLT.TXT", "ORDNER.TXT", "FIFO.TXT"}) {
        SCOPED_TRACE(name);
        // No key at all: the notice stays a second, then the viewer returns by itself, before
        // the second row is asked for.
        const RunResult run = View(PathOf(name), "Atom", "wait 500\nrow 24\nwait 2500\nrow 1\n");
        EXPECT_EQ(run.status, 0);
        ASSERT_EQ(run.rows.size(), 1u);
        EXPECT_EQ(run.rows[0].substr(56, 15), "File not found.");
        EXPECT_EQ(Attribute(1, 24) >> 4, 1);     // the blue blanks are there
        EXPECT_EQ(Attribute(80, 24) >> 4, 7);    // and end one cell before each row's end
        EXPECT_EQ(ScreenRow(25), BlankRow);
    }
}

// --- Keys ----------------------------------------------------------------------------------

TEST_F(TextViewer, PagingKeysStayWithinTheFile)
{
    const std::string file = WriteNumbered("HANDBUCH.DOC", 100);  // MaxTop 77
    struct Case {
        const char* keys;
        int top;
    };
    constexpr Case cases[] = {
        {"Home", 1},
        {"Up", 1},
        {"PgUp", 1},
        {"Down PgUp", 1},
        {"PgDn", 24},
        {"PgDn PgDn Up", 46},
        {"Down Down", 3},
        {"End", 77},
        {"End Down", 77},
        {"End PgDn", 77},
        {"End Up", 76},
        {"PgDn PgDn PgDn PgDn", 77},
        {"End PgUp Home", 1},
        {"PgDn W S x Right", 24},  // upper case and other keys do nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        std::string script = "wait 100\n";
        std::istringstream keys(c.keys);
        for (std::string key; keys >> key;) {
            script += "key " + key + "\n";
        }
        script += "wait 100\nkey Esc\n";
        View(file, "", script);
        EXPECT_EQ(ScreenRow(1), Padded(Numbered(c.top)));
        EXPECT_EQ(ScreenRow(24), Padded(Numbered(c.top + 23)));
        EXPECT_EQ(ScreenRow(25).substr(68, 11), "   77:" + std::string(c.top < 10 ? "    " : "   ") + std::to_string(c.top));
    }
}

TEST_F(TextViewer, WFindsTheNextLineWithTheTermAndWrapsToLineTwo)
{
    const std::string file = WriteNumbered("LEXIKON.TXT", 200, {{1, "Ion"}, {40, "Ion"}, {90, "Ion"}});
    // Opened at 1; w finds 40, then 90, then nothing more (notice, line 1); w goes on from line 2.
    const RunResult run = View(file, "Ion", "wait 100\nrow 1\nkey w\nwait 100\nrow 1\nkey w\nwait 100\nrow 1\n"
                                            "key w\nwait 300\nrow 25\nwait 1000\nrow 1\nrow 25\n"
                                            "key w\nwait 100\nrow 1\nkey Esc\n");
    ASSERT_EQ(run.rows.size(), 7u);
    EXPECT_EQ(run.rows[0].substr(0, 11), Numbered(1));
    EXPECT_EQ(run.rows[1].substr(0, 11), Numbered(40));
    EXPECT_EQ(run.rows[2].substr(0, 11), Numbered(90));
    EXPECT_EQ(run.rows[3].substr(0, 23), "Begriff nicht gefunden!");
    EXPECT_EQ(run.rows[4].substr(0, 11), Numbered(1));
    EXPECT_EQ(run.rows[5], StatusRow("  177:    1"));  // the notice is gone again
    EXPECT_EQ(run.rows[6].substr(0, 11), Numbered(40));
}

TEST_F(TextViewer, WBeforeAnyHitDoesNothing)
{
    const std::string file = WriteNumbered("HANDBUCH.DOC", 200, {{60, "Ion"}});
    View(file, "", "wait 100\nkey PgDn\nkey w\nwait 2000\nkey Esc\n");
    EXPECT_EQ(ScreenRow(1), Padded(Numbered(24)));
    EXPECT_EQ(ScreenRow(25).substr(68, 11), "  177:   24");
}

TEST_F(TextViewer, SSearchesFromLineTwoAndKeepsTheScreenInPlace)
{
    const std::string file = WriteNumbered("HANDBUCH.DOC", 200, {{1, "Atom"}, {57, "Masse"}});
    struct Case {
        const char* keys;
        const char* term;
        int top;
        bool notice;
    };
    const Case cases[] = {
        {"", "Atom", 1, true},
        {"", "Masse", 57, false},
        {"", "Zeile 00120", 120, false},
        {"key PgDn\n", "Zeile 00024", 24, false},  // the hit is the top line already
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        const RunResult run = View(file, "", std::string("wait 100\n") + c.keys + "key s\ntype " + c.term +
                                                 "\nkey Enter\nwait 300\nrow 25\nwait 1000\nkey Esc\n");
        ASSERT_EQ(run.rows.size(), 1u);
        EXPECT_EQ(run.rows[0].substr(0, 23) == "Begriff nicht gefunden!", c.notice);
        // The entry's line end at the bottom row did not scroll the page away.
        EXPECT_EQ(ScreenRow(1).substr(0, 11), Numbered(c.top));
        EXPECT_EQ(ScreenRow(24).substr(0, 11), Numbered(c.top + 23));
        const std::string top = std::to_string(c.top);
        EXPECT_EQ(ScreenRow(25), StatusRow("  177:" + std::string(5 - top.size(), ' ') + top));
        EXPECT_EQ(Viewer::TheViewer().ViewTerm, c.term);
    }
}

TEST_F(TextViewer, TheStatusRowFollowsTheTopLineBetweenOneAnd257)
{
    const std::string file = WriteNumbered("LEXIKON.TXT", 600, {{257, "Kalium"}});
    const RunResult run = View(file, "Kalium", "wait 100\nrow 25\nkey Home\nwait 100\nrow 25\n"
                                               "key s\ntype Kalium\nkey Enter\nwait 100\nrow 25\nkey Esc\n");
    ASSERT_EQ(run.rows.size(), 3u);
    EXPECT_EQ(run.rows[0].substr(68, 11), "  577:  257");
    EXPECT_EQ(run.rows[1].substr(68, 11), "  577:    1");
    EXPECT_EQ(run.rows[2].substr(68, 11), "  577:  257");
}

// --- Matching ------------------------------------------------------------------------------

TEST_F(TextViewer, MatchesLieWithinTheEightyCharactersOfOneLine)
{
    const std::string eighty = "Salzs\x84ure " + std::string(70, '=');
    ASSERT_EQ(eighty.size(), 80u);
    std::vector<std::string> lines(40, "Text");
    lines[4] = std::string(77, '-') + "ABC";                // ends in column 80
    lines[5] = "DEF";                                       // "ABC" CR LF "DEF" is no hit
    lines[9] = eighty.substr(0, 79) + "!";                  // one character differs
    lines[19] = eighty;
    lines[29] = "  " + eighty.substr(0, 78);                // the term shifted: cut at column 80
    // The scan looks for a term's rarest byte ("q" in "Xq") and compares around it: a "q" at
    // the start of a line after an "X" in column 80 is no hit, nor is a lone "q".
    lines[33] = std::string(79, '-') + "X";
    lines[34] = "q";
    lines[35] = "Xyzzy q Xq";
    const std::string file = WriteLines("LEXIKON.TXT", lines);
    struct Case {
        std::string term;
        int hit;  // 0: not found
    };
    const Case cases[] = {
        {"ABC", 5},
        {"-ABC", 5},
        {"ABC\r\nDEF", 0},
        {"C\r", 0},
        {eighty, 20},
        {eighty + "overlong term", 20},  // the term is cut to 80 characters
        {"salzs\x84ure", 0},             // byte for byte, case-sensitive
        {"Salzs\x84ure", 10},
        {"Xq", 36},
        {"q", 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        View(file, c.term, "wait 1500\nkey Esc\n");
        EXPECT_EQ(Viewer::TheViewer().TermFound, c.hit != 0);
        EXPECT_EQ(Viewer::TheViewer().HitLine, c.hit != 0 ? c.hit : 1);
    }
}

TEST_F(TextViewer, SearchesReachBeyondLine65535)
{
    const std::string file = WriteNumbered("LEXIKON.TXT", 70000, {{65600, "Xenon"}, {69990, "Xenon"}});
    const RunResult run = View(file, "Xenon", "wait 100\nrow 1\nkey w\nwait 100\nkey Esc\n");
    ASSERT_EQ(run.rows.size(), 1u);
    EXPECT_EQ(run.rows[0], Padded(Numbered(65600) + " Xenon"));
    // The second hit lies on the last page: the page ends with line 70,000.
    EXPECT_EQ(ScreenRow(1).substr(0, 11), Numbered(69977));
    EXPECT_EQ(ScreenRow(14), Padded(Numbered(69990) + " Xenon"));
    EXPECT_EQ(ScreenRow(24).substr(0, 11), Numbered(70000));
    EXPECT_EQ(ScreenRow(25).substr(68, 11), "69977:69977");
    EXPECT_EQ(Viewer::TheViewer().HitLine, 69990);
}

TEST_F(TextViewer, SearchesCrossBlockBorders)
{
    // Blocks start at lines 1, 501, 1001, ... as the search reads them; 1001 and 1501 start the
    // blocks the page and the "w" search read.
    const std::string file = WriteNumbered("LEXIKON.TXT", 2000, {{501, "Rand"}, {1000, "Rand"}, {1001, "Rand"}, {1501, "Rand"}});
    const RunResult run = View(file, "Rand", "wait 100\nrow 1\nkey w\nwait 100\nrow 1\nkey w\nwait 100\nrow 1\n"
                                             "key w\nwait 100\nrow 1\nkey Esc\n");
    ASSERT_EQ(run.rows.size(), 4u);
    EXPECT_EQ(run.rows[0], Padded(Numbered(501) + " Rand"));
    EXPECT_EQ(run.rows[1], Padded(Numbered(1000) + " Rand"));
    EXPECT_EQ(run.rows[2], Padded(Numbered(1001) + " Rand"));
    EXPECT_EQ(run.rows[3], Padded(Numbered(1501) + " Rand"));
}

TEST_F(TextViewer, PagesAcrossBlockBordersShowConsecutiveLines)
{
    const std::string file = WriteNumbered("HANDBUCH.DOC", 1200);
    // Top 490 (the block from line 1 ends at 500), then up into the block before, then down.
    const RunResult run = View(file, "", "wait 100\nkey s\ntype Zeile 00490\nkey Enter\nwait 100\nrow 11\nrow 12\n"
                                         "key Up\nkey PgDn\nkey PgDn\nkey PgUp\nwait 100\nkey Esc\n");
    ASSERT_EQ(run.rows.size(), 2u);
    EXPECT_EQ(run.rows[0], Padded(Numbered(500)));
    EXPECT_EQ(run.rows[1], Padded(Numbered(501)));
    for (int row = 1; row <= 24; ++row) {
        EXPECT_EQ(ScreenRow(row), Padded(Numbered(489 + 23 + row - 1))) << "row " << row;
    }
}

}  // namespace
