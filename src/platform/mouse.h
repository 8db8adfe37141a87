// SPDX-License-Identifier: GPL-2.0-or-later
// The mouse driver (interrupt 33h): reset, show/hide with its counter, position and buttons.
#pragma once

#include <cstdint>

namespace Mouse {

/// Function 0: pointer hidden (counter -1), centred; returns whether a driver is present.
bool Reset();
/// Function 1: the counter rises towards 0; the pointer shows when it reaches 0.
void Show();
/// Function 2: the counter falls; two hides need two shows.
void Hide();
/// Function 3: position in screen pixels (CX, DX) and the button bits (BX).
void GetPosition(int& x, int& y, std::uint16_t& buttons);
/// Function 24h: driver version, type (1 bus, 2 serial, 3 InPort, 4 PS/2, 5 HP), interrupt line.
void GetInfo(std::uint8_t& major, std::uint8_t& minor, std::uint8_t& type, std::uint8_t& irq);
bool PointerVisible();

}  // namespace Mouse
