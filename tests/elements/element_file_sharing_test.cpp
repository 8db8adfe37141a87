// SPDX-License-Identifier: GPL-2.0-or-later
// The element file as the whole program meets it on a real disk: a write-protected copy, a folder
// that takes no new file, and a second program changing the file while the card is open.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "elements/element_fixture.h"
#include "platform/dos.h"
#include "support/scenario.h"
#include "platform/posix/posix_files.h"

namespace {

namespace fs = std::filesystem;

// A folder that refuses every new file, as a folder without write permission does for a user
// who is not root: creating fails with EACCES, everything else goes to the disk.
class FolderWithoutRoomForNewFiles final : public Posix::SystemFiles {
public:
    int Open(const char* path, int flags, mode_t mode) override
    {
        if ((flags & O_CREAT) != 0 && (flags & O_EXCL) != 0) {
            errno = EACCES;
            return -1;
        }
        return SystemFiles::Open(path, flags, mode);
    }
};

class ElementFileSharing : public Scenario {
protected:
    void SetUp() override
    {
        Scenario::SetUp();
        original_ = FileBytes(TestRecords());
        WriteFile("DATEN.DAT", original_);
    }

    // The card opened on the main screen, row 4 (the mass of record 1) edited to `text`, and
    // "OK" pressed: the save question is up.
    void EditAndClose(const std::string& text)
    {
        Key("Enter");
        Wait(300);
        for (int i = 0; i < 3; ++i) {
            Key("Down");
        }
        Type("ä");
        Wait(600);
        Type(text);
        Key("Enter");
        Wait(100);
        Key("Enter");
        Wait(800);
        ASSERT_EQ(Read(288, 210, 22), "Daten wurden geändert.");
    }

    bool CardOpen() const { return Read(225, 170, 7) == "Element"; }
    std::string MassOnCard() const { return Read(412, 200, 5); }
    std::string Status(int count) const { return Read(110, 466, count); }
    // The mass text of record 1 in a file's bytes.
    static std::string MassIn(const std::string& bytes)
    {
        const std::size_t at = 20;
        return bytes.substr(at + 1, static_cast<unsigned char>(bytes[at]));
    }

    std::string original_;
};

TEST_F(ElementFileSharing, AWriteProtectedFileRunsTheProgramAndOnlyItsSaveFails)
{
    ASSERT_EQ(chmod((Folder() / "DATEN.DAT").c_str(), 0444), 0);
    Start();
    Wait(500);
    EXPECT_TRUE(Running());
    EXPECT_EQ(Read(5, 467, 5), "Name1");
    EditAndClose("7.5");
    Type("j");
    Wait(900);
    EXPECT_EQ(Status(29), "Zugriff auf Datei verweigert!");
    Wait(1500);
    // The card stays open with the edit; the file is as it was.
    EXPECT_TRUE(CardOpen());
    EXPECT_EQ(MassOnCard(), "7.5  ");
    EXPECT_TRUE(ReadFile("DATEN.DAT") == original_) << "the file changed";
    // Closing again asks again; "n" leaves without saving.
    Key("Enter");
    Wait(800);
    EXPECT_EQ(Read(288, 210, 22), "Daten wurden geändert.");
    Type("n");
    Wait(500);
    EXPECT_FALSE(CardOpen());
    EXPECT_TRUE(Running());
}

TEST_F(ElementFileSharing, AFolderThatTakesNoNewFileGetsTheFileRewrittenInPlace)
{
    struct stat before {};
    ASSERT_EQ(stat((Folder() / "DATEN.DAT").c_str(), &before), 0);
    Start();
    FolderWithoutRoomForNewFiles folder;
    Dos::SetFileOps(&folder);
    EditAndClose("7.5");
    Type("j");
    Wait(1500);
    Dos::SetFileOps(nullptr);
    EXPECT_FALSE(CardOpen());
    const std::string saved = ReadFile("DATEN.DAT");
    EXPECT_EQ(saved.size(), original_.size());
    EXPECT_EQ(MassIn(saved), "7.5");
    EXPECT_TRUE(saved.substr(36) == original_.substr(36)) << "more than the mass changed";
    struct stat after {};
    ASSERT_EQ(stat((Folder() / "DATEN.DAT").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);  // the same file, rewritten
    for (const auto& entry : fs::directory_iterator(Folder())) {
        EXPECT_NE(entry.path().filename().string().front(), '.') << "left behind: " << entry.path();
    }
}

TEST_F(ElementFileSharing, AChangeByAnotherProgramIsNotOverwrittenUnasked)
{
    Start();
    EditAndClose("7.5");
    // Meanwhile another program saves its own version of the file.
    std::string theirs = original_;
    theirs[21] = '9';
    WriteFile("DATEN.DAT", theirs);
    Type("j");
    Wait(800);
    EXPECT_EQ(Read(248, 210, 32), "Datei wurde inzwischen geändert.");
    EXPECT_EQ(Read(300, 225, 19), "Trotzdem speichern?");
    // No: their file stays, the card stays open with the edit.
    Type("n");
    Wait(800);
    EXPECT_TRUE(CardOpen());
    EXPECT_EQ(MassOnCard(), "7.5  ");
    EXPECT_TRUE(ReadFile("DATEN.DAT") == theirs) << "their file was overwritten";
    // Closing again: the same two questions; yes to both saves over their file.
    Key("Enter");
    Wait(800);
    Type("j");
    Wait(800);
    EXPECT_EQ(Read(248, 210, 32), "Datei wurde inzwischen geändert.");
    Type("j");
    Wait(1500);
    EXPECT_FALSE(CardOpen());
    EXPECT_EQ(MassIn(ReadFile("DATEN.DAT")), "7.5");
    // The program's own save is no change by another program: the next save asks nothing more.
    EditAndClose("8.5");
    Type("j");
    Wait(1500);
    EXPECT_FALSE(CardOpen());
    EXPECT_EQ(MassIn(ReadFile("DATEN.DAT")), "8.5");
}

}  // namespace
