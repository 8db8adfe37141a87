// SPDX-License-Identifier: GPL-2.0-or-later
// The text console: writing with wrap and scroll as a DOS console does, colours, the keyboard
// buffer, line input with echo, and the Ctrl+Break switch.
#include "platform/crt.h"

#include <string>
#include <vector>

#include "emulated_pc.h"
#include "platform/exit_chain.h"
#include "platform/posix/posix_host.h"

namespace {

using PlatformTest::EmulatedPc;

class Console : public EmulatedPc {
protected:
    static const Platform::TextCell& Cell(int column, int row)
    {
        return Platform::TheMachine().screen.cells[static_cast<std::size_t>((row - 1) * 80 + column - 1)];
    }
    /// Row 1..25 as its characters, trailing blanks cut.
    static std::string RowText(int row)
    {
        std::string text;
        for (int column = 1; column <= 80; ++column) {
            text += static_cast<char>(Cell(column, row).character);
        }
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
};

TEST_F(Console, WritingPastColumn80ContinuesOnTheNextRow)
{
    Crt::GotoXY(79, 1);
    Crt::Write("abc");
    EXPECT_EQ(Cell(79, 1).character, 'a');
    EXPECT_EQ(Cell(80, 1).character, 'b');
    EXPECT_EQ(Cell(1, 2).character, 'c');
    EXPECT_EQ(Crt::WhereX(), 2);
    EXPECT_EQ(Crt::WhereY(), 2);
    // Exactly 80 characters leave the cursor at the start of the next row.
    Crt::GotoXY(1, 5);
    Crt::Write(std::string(80, 'x'));
    EXPECT_EQ(Crt::WhereX(), 1);
    EXPECT_EQ(Crt::WhereY(), 6);
}

TEST_F(Console, WritingPastRow25ScrollsAndClearsTheNewRowInTheCurrentColours)
{
    for (int row = 1; row <= 25; ++row) {
        Crt::GotoXY(1, row);
        Crt::Write(std::string(1, static_cast<char>('A' + row - 1)));
    }
    Crt::TextColor(14);
    Crt::TextBackground(1);
    Crt::GotoXY(80, 25);
    Crt::Write("z");
    EXPECT_EQ(RowText(1), "B");
    EXPECT_EQ(RowText(24), "Y" + std::string(78, ' ') + "z");
    EXPECT_EQ(RowText(25), "");
    EXPECT_EQ(Cell(1, 25).attribute, 0x1E);
    EXPECT_EQ(Cell(1, 24).attribute, 0x07);  // the rows that moved keep their colours
    EXPECT_EQ(Crt::WhereX(), 1);
    EXPECT_EQ(Crt::WhereY(), 25);

    // A line feed on the last row scrolls too and keeps the column.
    Crt::GotoXY(5, 25);
    Crt::Write("\n");
    EXPECT_EQ(RowText(1), "C");
    EXPECT_EQ(Crt::WhereX(), 5);
    EXPECT_EQ(Crt::WhereY(), 25);
}

TEST_F(Console, ControlCharactersMoveTheCursor)
{
    Crt::GotoXY(1, 3);
    Crt::Write("ab\rc");  // CR back to column 1
    EXPECT_EQ(RowText(3), "cb");
    Crt::Write("\bd");  // BS one column back
    EXPECT_EQ(RowText(3), "db");
    Crt::GotoXY(1, 4);
    Crt::Write("\b\ax");  // BS at column 1 and BEL do nothing
    EXPECT_EQ(RowText(4), "x");
    Crt::WriteLn("y");
    EXPECT_EQ(RowText(4), "xy");
    EXPECT_EQ(Crt::WhereX(), 1);
    EXPECT_EQ(Crt::WhereY(), 5);
    Crt::Write("\x01\x84");  // other bytes are glyphs
    EXPECT_EQ(Cell(1, 5).character, 0x01);
    EXPECT_EQ(Cell(2, 5).character, 0x84);
}

TEST_F(Console, ColoursPositionsAndClearing)
{
    Crt::TextColor(14);
    Crt::TextBackground(1);
    EXPECT_EQ(Crt::TextAttr(), 0x1E);
    Crt::TextBackground(9);  // eight backgrounds only
    EXPECT_EQ(Crt::TextAttr(), 0x1E);

    Crt::ClrScr();
    EXPECT_EQ(Cell(1, 1).attribute, 0x1E);
    EXPECT_EQ(Cell(80, 25).attribute, 0x1E);
    EXPECT_EQ(Crt::WhereX(), 1);
    EXPECT_EQ(Crt::WhereY(), 1);

    Crt::GotoXY(10, 7);
    for (const auto& [column, row] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-5, -5}}) {
        Crt::GotoXY(column, row);  // off the screen: ignored
    }
    EXPECT_EQ(Crt::WhereX(), 10);
    EXPECT_EQ(Crt::WhereY(), 7);

