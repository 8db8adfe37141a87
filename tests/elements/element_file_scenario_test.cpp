// SPDX-License-Identifier: GPL-2.0-or-later
// The element file at start-up, through the whole program.
#include <gtest/gtest.h>

#include <filesystem>

#include "elements/element_fixture.h"
#include "support/scenario.h"

namespace {

// Starts the whole program with different element files and watches how start-up ends. Without a
// file, or with one record too few, the message appears on the graphics screen and the program
// then exits with status 1 under its banner; the delivered file leads to the main screen with the
// first element's name.
class ElementFileAtStartUp : public Scenario {};

TEST_F(ElementFileAtStartUp, AMissingOrShortFileEndsTheProgramWithItsMessage)
{
    struct Case {
        bool present;
        const char* message;
    };
    for (const Case& c : {Case{false, "Datei nicht gefunden!"}, Case{true, "Fehler beim Lesen von Diskette/Festplatte!"}}) {
        SCOPED_TRACE(c.message);
        // Clears what an earlier pass may have left; remove does nothing when there is no file.
        std::filesystem::remove(Folder() / "DATEN.DAT");
        if (c.present) {
            std::vector<ElementRecord> records = TestRecords();
            // With 102 records the file ends before record 103 can be read.
            records.pop_back();
            WriteFile("DATEN.DAT", FileBytes(records));
        }
        Launch(100);
        Type(" ");  // past the information screen
        Wait(300);
        EXPECT_TRUE(GraphicsMode());
        EXPECT_EQ(Read(110, 466, static_cast<int>(std::string(c.message).size())), c.message);
        Wait(2000);
        EXPECT_FALSE(Running());
        EXPECT_EQ(ExitStatus(), 1);
        EXPECT_EQ(Row(1).rfind("QX-ATOMIK 4.0 PROFESSIONAL", 0), 0u);
        EXPECT_EQ(std::filesystem::exists(Folder() / "DATEN.DAT"), c.present);  // nothing created
    }
}

TEST_F(ElementFileAtStartUp, TheDeliveredFileLoads)
{
    if (!CopyDelivered("DATEN.DAT")) {
        GTEST_SKIP() << "DATEN.DAT has not been built";
    }
    Start();
    Wait(1500);
    EXPECT_TRUE(Running());
    EXPECT_EQ(Read(5, 467, 11), "Wasserstoff");  // the name strip of the first element
}

}  // namespace
