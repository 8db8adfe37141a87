// SPDX-License-Identifier: GPL-2.0-or-later
// The headless runner as its users meet it: the real qx-atomik-headless binary with small
// scripts in a fresh folder, and the script reader behind it.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "platform/headless/script.h"
#include "platform/screen_image.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;
    std::vector<std::string> answers;  // standard output, one line each, trailing blanks cut
    std::string errors;                // standard error
};

class Runner : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "qx-runner-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        work_ = folder_ / "work";
        fs::create_directory(work_);
        // The delivered data files, so that the program reaches and stays on its main screen.
        const fs::path data = fs::path(QX_BINARY_DIR) / "data";
        if (fs::is_directory(data)) {
            for (const auto& entry : fs::directory_iterator(data)) {
                fs::copy_file(entry.path(), work_ / entry.path().filename());
            }
        }
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    /// Runs the binary on `script` (given with --script, or on standard input) with `options`
    /// after --dir WORK; a run that takes longer than a minute is ended and fails.
    RunResult Run(const std::string& script, const std::string& options = "", bool fromStandardInput = false) const
    {
        std::ofstream(folder_ / "script.txt", std::ios::binary) << script;
        const std::string binary = std::string(QX_BINARY_DIR) + "/qx-atomik-headless";
        const std::string input = fromStandardInput ? " < '" + (folder_ / "script.txt").string() + "'"
                                                    : " --script '" + (folder_ / "script.txt").string() + "'";
        const std::string command = "cd '" + folder_.string() + "' && timeout 60 '" + binary + "' --dir '" +
                                    work_.string() + "' " + options + input + " > out.txt 2> err.txt";
        const int wait = std::system(command.c_str());
        RunResult result;
        result.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
        EXPECT_NE(result.status, 124) << "the run did not end within a minute";
        std::ifstream out(folder_ / "out.txt");
        for (std::string line; std::getline(out, line);) {
            result.answers.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
        }
        std::stringstream errors;
        errors << std::ifstream(folder_ / "err.txt").rdbuf();
        result.errors = errors.str();
        return result;
    }

    const fs::path& Work() const { return work_; }

    // The heading of the main screen's legend.
    static constexpr const char* TitleText = "Periodensystem der Elemente";

private:
    fs::path folder_;
    fs::path work_;
};

TEST_F(Runner, RowReadsTheInformationScreenAndAUsedUpScriptEndsWithThree)
{
    const RunResult run = Run("# the information screen\n\nwait 100\nrow 2\nrow 3\nrow 25\n");
    EXPECT_EQ(run.answers, (std::vector<std::string>{
                               " Version        : QX-ATOMIK 4.0 Professional",
                               " Aktueller Pfad : " + Work().string(),  // --dir is the current directory
                               " <Taste>",
                           }));
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.errors, "script ended\n");
}

TEST_F(Runner, ReadAndPixelAnswerAboutTheMainScreen)
{
    const RunResult run = Run("key Enter\nwait 300\n"
                              "read 200 34 27\nread 200 34 3\nread 200 34 0\n"
                              "pixel 300 2\npixel 3 68\npixel -1 5\npixel 640 0\n");
    EXPECT_EQ(run.answers, (std::vector<std::string>{TitleText, "Per", "", "3", "15", "0", "0"}));
    EXPECT_EQ(run.status, 3);
}

TEST_F(Runner, ShotSavesThePictureAsPngInTheSizeOfTheMode)
{
    const RunResult run = Run("wait 100\nshot text.png\nkey Enter\nwait 300\nshot main screen.png\n"
                              "shot no/such/folder/x.png\nread 200 34 27\n");
    EXPECT_EQ(run.answers, std::vector<std::string>{TitleText});  // a failed shot does not stop the run
    EXPECT_NE(run.errors.find("shot: cannot write no/such/folder/x.png"), std::string::npos) << run.errors;
    EXPECT_EQ(run.status, 3);

    struct Expected {
        const char* name;
        unsigned width;
        unsigned height;
    };
    for (const auto& [name, width, height] : {Expected{"text.png", 640, 400}, Expected{"main screen.png", 640, 480}}) {
        SCOPED_TRACE(name);
        std::ifstream file(Work() / name, std::ios::binary);
        ASSERT_TRUE(file) << "no screenshot";
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 33u);
        EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1A\n");
        EXPECT_EQ(bytes.substr(12, 4), "IHDR");
        auto bigEndian = [&](std::size_t at) {
            return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) << 24 |
                   static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
                   static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
                   static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 3]));
        };
        EXPECT_EQ(bigEndian(16), width);
        EXPECT_EQ(bigEndian(20), height);
        EXPECT_EQ(bytes.substr(bytes.size() - 8, 4), "IEND");
    }
}