    Crt::TextColor(7);
    Crt::TextBackground(0);
    Crt::GotoXY(1, 9);
    Crt::Write("abcdef");
    Crt::GotoXY(3, 9);
    Crt::ClrEol();
    EXPECT_EQ(RowText(9), "ab");
    EXPECT_EQ(Cell(3, 9).attribute, 0x07);
    EXPECT_EQ(Cell(80, 9).attribute, 0x07);
    EXPECT_EQ(Cell(1, 10).attribute, 0x1E);  // the next row untouched
}

class Keyboard : public EmulatedPc {};

TEST_F(Keyboard, KeysComeOutInOrderWithExtendedKeysAsZeroThenScanCode)
{
    EXPECT_FALSE(Crt::KeyPressed());
    Platform::PushKey('a');
    Platform::PushExtendedKey(Crt::Key::Up);
    Platform::PushKey(132);
    EXPECT_TRUE(Crt::KeyPressed());
    EXPECT_EQ(Crt::ReadKey(), 'a');
    EXPECT_EQ(Crt::ReadKey(), 0);
    EXPECT_EQ(Crt::ReadKey(), 72);
    EXPECT_EQ(Crt::ReadKey(), 132);
    EXPECT_FALSE(Crt::KeyPressed());
}

TEST_F(Keyboard, TheBufferHoldsFifteenKeysAnExtendedKeyBeingOne)
{
    for (int i = 0; i < 14; ++i) {
        Platform::PushKey('k');
    }
    Platform::PushExtendedKey(Crt::Key::Down);  // the fifteenth key, two bytes
    Platform::PushKey('x');                     // dropped: the buffer is full
    Platform::PushExtendedKey(Crt::Key::Up);    // dropped too
    EXPECT_EQ(Platform::KeysWaiting(), 15u);
    std::vector<std::uint8_t> codes;
    while (Crt::KeyPressed()) {
        codes.push_back(Crt::ReadKey());
    }
    ASSERT_EQ(codes.size(), 16u);
    EXPECT_EQ(codes[13], 'k');
    EXPECT_EQ(codes[14], 0);
    EXPECT_EQ(codes[15], Crt::Key::Down);
}

TEST_F(Keyboard, AHeldKeysRepeatsEnterOnlyAnEmptyBufferAndGoWithTheRelease)
{
    // Repeats while the program is busy: only the first enters, the rest find it waiting.
    Platform::PushExtendedKey(Crt::Key::Right);
    Platform::PushExtendedKey(Crt::Key::Right, true);
    EXPECT_EQ(Platform::KeysWaiting(), 1u);
    EXPECT_EQ(Crt::ReadKey(), 0);
    EXPECT_EQ(Crt::ReadKey(), Crt::Key::Right);
    Platform::PushExtendedKey(Crt::Key::Right, true);
    Platform::PushExtendedKey(Crt::Key::Right, true);
    EXPECT_EQ(Platform::KeysWaiting(), 1u);
    // A key typed after the repeat stays when the held key is let go; the repeat goes.
    Platform::PushKey('a');
    Platform::DropRepeatedKey();
    EXPECT_EQ(Platform::KeysWaiting(), 1u);
    EXPECT_EQ(Crt::ReadKey(), 'a');
    // A repeat the program has begun to read is left whole.
    Platform::PushExtendedKey(Crt::Key::Left, true);
    EXPECT_EQ(Crt::ReadKey(), 0);
    Platform::DropRepeatedKey();
    EXPECT_EQ(Crt::ReadKey(), Crt::Key::Left);
    // Typed characters repeat the same way.
    Platform::PushKey('z', true);
    Platform::PushKey('z', true);
    EXPECT_EQ(Platform::KeysWaiting(), 1u);
    Platform::DropRepeatedKey();
    EXPECT_FALSE(Crt::KeyPressed());
}

// Hands out one key when the clock reaches a set time, and counts how often it was waited on.
class LateKeyHost final : public Posix::PosixHost {
public:
    std::int64_t now = 0;
    std::int64_t keyAt = 0;
    std::uint8_t key = 0;
    int waits = 0;
    std::vector<std::int64_t> sleeps;

