// SPDX-License-Identifier: GPL-2.0-or-later
// The PRN device: the QXATOMIK_PRN setting, the port status it gives, and where printed text goes.
#include "platform/printer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "emulated_pc.h"
#include "platform/dos.h"
#include "ui/status_line.h"
#include "platform/settings.h"

namespace {

namespace fs = std::filesystem;
using Platform::PrinterTarget;

TEST(PrinterSetting, NamesAFileTheSpoolerOrNoPort)
{
    const PrinterTarget unset = Platform::ParsePrinterSetting(nullptr);
    EXPECT_EQ(unset.kind, PrinterTarget::Kind::File);
    EXPECT_EQ(unset.path, "PRN.TXT");
    EXPECT_EQ(Platform::ParsePrinterSetting("").path, "PRN.TXT");

    const PrinterTarget file = Platform::ParsePrinterSetting("/home/anna/druck.txt");
    EXPECT_EQ(file.kind, PrinterTarget::Kind::File);
    EXPECT_EQ(file.path, "/home/anna/druck.txt");

    EXPECT_EQ(Platform::ParsePrinterSetting("none").kind, PrinterTarget::Kind::None);

    const PrinterTarget plain = Platform::ParsePrinterSetting("lp");
    EXPECT_EQ(plain.kind, PrinterTarget::Kind::Spooler);
    EXPECT_EQ(plain.arguments, std::vector<std::string>{"lp"});
    const PrinterTarget options = Platform::ParsePrinterSetting("lp -d buero  -o raw");
    EXPECT_EQ(options.kind, PrinterTarget::Kind::Spooler);
    EXPECT_EQ(options.arguments, (std::vector<std::string>{"lp", "-d", "buero", "-o", "raw"}));

    // Only "lp" itself names the spooler; anything else is a file name.
    EXPECT_EQ(Platform::ParsePrinterSetting("lpr").kind, PrinterTarget::Kind::File);
    EXPECT_EQ(Platform::ParsePrinterSetting("nonesuch").kind, PrinterTarget::Kind::File);
}

class Printer : public PlatformTest::EmulatedPc {
protected:
    void SetUp() override
    {
        EmulatedPc::SetUp();
        saved_ = Platform::TheSettings();
        previous_ = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "qx-prn-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        fs::current_path(folder_);
        fs::create_directory(folder_ / "bin");
    }
    void TearDown() override
    {
        Platform::TheSettings() = saved_;
        fs::current_path(previous_);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        EmulatedPc::TearDown();
    }

    static void Setting(const std::optional<std::string>& value)
    {
        Platform::TheSettings().printer = value.value_or("");
    }
    /// A spooler standing in for lp on a PATH of its own: it keeps its arguments and its input.
    void FakeSpooler(const std::string& body)
    {
        const fs::path program = folder_ / "bin" / "lp";
        std::ofstream(program) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(program, fs::perms::owner_all);
        Platform::TheSettings().programPath = (folder_ / "bin").string();
    }
    /// Prints one job through the PRN device as the dialogs do; returns the code it leaves.
    static int Print(const std::string& cp437Line)
    {
        Dos::File printer;
        printer.Assign("PRN");
        printer.Rewrite(1);
        printer.WriteLine(cp437Line);
        printer.Close();
        return Dos::IoResult();
    }
    std::string Contents(const std::string& name) const
    {
        std::ifstream in(folder_ / name, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    const fs::path& Folder() const { return folder_; }

private:
    Platform::Settings saved_;
    fs::path folder_;
    fs::path previous_;
};

TEST_F(Printer, PortStatusFollowsTheSetting)
{
    std::ofstream(Folder() / "datei") << "x";
    fs::create_directory(Folder() / "ordner");
    Platform::TheSettings().programPath = (Folder() / "bin").string();  // no lp on it

    struct Case {
        std::optional<std::string> setting;
        int status;  // 0 ready, -21 not switched on, -22 out of paper, -23 offline, -24 no port
    };
    const std::vector<Case> cases = {
        {std::nullopt, 0},
        {(Folder() / "druck.txt").string(), 0},
        {"none", -24},
        {"lp", -21},
        {"lp -d buero", -21},
        {(Folder() / "fehlt" / "druck.txt").string(), -23},  // a folder that is not there
        {(Folder() / "datei" / "druck.txt").string(), -23},  // a file where the folder should be
        {(Folder() / "ordner").string(), -23},               // a folder in the file's place
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting.value_or("(unset)"));
        Setting(c.setting);
        EXPECT_EQ(PrinterPortStatus(0), c.status);
    }

    FakeSpooler("exec /bin/cat > /dev/null");
    Setting("lp");
    EXPECT_EQ(PrinterPortStatus(0), 0);
}

TEST_F(Printer, EachJobIsAppendedToTheFileAsUtf8WithItsLineEnds)
{
    Setting(std::nullopt);
    EXPECT_EQ(Print("Gr\x94\xE1" "e"), 0);
    EXPECT_EQ(Print("\x8E" "ther"), 0);
    EXPECT_EQ(Contents("PRN.TXT"), "Größe\r\nÄther\r\n");

    Setting((Folder() / "druck.txt").string());
    EXPECT_EQ(Print("eins"), 0);
    EXPECT_EQ(Contents("druck.txt"), "eins\r\n");
}

TEST_F(Printer, TheSpoolerGetsOneJobPerPrintWithItsArguments)
{
    FakeSpooler("echo \"$@\" >> \"" + (Folder() / "arguments").string() + "\"; /bin/cat >> \"" + (Folder() / "jobs").string() + "\"");
    Setting("lp -d buero");
    EXPECT_EQ(Print("Na: 22.98977 g/mol \x84"), 0);
    EXPECT_EQ(Print("zwei"), 0);
    EXPECT_EQ(Contents("arguments"), "-d buero\n-d buero\n");
    EXPECT_EQ(Contents("jobs"), "Na: 22.98977 g/mol ä\r\nzwei\r\n");
}

TEST_F(Printer, FailingTargetsGiveACodeAndNeverHang)
{
    Setting("none");
    EXPECT_EQ(Print("x"), 160);

    Setting((Folder() / "fehlt" / "druck.txt").string());
    EXPECT_EQ(Print("x"), 3);

    Setting((Folder() / "ordner").string());
    fs::create_directory(Folder() / "ordner");
    EXPECT_EQ(Print("x"), 5);

    Platform::TheSettings().programPath = (Folder() / "leer").string();
    Setting("lp");
    EXPECT_EQ(Print("x"), 160);  // no spooler at all

    FakeSpooler("exit 1");
    EXPECT_EQ(Print(std::string(1 << 20, 'x')), 160);  // a spooler that refuses, and never reads a megabyte
    FakeSpooler("/bin/cat > /dev/null; exit 2");
    EXPECT_EQ(Print("x"), 160);
}

}  // namespace
