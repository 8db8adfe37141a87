// SPDX-License-Identifier: GPL-2.0-or-later
// The one-line input field: every rule of its counter, its modes and its accepted characters.
#include <gtest/gtest.h>

#include <string>

#include "platform/crt.h"
#include "platform/exit_chain.h"
#include "platform/graph.h"
#include "platform/headless/script.h"
#include "platform/headless/stepped_host.h"
#include "platform/machine.h"
#include "ui/text_field.h"

namespace {

std::string fieldText;
int fieldWidth = 30;

int EditOnce()
{
    int driver = Graph::RegisterBGIdriver(Graph::EgaVgaDriver());
    int mode = Graph::VgaHi;
    Graph::InitGraph(driver, mode, "");
    Graph::SetFillStyle(Graph::SolidFill, 7);
    EditField(177, 466, fieldWidth, fieldText);
    Platform::ExitProgram(0);
}

// Types the keys (names as the runner knows them, separated by blanks; a single character is
// itself) into a field of `width` characters holding `start`, then Enter; returns the result.
std::string Edit(const std::string& start, const std::string& keys, int width = 30)
{
    fieldText = start;
    fieldWidth = width;
    Headless::SteppedHost host;
    host.Start(EditOnce);
    std::size_t position = 0;
    while (position < keys.size()) {
        std::size_t end = keys.find(' ', position);
        if (end == std::string::npos) {
            end = keys.size();
        }
        const std::string key = keys.substr(position, end - position);
        position = end + 1;
        if (key.empty()) {
            continue;
        }
        int code = 0;
        int scan = 0;
        EXPECT_TRUE(Headless::KeyFromName(key, code, scan)) << key;
        if (scan != 0) {
            Platform::PushExtendedKey(static_cast<std::uint8_t>(scan));
        } else {
            Platform::PushKey(static_cast<std::uint8_t>(code));
        }
        host.Run(10);
    }
    EXPECT_TRUE(host.Running()) << "the field ended before Enter";
    Platform::PushKey(Crt::Key::Enter);
    host.Run(100);
    EXPECT_FALSE(host.Running());
    return fieldText;
}

std::string Letters(int count, char letter = 'a')
{
    std::string keys;
    for (int i = 0; i < count; ++i) {
        keys += std::string(1, letter) + " ";
    }
    return keys;
}

TEST(EditField, OverwriteAndInsertRules)
{
    struct Case {
        const char* what;
        std::string start;
        std::string keys;
        std::string expected;
    };
    const Case cases[] = {
        {"nothing typed keeps the text", "Eisen", "", "Eisen"},
        {"the first letter replaces an old text", "Natrium", "K", "K"},
        {"Ins makes the whole old text editable", "Natrium", "Ins End X", "NatriumX"},
        {"the cursor moves at most one place right in overwrite mode", "Natrium", "Right Right Right X", "NXt"},
        {"insert in the middle", "Natrium", "Ins Home Right X", "NXatrium"},
        {"Ins twice is overwrite again over the whole text", "abcdef", "Ins Ins Home Right Right X", "abXdef"},
        {"Backspace cuts from the cursor to the end", "abcdef", "Ins Home Right Right Right Backspace", "ab"},
        {"Backspace at the start does nothing", "abc", "Backspace Backspace", "abc"},
        {"Left never goes below position 0", "", "Left Left a", "a"},
        {"apostrophe and friends are ignored", "", "' # $ & @ ^ { } | ~ Tab Esc ∙ ² µ 1", "1"},
        {"comma, degree sign and middle dot are taken", "", "1 , 5 ° C · ,", "1,5\xF8" "C\xFA,"},
        {"the accepted signs and umlauts", "", "! \" % ( ) * + - . / : ; < = > ? [ \\ ] _ ` ä ö ü Ä Ö Ü ß", "!\"%()*+-./:;<=>?[\\]_`\x84\x94\x81\x8E\x99\x9A\xE1"},
        {"everything deleted gives an empty text", "abc", "Ins End Backspace Backspace Backspace Backspace", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Edit(c.start, c.keys), c.expected);
    }
}

TEST(EditField, LengthLimits)
{
    // An empty field in overwrite mode takes n characters; the (n+1)-th is refused.
    EXPECT_EQ(Edit("", Letters(31)), std::string(30, 'a'));
    // In insert mode the counter starts at the text's length: the text reaches n - 1.
    EXPECT_EQ(Edit("", "Ins " + Letters(31), 10), std::string(9, 'a'));
    // A text that already holds n characters takes no more.
    EXPECT_EQ(Edit(std::string(10, 'x'), "Ins End y", 10), std::string(10, 'x'));
}

}  // namespace
