// SPDX-License-Identifier: GPL-2.0-or-later
// The build tool that writes FORMEL.DAT from its readable source.
#include <sys/wait.h>

#include "compound_support.h"

namespace CompoundTests {
namespace {

// Runs the real converter as a child process on a small table and checks its exit status, its
// error text and the bytes it writes. Make has to come first in each check, since it creates both
// the output and the error text that are read afterwards. Source, output and errors share the
// fixture's folder.
class MakeCompoundFile : public CompoundTest {
protected:
    // Runs the tool on `source` (written as compounds.tsv); returns its exit status.
    int Make(const std::string& source)
    {
        WriteFile("compounds.tsv", source);
        // The shell's 2> truncates errors.txt on each run, so Errors holds the last run's messages
        // only.
        const std::string command = std::string(QX_BINARY_DIR) + "/qx-make-compound-file " +
                                    (Folder() / "FORMEL.DAT").string() + " " + (Folder() / "compounds.tsv").string() +
                                    " 2>" + (Folder() / "errors.txt").string();
        const int status = std::system(command.c_str());
        // A tool killed by a signal gives -1, so a crash can't pass for the refusal status 1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string Errors() const { return ReadFile("errors.txt"); }
};

TEST_F(MakeCompoundFile, WritesTheRecordsInCodePage437)
{
    ASSERT_EQ(Make("Number\tFormula\tName\n1\tH2O\tWasser\n2\tCuSO4·5H2O\tKupfer(II)-sulfat-Pentahydrat\n"), 0)
        << Errors();
    // The literal is split after \xFA because a hex escape would otherwise take in the 5 as
    // another digit.
    EXPECT_EQ(ReadFile("FORMEL.DAT"), Bytes(Compound(1, "H2O", "Wasser")) +
                                          Bytes(Compound(2, "CuSO4\xFA" "5H2O", "Kupfer(II)-sulfat-Pentahydrat")));
}

TEST_F(MakeCompoundFile, RefusesWithTheLineAndWritesNothing)
{
    struct Case {
        std::string row;
        std::string error;
    };
    const Case cases[] = {
        {"2\tC12H22O11C12H22O11C12H22O1\tZu lang", ":3: formula \"C12H22O11C12H22O11C12H22O1\" is longer than 25"},
        {"2\tNaCl\tEin Name, der mehr als vierzig Zeichen hat", ":3: name \"Ein Name, der mehr als vierzig Zeichen hat\" is longer than 40"},
        {"3\tNaCl\tNatriumchlorid", ":3: number \"3\" where 2 was due"},
        {"2\tNaCl", ":3: expected 3 fields, found 2"},
        {"2\tH₂O\tWasser", ":3: formula \"H₂O\" has a character code page 437 lacks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        std::filesystem::remove(Folder() / "FORMEL.DAT");
        EXPECT_EQ(Make("Number\tFormula\tName\n1\tH2O\tWasser\n" + c.row + "\n"), 1);
        EXPECT_NE(Errors().find("compounds.tsv" + c.error), std::string::npos) << Errors();
        EXPECT_FALSE(std::filesystem::exists(Folder() / "FORMEL.DAT"));
    }
}

}  // namespace
}  // namespace CompoundTests
