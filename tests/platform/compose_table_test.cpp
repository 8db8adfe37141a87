// SPDX-License-Identifier: GPL-2.0-or-later
// The input method's compose table: the lines kept for the program, the table found for a locale,
// and the table handed to Xlib at start.
#include "platform/sdl/compose_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale.h>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Checks three stages of preparing a compose table: filtering its text, finding the file for a
// locale, and handing the filtered table to Xlib through XCOMPOSEFILE. The filter is fed literal
// text, while the lookup runs against a compose.dir written to a temporary folder. The last test
// joins all stages using the machine's own X locale data, so it depends on environment variables,
// which guards set and restore.
TEST(ComposeTable, KeepsTheSequencesThatGiveOneCharacterOfTheCodePage)
{
    const std::string table =
        "# UTF-8 (Unicode) compose sequences\n"
        "\n"
        "<dead_diaeresis> <a>\t\t: \"ä\"   adiaeresis # LATIN SMALL LETTER A WITH DIAERESIS\n"
        "<Multi_key> <s> <s>\t\t: \"ß\"   ssharp\n"
        "<dead_acute> <z>\t\t: \"ź\"   zacute\n"
        "<Multi_key> <colon> <minus>\t: \"÷\"   division\n"
        "<Multi_key> <quotedbl> <quotedbl> : \"\\\"\"  quotedbl\n"
        "<Multi_key> <backslash> <minus> : \"\\\\\" backslash\n"
        "<Multi_key> <o> <c>\t\t: \"\\251\" copyright\n"
        "<Multi_key> <e> <e>\t\t: \"ə\"   schwa\n"
        "<Multi_key> <i> <j>\t\t: \"ij\"\n"
        "  <Multi_key> <a> <e>\t: \"æ\"   ae\n"
        "<Multi_key> <minus> <minus> <minus> : \"—\" emdash\n"
        "<dead_tilde> <space>\t\t: asciitilde\n"
        "<Multi_key> <x> <x>\t\t: \"×\n"
        "<Multi_key> <2> <2>\t\t: \"\\x32\" two";
    const std::optional<std::string> kept = ComposeTable::KeepShowable(table);
    ASSERT_TRUE(kept.has_value());
    // Kept lines must come back in order with their tabs, indentation and trailing comments
    // unchanged. Comment-only and blank lines go, and the last line gains the newline it lacked in
    // the input.
    EXPECT_EQ(*kept,
              "<dead_diaeresis> <a>\t\t: \"ä\"   adiaeresis # LATIN SMALL LETTER A WITH DIAERESIS\n"
              "<Multi_key> <s> <s>\t\t: \"ß\"   ssharp\n"
              "<Multi_key> <colon> <minus>\t: \"÷\"   division\n"
              "<Multi_key> <quotedbl> <quotedbl> : \"\\\"\"  quotedbl\n"
              "<Multi_key> <backslash> <minus> : \"\\\\\" backslash\n"
              "  <Multi_key> <a> <e>\t: \"æ\"   ae\n"
              "<dead_tilde> <space>\t\t: asciitilde\n"
              "<Multi_key> <2> <2>\t\t: \"\\x32\" two\n");
}

TEST(ComposeTable, ATableThatIncludesAnotherIsLeftWhole)
{
    // The second line alone would be kept, so the missing result comes from the include: no
    // filtered text is offered when part of the table lies in another file.
    EXPECT_FALSE(ComposeTable::KeepShowable("include \"/usr/share/X11/locale/en_US.UTF-8/Compose\"\n"
                                            "<dead_acute> <a> : \"á\" aacute\n")
                     .has_value());
    EXPECT_EQ(ComposeTable::KeepShowable(""), std::optional<std::string>(""));
}

class ComposeFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's folder.
        root_ = fs::temp_directory_path() / ("qx-compose-" + std::to_string(getpid()));
        fs::create_directories(root_);
        // The entries cover both spellings, with and without a colon after the file name. The last
        // one climbs out of the root on purpose. The temporary stream closes at the end of the
        // statement, so the file is complete before a test reads it.
        std::ofstream(root_ / "compose.dir") << "#\n#\tcompose table file names\n#\n"
                                                "iso8859-1/Compose\t\tC\n"
                                                "en_US.UTF-8/Compose\t\tC.UTF-8\n"
                                                "en_US.UTF-8/Compose:\t\tde_DE.UTF-8\n"
                                                "pt_BR.UTF-8/Compose:\t\tpt_BR.UTF-8\n"
                                                "../../etc/Compose:\t\txx_XX.UTF-8\n";
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
};