    std::int64_t NowMicros() override { return now; }
    void PumpInput() override
    {
        if (key != 0 && now >= keyAt) {
            Platform::PushKey(key);
            key = 0;
        }
    }
    void WaitForInput(std::int64_t maxMicros) override
    {
        ++waits;
        sleeps.push_back(maxMicros);
        const std::int64_t until = maxMicros == Forever ? Forever : now + maxMicros;
        now = key != 0 ? std::max(now, std::min(until, keyAt)) : (until == Forever ? now : until);
    }
    void ScreenChanged(const Platform::Screen&) override {}
    [[noreturn]] void Terminate(int status) override { throw PlatformTest::Ended{status}; }
};

TEST_F(Keyboard, ReadKeySleepsUntilAKeyArrives)
{
    LateKeyHost late;
    late.keyAt = 3000000;
    late.key = 'q';
    Platform::InstallHost(&late);
    EXPECT_EQ(Crt::ReadKey(), 'q');
    EXPECT_GE(late.now, 3000000);
    EXPECT_LE(late.waits, 100);  // asleep between polls, not spinning
    Platform::InstallHost(&host);
}

TEST_F(Keyboard, IdlePollingSleepsUntilTheNextDeadlineOrElseUntilInput)
{
    LateKeyHost idle;
    idle.now = 1000000;
    Platform::InstallHost(&idle);
    auto pollUntilASleep = [&idle] {
        const std::size_t before = idle.sleeps.size();
        for (int i = 0; i < 10000 && idle.sleeps.size() == before; ++i) {
            Crt::KeyPressed();
        }
        return idle.sleeps.size() > before ? idle.sleeps.back() : -1;
    };
    // The earliest of the deadlines asked for ends the sleep.
    Platform::WakeAt(1900000);
    Platform::WakeAfter(300000);
    EXPECT_EQ(pollUntilASleep(), 300000);
    EXPECT_EQ(idle.now, 1300000);
    // Reached, it is forgotten: without a new one only input ends the sleep.
    EXPECT_EQ(pollUntilASleep(), Platform::Host::Forever);
    // A deadline reached while the loop was busy ends the next sleep before it begins.
    Platform::WakeAt(1200000);
    EXPECT_EQ(pollUntilASleep(), Platform::Host::Forever);
    // Input counts as activity: the polls that follow it do not sleep at once.
    const std::size_t sleeps = idle.sleeps.size();
    Platform::PushKey('a');
    Crt::ReadKey();
    for (int i = 0; i < 100; ++i) {
        Crt::KeyPressed();
    }
    EXPECT_EQ(idle.sleeps.size(), sleeps);
    Platform::InstallHost(&host);
}

TEST_F(Keyboard, ReadLnEchoesAndEditsUntilEnter)
{
    Crt::GotoXY(1, 2);
    for (const std::uint8_t code : {'a', 'b', '\b', 'c', '\x84'}) {
        Platform::PushKey(code);
    }
    Platform::PushExtendedKey(Crt::Key::Left);  // extended keys do not edit the line
    Platform::PushKey(Crt::Key::Enter);
    EXPECT_EQ(Crt::ReadLn(), "ac\x84");
    EXPECT_EQ(Platform::TheMachine().screen.cells[80].character, 'a');
    EXPECT_EQ(Platform::TheMachine().screen.cells[81].character, 'c');
    EXPECT_EQ(Platform::TheMachine().screen.cells[82].character, 0x84);
    EXPECT_EQ(Platform::TheMachine().screen.cells[83].character, ' ');  // the erased 'b'
    EXPECT_EQ(Crt::WhereX(), 1);
    EXPECT_EQ(Crt::WhereY(), 3);

    for (const std::uint8_t code : {'x', 'y', 'z', '\b', '\b', '\b', '\b', 'w', '\r'}) {
        Platform::PushKey(code);
    }
    EXPECT_EQ(Crt::ReadLn(2), "w");  // z beyond the capacity, one Backspace too many
}

TEST_F(Keyboard, CtrlCEndsTheProgramOnlyWhileTheBreakCheckIsOn)
{
    Platform::PushKey(Crt::Key::CtrlC);
    Crt::SetCheckBreak(false);
    EXPECT_EQ(Crt::ReadKey(), 3);

    static int handlerRuns = 0;
    handlerRuns = 0;
    Platform::SetExitHandler([] { ++handlerRuns; });
    Crt::SetCheckBreak(true);
    Platform::PushKey(Crt::Key::CtrlC);
    try {
        Crt::ReadKey();
        ADD_FAILURE() << "Ctrl+C was delivered as a key";
    } catch (const PlatformTest::Ended& ended) {
        EXPECT_EQ(ended.status, 0);
    }
    EXPECT_EQ(handlerRuns, 1);  // through the exit chain
}

}  // namespace