TEST_F(Runner, ShotHoldsTheScreenPixelForPixel)
{
    // The main screen, its shot, and the colour numbers of points spread over it.
    std::string script = "wait 100\nkey Enter\nwait 300\nshot main.png\n";
    std::vector<std::pair<int, int>> points;
    for (int i = 0; i < 60; ++i) {
        points.emplace_back(i * 131 % 640, i * 97 % 480);
        script += "pixel " + std::to_string(points.back().first) + " " + std::to_string(points.back().second) + "\n";
    }
    const RunResult run = Run(script);
    ASSERT_EQ(run.answers.size(), points.size());

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, (Work() / "main.png").c_str())) << image.message;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
    ASSERT_EQ(image.width, 640u);
    ASSERT_EQ(image.height, 480u);
    std::set<int> colours;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto [x, y] = points[i];
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        const int colour = std::stoi(run.answers[i]);
        colours.insert(colour);
        const png_byte* pixel = &rgb[(static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)) * 3];
        const std::uint32_t shown = static_cast<std::uint32_t>(pixel[0]) << 16 | static_cast<std::uint32_t>(pixel[1]) << 8 | pixel[2];
        EXPECT_EQ(shown, Platform::Palette[static_cast<std::size_t>(colour)]);
    }
    EXPECT_GE(colours.size(), 3u);  // the points meet several colours of the artwork
    // Sixteen colours packed two pixels a byte and compressed: a few kilobytes, not the 900 KB
    // of raw RGB.
    EXPECT_LT(fs::file_size(Work() / "main.png"), 40'000u);
}

TEST_F(Runner, KeysWaitInTheBufferUntilTheProgramReadsThem)
{
    // "p" asks the quit question; "j" arrives before the question is up and answers it.
    const RunResult typed = Run("key Enter\nwait 300\ntype pj\nwait 2000\n");
    EXPECT_EQ(typed.status, 0);
    EXPECT_EQ(typed.errors, "");

    const RunResult keys = Run("key Enter\nwait 300\nkey p\nwait 700\nread 296 210 20\nkey n\nwait 1000\n"
                               "read 296 210 20\nread 200 34 27\n");
    ASSERT_EQ(keys.answers.size(), 3u);
    EXPECT_EQ(keys.answers[0], "Wollen Sie QX-ATOMIK");
    EXPECT_NE(keys.answers[1], "Wollen Sie QX-ATOMIK");  // declined: the box is gone
    EXPECT_EQ(keys.answers[2], TitleText);
    EXPECT_EQ(keys.status, 3);  // and the program runs on until the script is used up
}

TEST_F(Runner, ClicksPressAndReleaseWhereThePointerIs)
{
    // The quit button, then "Ja" in the question box.
    const RunResult clicked = Run("key Enter\nwait 300\nclick 50 340\nwait 800\nread 296 210 20\nclick 345 270\nwait 2000\n");
    EXPECT_EQ(clicked.answers, std::vector<std::string>{"Wollen Sie QX-ATOMIK"});
    EXPECT_EQ(clicked.status, 0);

    // The same by hand on "Nein": the question goes and the program runs on.
    const RunResult byHand = Run("key Enter\nwait 300\nmove 50 340\ndown\nwait 100\nup\nwait 800\n"
                                 "move 395 270\ndown\nwait 100\nup\nwait 1000\nread 296 210 20\nread 200 34 27\n");
    ASSERT_EQ(byHand.answers.size(), 2u);
    EXPECT_NE(byHand.answers[0], "Wollen Sie QX-ATOMIK");
    EXPECT_EQ(byHand.answers[1], TitleText);
    EXPECT_EQ(byHand.status, 3);
}

TEST_F(Runner, WaitsPassInVirtualTime)
{
    // The information screen ends by itself after five seconds, also just before midnight.
    for (const char* clock : {"", "--clock 23:59:50"}) {
        SCOPED_TRACE(clock);
        const RunResult run = Run("wait 4500\nread 200 34 27\nwait 1000\nread 200 34 27\n", clock);
        ASSERT_EQ(run.answers.size(), 2u);
        EXPECT_NE(run.answers[0], TitleText);
        EXPECT_EQ(run.answers[1], TitleText);
    }
    // A script that ends in a wait is used up only after it: the quit banner has its time.
    EXPECT_EQ(Run("key Enter\nwait 300\nkey p\nwait 1000\nkey j\nwait 3000\n").status, 0);
}

