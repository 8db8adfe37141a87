// SPDX-License-Identifier: GPL-2.0-or-later
// The mouse driver over the host's pointer.
#include "platform/mouse.h"

#include <algorithm>

#include "platform/machine.h"
#include "platform/session.h"

namespace Mouse {

namespace {

// The driver's show/hide counter: the pointer is shown while it is 0, hidden below.
struct MouseState {
    int counter = -1;
};

MouseState& State() { return Platform::CurrentSession().Get<MouseState>(); }

void Publish()
{
    auto& screen = Platform::TheMachine().screen;
    const bool visible = State().counter >= 0;
    if (screen.pointerVisible != visible) {
        screen.pointerVisible = visible;
        Platform::ScreenChanged();
    }
}

}  // namespace

bool Reset()
{
    auto& machine = Platform::TheMachine();
    State().counter = -1;
    machine.mouseX = 320;
    machine.mouseY = 240;
    Publish();
    return true;
}

void Show()
{
    if (State().counter < 0) {
        ++State().counter;
    }
    Publish();
}

void Hide()
{
    if (State().counter > -32768) {
        --State().counter;
    }
    Publish();
}

void GetPosition(int& x, int& y, std::uint16_t& buttons)
{
    Platform::InputPoll();
    auto& machine = Platform::TheMachine();
    x = std::clamp(machine.mouseX, 0, Platform::Screen::Width - 1);
    y = std::clamp(machine.mouseY, 0, Platform::Screen::Height - 1);
    buttons = machine.mouseButtons;
    machine.screen.pointerX = x;
    machine.screen.pointerY = y;
}

void GetInfo(std::uint8_t& major, std::uint8_t& minor, std::uint8_t& type, std::uint8_t& irq)
{
    major = 8;
    minor = 20;
    type = 4;
    irq = 12;
}

bool PointerVisible() { return State().counter >= 0; }

}  // namespace Mouse
