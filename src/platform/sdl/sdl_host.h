// SPDX-License-Identifier: GPL-2.0-or-later
// The real host: an SDL2 window that shows the emulated screen and feeds it keys and the mouse.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host.h"

struct SDL_Window;

namespace SdlHost {

class SdlHost final : public Platform::Host {
public:
    SdlHost() = default;
    ~SdlHost() override;

    /// Opens the window; false (with `error` set) when there is no display.
    bool Open(std::string& error);

    std::int64_t NowMicros() override;
    void PumpInput() override;
    void WaitForInput(std::int64_t maxMicros) override;
    void ScreenChanged(const Platform::Screen& screen) override;
    [[noreturn]] void Terminate(int status) override;

private:
    void HandleEvents();
    void PresentIfDue(bool force);
    void Present();
    void ToggleFullscreen();
    bool ToScreen(int windowX, int windowY, int& x, int& y) const;
    void UpdateLayout(int windowWidth, int windowHeight, bool graphics);

    SDL_Window* window_ = nullptr;
    const Platform::Screen* screen_ = nullptr;
    bool dirty_ = true;
    std::uint64_t lastPresent_ = 0;  // SDL performance counter
    std::uint64_t lastPump_ = 0;
    std::int64_t startMicros_ = 0;   // local time of day at start
    std::uint64_t startCounter_ = 0;
    bool pointerShown_ = true;
    // Where the 640x480 picture lies in the window.
    int destX_ = 0, destY_ = 0, destWidth_ = 640, destHeight_ = 480;
};

}  // namespace SdlHost