TEST_F(Runner, BadScriptsAndOptionsEndWithTwoBeforeTheProgramStarts)
{
    struct Case {
        std::string script;
        std::string options;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"key Enter\njump 3 4\n", "", "line 2"},
        {"key Foo\n", "", "line 1: unknown key"},
        {"read 1 2 x\n", "", "line 1"},
        {"row 26\n", "", "line 1"},
        {"wait -1\n", "", "line 1"},
        {"wait 100\n", "--clock 25h", "--clock"},
        {"wait 100\n", "--frobnicate", "usage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script + c.options);
        const RunResult run = Run(c.script, c.options);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.answers.empty());
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    }
    const RunResult missingScript = Run("", "--script /nonexistent/script.txt", true);
    EXPECT_EQ(missingScript.status, 2);
    const RunResult missingFolder = Run("row 1\n", "--dir /nonexistent/folder");
    EXPECT_EQ(missingFolder.status, 2);
    EXPECT_NE(missingFolder.errors.find("/nonexistent/folder"), std::string::npos);
}

TEST_F(Runner, TheScriptMayComeOnStandardInput)
{
    const RunResult run = Run("wait 100\nrow 2\n", "", true);
    EXPECT_EQ(run.answers, std::vector<std::string>{" Version        : QX-ATOMIK 4.0 Professional"});
    EXPECT_EQ(run.status, 3);
}

TEST_F(Runner, FailedStartsEndWithOneOnScreenAndOneLineOnStandardError)
{
    struct Case {
        const char* what;
        const char* options;
        const char* screen;  // what the screen says while the program ends
        const char* errors;  // standard error, whole
    };
    const Case cases[] = {
        {"unfit machine", "--unfit-machine", "Dieses Programm benötigt einen AT-286 mit VGA-Grafikkarte!",
         "qx-atomik: Rechner ungeeignet: Dieses Programm benötigt einen AT-286 mit VGA-Grafikkarte!\n"},
        {"no element file", "", "Datei nicht gefunden!", "qx-atomik: Elementdatei DATEN.DAT: Datei nicht gefunden\n"},
        {"short element file", "", "Fehler beim Lesen von Diskette/Festplatte!",
         "qx-atomik: Elementdatei DATEN.DAT: Datei zu kurz (0 von 103 Datensätzen)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(Work() / "DATEN.DAT");
        if (std::string(c.what) == "short element file") {
            std::ofstream(Work() / "DATEN.DAT") << "kurz";
        }
        // The unfit machine's line is in text mode; the element file's message on the status line.
        const std::string query = std::string(c.options).empty() ? "key Space\nwait 300\nread 110 466 45\nwait 5000\n"
                                                                 : "wait 100\nrow 1\nwait 5000\n";
        const RunResult run = Run(query, c.options);
        EXPECT_EQ(run.status, 1);
        ASSERT_FALSE(run.answers.empty());
        EXPECT_EQ(run.answers.front(), c.screen);
        EXPECT_EQ(run.errors, c.errors);
    }
}

// The script reader: what each line becomes and when it is due.
TEST(ScriptReader, CommandsAndTheirTimes)
{
    const Headless::ParsedScript script = Headless::ParseScript(
        "# a comment\r\n"
        "\r\n"
        "key Left\r\n"
        "type a b\n"
        "   \n"
        "click 10 20\n"
        "wait 250\n"
        "shot mein bild.png\n"
        "read 1 2 3\n"
        "row 25\n"
        "pixel -1 700\n"
        "move 5 6\n"
        "down\n"
        "up");
    ASSERT_EQ(script.error, "");
    using Kind = Headless::CommandKind;
    struct Expected {
        Kind kind;
        std::int64_t dueMs10;  // in tenths of a millisecond
        int a;
        int b;
    };
    const std::vector<Expected> expected = {
        {Kind::ExtendedKey, 0, 75, 0},
        {Kind::Key, 200, 'a', 0},
        {Kind::Key, 400, ' ', 0},
        {Kind::Key, 600, 'b', 0},
        {Kind::Move, 800, 10, 20},
        {Kind::Down, 800, 0, 0},
        {Kind::Up, 1800, 0, 0},
        {Kind::Wait, 4300, 0, 0},
        {Kind::Shot, 4300, 0, 0},
        {Kind::Read, 4300, 1, 2},
        {Kind::Row, 4300, 25, 0},
        {Kind::Pixel, 4300, -1, 700},
        {Kind::Move, 4300, 5, 6},
        {Kind::Down, 4300, 0, 0},
        {Kind::Up, 4300, 0, 0},
    };
    ASSERT_EQ(script.commands.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(script.commands[i].kind, expected[i].kind);
        EXPECT_EQ(script.commands[i].due, expected[i].dueMs10 * 100);
        EXPECT_EQ(script.commands[i].a, expected[i].a);
        EXPECT_EQ(script.commands[i].b, expected[i].b);
    }
    EXPECT_EQ(script.commands[8].text, "mein bild.png");
    EXPECT_EQ(script.commands[9].c, 3);
}

}  // namespace
