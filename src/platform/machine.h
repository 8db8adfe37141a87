// SPDX-License-Identifier: GPL-2.0-or-later
// The emulated PC's hardware state: video memory, keyboard buffer, mouse hardware, machine profile.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <limits>

#include "platform/session.h"

namespace Platform {

enum class VideoMode { Text, Graphics };

struct TextCell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0x07;  // low nibble foreground, high nibble background
};

/// Everything a monitor would show. The host reads it; only platform/ writes it.
struct Screen {
    static constexpr int Width = 640;
    static constexpr int Height = 480;
    static constexpr int Columns = 80;
    static constexpr int Rows = 25;

    VideoMode mode = VideoMode::Text;
    bool displayOn = true;                          // video refresh; off shows black, keeps memory
    std::array<std::uint8_t, Width * Height> pixels{};  // one colour number 0..15 per pixel
    std::array<TextCell, Columns * Rows> cells{};
    int cursorColumn = 0;                           // 0-based text cursor position
    int cursorRow = 0;
    std::uint16_t cursorShape = 0x0607;             // start/end scan lines; bit 13 set hides it
    bool pointerVisible = false;                    // the mouse driver's pointer is shown
    int pointerX = 320;
    int pointerY = 240;
};

/// What kind of PC the program runs on; the scripted host can play an unfit one.
struct MachineProfile {
    bool vgaBios = true;
    bool atProcessor = true;
};

/// The whole emulated PC, one in each session.
struct Machine {
    Screen screen;
    MachineProfile profile;
    std::deque<std::uint8_t> keyboardBuffer;
    int mouseX = 320;            // where the hardware pointer is, in screen pixels
    int mouseY = 240;
    std::uint16_t mouseButtons = 0;
    int emptyPolls = 0;          // input queries in a row that found nothing new
    std::size_t repeatBytes = 0; // bytes at the front of the buffer an auto-repeat put there
    // The earliest deadline a polling loop asked for (`WakeAt`), in the host's clock.
    std::int64_t deadline = std::numeric_limits<std::int64_t>::max();
};

/// Keys the keyboard buffer holds (an extended key is one key, two bytes), as the PC's did.
constexpr std::size_t KeyboardBufferCapacity = 15;

inline Machine& TheMachine() { return CurrentSession().Get<Machine>(); }

/// Host side: a key code (a character, or 0 then the scan code for an extended key). A full
/// buffer drops the key. A key the keyboard repeats because it is held (`repeat`) enters only
/// an empty buffer, so a held key never runs ahead of the program.
void PushKey(std::uint8_t code, bool repeat = false);
void PushExtendedKey(std::uint8_t scanCode, bool repeat = false);
/// Host side: the held key was released; a repeat of it that the program has not read yet is
/// dropped, so its action stops at once.
void DropRepeatedKey();
/// Keys waiting in the buffer.
std::size_t KeysWaiting();
/// Host side: where the pointer is and which buttons are held (bit 0 left, 1 right, 2 middle).
void SetMouseHardware(int x, int y, std::uint16_t buttons);

/// Called by every read of the keyboard, the mouse and the clock. Brings in new input from the
/// host; when the program has asked many times in a row and found nothing new, it sleeps until
/// the next input or the next deadline (`WakeAt`), so polling loops never spin.
void InputPoll();
/// A polling loop's next deadline, in the host's clock (`Host::NowMicros`): the moment its
/// answer changes without input (the blanker's minute, the end of a pause). Idle sleeps end
/// there at the latest. The earliest deadline counts and one that has passed is forgotten, so
/// a loop asks again on every pass.
void WakeAt(std::int64_t hostMicros);
/// The same, `micros` from now.
void WakeAfter(std::int64_t micros);
/// Sleeps until input or the next deadline (blocking reads; without a deadline, until input).
void WaitForInputOrDeadline();
/// Sleeps until input or `micros` have passed (pauses).
void Sleep(std::int64_t micros);
/// Video memory or the display state changed.
void ScreenChanged();

/// The window's close button was pressed and the program has not answered it yet (see
/// `Host::CloseRequested`); `TakeCloseRequest` answers it.
bool CloseRequested();
bool TakeCloseRequest();

}  // namespace Platform