// Only compose.dir exists under the root, so these lookups show that a path is returned without
// the table itself having to be there.
TEST_F(ComposeFiles, TheLocaleNamesItsTableThroughComposeDir)
{
    const std::string root = root_.string();
    EXPECT_EQ(ComposeTable::SystemTableFor("de_DE.UTF-8", root), root + "/en_US.UTF-8/Compose");
    // The utf8 spelling has no entry of its own and must match the one for de_DE.UTF-8.
    EXPECT_EQ(ComposeTable::SystemTableFor("de_DE.utf8", root), root + "/en_US.UTF-8/Compose");
    EXPECT_EQ(ComposeTable::SystemTableFor("C.UTF-8", root), root + "/en_US.UTF-8/Compose");
    EXPECT_EQ(ComposeTable::SystemTableFor("pt_BR.UTF-8", root), root + "/pt_BR.UTF-8/Compose");
    EXPECT_EQ(ComposeTable::SystemTableFor("C", root), "");            // not UTF-8: Xlib's own
    EXPECT_EQ(ComposeTable::SystemTableFor("de_DE", root), "");
    EXPECT_EQ(ComposeTable::SystemTableFor("de_DE.ISO-8859-1", root), "");
    EXPECT_EQ(ComposeTable::SystemTableFor("fr_FR.UTF-8", root), "");  // not listed
    EXPECT_EQ(ComposeTable::SystemTableFor("xx_XX.UTF-8", root), "");  // outside the root
    EXPECT_EQ(ComposeTable::SystemTableFor("", root), "");
    EXPECT_EQ(ComposeTable::SystemTableFor("de_DE.UTF-8", root + "/missing"), "");
}

/// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
public:
    // A null value removes the variable. The name is kept as a pointer, so it must outlive the
    // guard, as a literal does.
    ScopedVariable(const char* name, const char* value) : name_(name)
    {
        // The old value is copied before the change, because setenv and unsetenv may invalidate
        // the pointer from getenv.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedVariable()
    {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // A copy would restore the variable a second time, possibly after a later guard has set it.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    // Empty when the variable was not set, which is different from being set to an empty text.
    std::optional<std::string> old_;
};

TEST_F(ComposeFiles, AtStartXlibIsHandedTheShowablePartUnlessTheUserHasATable)
{
    if (ComposeTable::SystemTableFor("C.UTF-8").empty()) {
        GTEST_SKIP() << "no X locale data on this machine";
    }
    // LC_ALL and LC_CTYPE take precedence over LANG, so both must be gone for LANG to choose the
    // locale.
    const ScopedVariable all("LC_ALL", nullptr);
    const ScopedVariable type("LC_CTYPE", nullptr);
    const ScopedVariable lang("LANG", "C.UTF-8");
    // Points the search for .XCompose at the test folder, so the file of whoever runs the tests
    // has no effect.
    const ScopedVariable home("HOME", root_.c_str());
    {
        const ScopedVariable chosen("XCOMPOSEFILE", "/home/anna/my.compose");
        ComposeTable::UseShowableTable();
        EXPECT_STREQ(std::getenv("XCOMPOSEFILE"), "/home/anna/my.compose");
    }
    {
        const ScopedVariable unset("XCOMPOSEFILE", nullptr);
        std::ofstream(root_ / ".XCompose") << "include \"%L\"\n";
        ComposeTable::UseShowableTable();
        EXPECT_EQ(std::getenv("XCOMPOSEFILE"), nullptr) << "the user's ~/.XCompose is read by Xlib itself";
        fs::remove(root_ / ".XCompose");
    }
    // Stays in force to the end of the test, so the value that UseShowableTable sets below is also
    // undone.
    const ScopedVariable unset("XCOMPOSEFILE", nullptr);
    // Only probes whether the German locale is installed. If it is, the case for a missing locale
    // cannot be tested here and is passed over.
    if (const locale_t german = newlocale(LC_CTYPE_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr)); german != nullptr) {
        freelocale(german);
    } else {
        // Listed in compose.dir but not installed: the program and Xlib stay in the C locale.
        const ScopedVariable missing("LANG", "de_DE.UTF-8");
        ComposeTable::UseShowableTable();
        EXPECT_EQ(std::getenv("XCOMPOSEFILE"), nullptr);
    }
    // LANG is C.UTF-8 again here, since the inner guard has ended, and neither a chosen table nor
    // .XCompose remains.
    ComposeTable::UseShowableTable();
    const char* handed = std::getenv("XCOMPOSEFILE");
    ASSERT_NE(handed, nullptr);
    EXPECT_EQ(std::string(handed).rfind("/proc/self/fd/", 0), 0u) << handed;
    std::ifstream file(handed);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<dead_diaeresis> <a>"), std::string::npos);
    EXPECT_NE(text.find("\"ß\""), std::string::npos);
    EXPECT_EQ(text.find("\"ź\""), std::string::npos);
    // The handed path works only while its descriptor is open, so the test closes it after
    // reading. The number follows the prefix: "/proc/self/fd/7" would give 7.
    close(std::stoi(std::string(handed).substr(std::string("/proc/self/fd/").size())));
}

}  // namespace
