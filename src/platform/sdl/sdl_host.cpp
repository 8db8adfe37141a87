// SPDX-License-Identifier: GPL-2.0-or-later
// The SDL2 window: integer-scaled, 4:3, presented through the window surface only when the
// screen changed and at most once a display frame.
#include "platform/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/compose_table.h"
#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/screen_image.h"

namespace SdlHost {

namespace {

constexpr std::uint64_t FrameMicros = 16667;

// A press and its release that arrive together (a touchpad tap, a quick click) would pass
// unseen by the program, which looks at the button state when it polls: such a release is held
// back until the press has lasted this long.
constexpr std::uint64_t ShortestPressMicros = 50000;
std::uint16_t heldBackRelease = 0;  // buttons whose release waits
std::uint64_t heldBackSince = 0;    // performance counter at that release

struct KeyMap {
    SDL_Keycode key;
    int code;   // a plain code, or 0 for an extended key
    int scan;
};

constexpr KeyMap ExtendedKeys[] = {
    {SDLK_RETURN, 13, 0},   {SDLK_KP_ENTER, 13, 0}, {SDLK_ESCAPE, 27, 0}, {SDLK_BACKSPACE, 8, 0},
    {SDLK_TAB, 9, 0},       {SDLK_UP, 0, 72},       {SDLK_DOWN, 0, 80},   {SDLK_LEFT, 0, 75},
    {SDLK_RIGHT, 0, 77},    {SDLK_HOME, 0, 71},     {SDLK_END, 0, 79},    {SDLK_PAGEUP, 0, 73},
    {SDLK_PAGEDOWN, 0, 81}, {SDLK_INSERT, 0, 82},   {SDLK_DELETE, 0, 83}, {SDLK_F1, 0, 59},
    {SDLK_F2, 0, 60},       {SDLK_F3, 0, 61},       {SDLK_F4, 0, 62},     {SDLK_F5, 0, 63},
    {SDLK_F6, 0, 64},       {SDLK_F7, 0, 65},       {SDLK_F8, 0, 66},     {SDLK_F9, 0, 67},
    {SDLK_F10, 0, 68},      {SDLK_F11, 0, 133},     {SDLK_F12, 0, 134},
};

std::int64_t LocalMicrosSinceMidnight()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return (static_cast<std::int64_t>(local.tm_hour) * 3600 + local.tm_min * 60 + local.tm_sec) * 1000000;
}

// Latency probe for the benchmarks. Only with QXATOMIK_LATENCY_LOG=path set, it writes one line
// per key or button press ("input NS SDLMS"), per first screen change after a press ("change NS")
// and per presented frame ("present NS G|T 1|0": graphics or text, display on or off), NS being
// CLOCK_MONOTONIC nanoseconds. Unset, nothing is opened and nothing else changes.
struct LatencyProbe {
    std::FILE* log = nullptr;
    bool pressSeen = false;
};

LatencyProbe probe;

long long MonotonicNanos()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void ProbeOpen()
{
    const char* path = std::getenv("QXATOMIK_LATENCY_LOG");
    if (path != nullptr && *path != '\0') {
        probe.log = std::fopen(path, "w");
    }
}

void ProbePress(Uint32 sdlMillis)
{
    if (probe.log != nullptr) {
        std::fprintf(probe.log, "input %lld %u\n", MonotonicNanos(), static_cast<unsigned>(sdlMillis));
        std::fflush(probe.log);
        probe.pressSeen = true;
    }
}

void ProbeChange()
{
    if (probe.log != nullptr && probe.pressSeen) {
        std::fprintf(probe.log, "change %lld\n", MonotonicNanos());
        std::fflush(probe.log);
        probe.pressSeen = false;
    }
}

void ProbePresent(const Platform::Screen& screen)
{
    if (probe.log != nullptr) {
        std::fprintf(probe.log, "present %lld %c %d\n", MonotonicNanos(),
                     screen.mode == Platform::VideoMode::Graphics ? 'G' : 'T', screen.displayOn ? 1 : 0);
        std::fflush(probe.log);
    }
}

// What the window shows, so that a frame rewrites only the lines whose picture changed.
struct ShownPicture {
    const SDL_Surface* surface = nullptr;
    int width = 0;
    int height = 0;
    int sourceHeight = 0;
    int destX = 0;
    int destY = 0;
    int destWidth = 0;
    int destHeight = 0;
    bool whole = true;  // the next frame writes the whole window
    std::array<std::uint64_t, Platform::Screen::Height> rowHashes{};
};

ShownPicture shown;

// A key or a button was pressed in the events just handled. The program is about to answer it,
// so the frame due now waits for that answer instead of showing the old picture first.
bool pressArrived = false;

// A 64-bit hash of one rendered line of 640 colour numbers.
std::uint64_t RowHash(const std::uint8_t* row)
{
    std::uint64_t hash = 0x243F6A8885A308D3ULL;
    for (int i = 0; i < Platform::Screen::Width; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, row + i, sizeof word);
        hash = (hash ^ word) * 0x9E3779B97F4A7C15ULL;
        hash ^= hash >> 29;
    }
    return hash;
}

int ChooseScale()
{
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        return 1;
    }
    const int byWidth = usable.w * 9 / 10 / 640;
    const int byHeight = usable.h * 9 / 10 / 480;
    return std::max(1, std::min(byWidth, byHeight));
}

}  // namespace

SdlHost::~SdlHost()
{
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        SDL_Quit();
    }
}

bool SdlHost::Open(std::string& error)
{
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The window surface is filled by our own scaler: no renderer, so no graphics stack is
    // loaded behind it (a few MiB instead of a hundred).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The input method's compose table holds only what the program can show (half a megabyte
    // less); dead keys and the Compose key type every one of those characters as before.
    ComposeTable::UseShowableTable();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    const int scale = ChooseScale();
    window_ = SDL_CreateWindow("QX-ATOMIK 4.0 Professional", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               640 * scale, 480 * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        error = SDL_GetError();
        SDL_Quit();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 320, 240);
    SDL_StartTextInput();
    ProbeOpen();
    startMicros_ = LocalMicrosSinceMidnight();
    startCounter_ = SDL_GetPerformanceCounter();
    return true;
}

std::int64_t SdlHost::NowMicros()
{
    const std::uint64_t ticks = SDL_GetPerformanceCounter() - startCounter_;
    const std::uint64_t frequency = SDL_GetPerformanceFrequency();
    return startMicros_ + static_cast<std::int64_t>(ticks / frequency * 1000000 + ticks % frequency * 1000000 / frequency);
}

void SdlHost::UpdateLayout(int windowWidth, int windowHeight, bool)
{
    // The picture keeps 4:3 whatever the mode; integer scale where it fits.
    int scale = std::min(windowWidth / 640, windowHeight / 480);
    if (scale >= 1) {
        destWidth_ = 640 * scale;
        destHeight_ = 480 * scale;
    } else {
        destWidth_ = std::min(windowWidth, windowHeight * 4 / 3);
        destHeight_ = destWidth_ * 3 / 4;
    }
    destX_ = (windowWidth - destWidth_) / 2;
    destY_ = (windowHeight - destHeight_) / 2;
}

bool SdlHost::ToScreen(int windowX, int windowY, int& x, int& y) const
{
    int windowWidth = 0, windowHeight = 0, pixelWidth = 0, pixelHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    pixelWidth = surface != nullptr ? surface->w : windowWidth;
    pixelHeight = surface != nullptr ? surface->h : windowHeight;
    // Pointer events come in window coordinates; the picture lies in surface pixels.
    const long px = windowWidth > 0 ? static_cast<long>(windowX) * pixelWidth / windowWidth : windowX;
    const long py = windowHeight > 0 ? static_cast<long>(windowY) * pixelHeight / windowHeight : windowY;
    x = static_cast<int>(std::clamp<long>((px - destX_) * 640 / std::max(destWidth_, 1), 0, 639));
    y = static_cast<int>(std::clamp<long>((py - destY_) * 480 / std::max(destHeight_, 1), 0, 479));
    return true;
}

void SdlHost::ToggleFullscreen()
{
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    dirty_ = true;
    shown.whole = true;
}

void SdlHost::HandleEvents()
{
    auto& machine = Platform::TheMachine();
    const std::uint64_t now = SDL_GetPerformanceCounter();
    if (heldBackRelease != 0 && (now - heldBackSince) * 1000000 / SDL_GetPerformanceFrequency() >= ShortestPressMicros) {
        Platform::SetMouseHardware(machine.mouseX, machine.mouseY, machine.mouseButtons & ~heldBackRelease);
        heldBackRelease = 0;
    }
    std::uint16_t pressedNow = 0;  // buttons pressed in this batch of events
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
        case SDL_QUIT: machine.closeRequested = true; break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                event.window.event == SDL_WINDOWEVENT_RESIZED) {
                dirty_ = true;
                shown.whole = true;
            }
            break;
        case SDL_KEYDOWN: {
            ProbePress(event.key.timestamp);
            pressArrived = true;
            const SDL_Keycode key = event.key.keysym.sym;
            const Uint16 modifiers = event.key.keysym.mod;
            if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0) {
                ToggleFullscreen();
                break;
            }
            if ((modifiers & KMOD_CTRL) != 0 && key >= SDLK_a && key <= SDLK_z) {
                Platform::PushKey(static_cast<std::uint8_t>(key - SDLK_a + 1));
                break;
            }
            for (const auto& extended : ExtendedKeys) {
                if (extended.key == key) {
                    if (extended.code != 0) {
                        Platform::PushKey(static_cast<std::uint8_t>(extended.code));
                    } else {
                        Platform::PushExtendedKey(static_cast<std::uint8_t>(extended.scan));
                    }
                    break;
                }
            }
            break;
        }
        case SDL_TEXTINPUT: {
            // Characters arrive here only; their key-down events above are not turned into
            // codes, so each press gives one code.
            if ((SDL_GetModState() & KMOD_CTRL) != 0) {
                break;
            }
            const std::string cp437 = Cp437::FromUtf8(event.text.text);
            for (const char ch : cp437) {
                if (ch != '\0') {
                    Platform::PushKey(static_cast<std::uint8_t>(ch));
                }
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            int x = 0, y = 0;
            ToScreen(event.motion.x, event.motion.y, x, y);
            Platform::SetMouseHardware(x, y, machine.mouseButtons);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                ProbePress(event.button.timestamp);
                pressArrived = true;
            }
            int x = 0, y = 0;
            ToScreen(event.button.x, event.button.y, x, y);
            const std::uint16_t bit = event.button.button == SDL_BUTTON_LEFT ? 1 : event.button.button == SDL_BUTTON_RIGHT ? 2
                                      : event.button.button == SDL_BUTTON_MIDDLE                                 ? 4
                                                                                                                 : 0;
            std::uint16_t buttons = event.type == SDL_MOUSEBUTTONDOWN ? (machine.mouseButtons | bit)
                                                                      : (machine.mouseButtons & ~bit);
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                pressedNow |= bit;
                heldBackRelease &= static_cast<std::uint16_t>(~bit);
            } else if ((pressedNow & bit) != 0) {
                heldBackRelease |= bit;
                heldBackSince = now;
                buttons |= bit;
            }
            Platform::SetMouseHardware(x, y, buttons);
            break;
        }
        default: break;
        }
    }
}

void SdlHost::PumpInput()
{
    // The program asks many times a pass; the event queue is looked at once a millisecond.
    const std::uint64_t now = SDL_GetPerformanceCounter();
    if (now - lastPump_ < SDL_GetPerformanceFrequency() / 1000) {
        return;
    }
    lastPump_ = now;
    HandleEvents();
    if (!std::exchange(pressArrived, false)) {
        PresentIfDue(false);
    }
}

void SdlHost::WaitForInput(std::int64_t maxMicros)
{
    PresentIfDue(false);
    std::int64_t wait = maxMicros;
    if (dirty_) {
        // A change waits for its frame: wake up in time to show it.
        const std::uint64_t since = (SDL_GetPerformanceCounter() - lastPresent_) * 1000000 / SDL_GetPerformanceFrequency();
        wait = std::min<std::int64_t>(wait, since >= FrameMicros ? 0 : static_cast<std::int64_t>(FrameMicros - since));
    }
    if (wait > 0) {
        SDL_WaitEventTimeout(nullptr, static_cast<int>((wait + 999) / 1000));
    }
    lastPump_ = SDL_GetPerformanceCounter();
    HandleEvents();
    if (!std::exchange(pressArrived, false)) {
        PresentIfDue(false);
    }
}

void SdlHost::ScreenChanged(const Platform::Screen& screen)
{
    screen_ = &screen;
    dirty_ = true;
    ProbeChange();
}

void SdlHost::PresentIfDue(bool force)
{
    const bool pointerWanted = Platform::TheMachine().screen.pointerVisible;
    if (pointerWanted != pointerShown_) {
        SDL_ShowCursor(pointerWanted ? SDL_ENABLE : SDL_DISABLE);
        pointerShown_ = pointerWanted;
    }
    if (!dirty_ && !force) {
        return;
    }
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const std::uint64_t since = (now - lastPresent_) * 1000000 / SDL_GetPerformanceFrequency();
    if (!force && since < FrameMicros) {
        return;
    }
    lastPresent_ = now;
    dirty_ = false;
    Present();
}

void SdlHost::Present()
{
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) {
        return;
    }
    const Platform::Screen& screen = Platform::TheMachine().screen;
    UpdateLayout(surface->w, surface->h, screen.mode == Platform::VideoMode::Graphics);
    if (surface->format->BytesPerPixel != 4) {
        return;
    }
    const int sourceWidth = Platform::Screen::Width;
    const int sourceHeight = Platform::RenderedHeight(screen);
    // The whole window is written after it changed size or was uncovered, or when the
    //    picture's layout changed; otherwise only the lines whose picture changed.
    ShownPicture& last = shown;
    const bool whole = last.whole || last.surface != surface || last.width != surface->w || last.height != surface->h ||
                       last.sourceHeight != sourceHeight || last.destX != destX_ || last.destY != destY_ ||
                       last.destWidth != destWidth_ || last.destHeight != destHeight_;
    last = ShownPicture{surface, surface->w, surface->h, sourceHeight, destX_, destY_, destWidth_, destHeight_, false, last.rowHashes};
    // Each line of the picture rendered once; a line whose hash is unchanged is left as shown.
    static std::vector<std::uint8_t> changed;
    changed.assign(static_cast<std::size_t>(sourceHeight), whole ? 1 : 0);
    std::array<std::uint8_t, Platform::Screen::Width> source{};
    for (int y = 0; y < sourceHeight; ++y) {
        Platform::RenderScreenRow(screen, y, source.data());
        const std::uint64_t hash = RowHash(source.data());
        if (hash != last.rowHashes[static_cast<std::size_t>(y)]) {
            last.rowHashes[static_cast<std::size_t>(y)] = hash;
            changed[static_cast<std::size_t>(y)] = 1;
        }
    }
    // Nearest neighbour into the surface, line by line: each surface row and column picks
    //    its source pixel; the rows written are handed to the window as runs.
    SDL_LockSurface(surface);
    const SDL_PixelFormat* format = surface->format;
    std::uint32_t mapped[16];
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t rgb = Platform::Palette[static_cast<std::size_t>(i)];
        mapped[i] = SDL_MapRGB(format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb));
    }
    const std::uint32_t black = SDL_MapRGB(format, 0, 0, 0);
    auto* base = static_cast<std::uint8_t*>(surface->pixels);
    static std::vector<int> sourceColumn;
    sourceColumn.resize(static_cast<std::size_t>(destWidth_));
    for (int x = 0; x < destWidth_; ++x) {
        sourceColumn[static_cast<std::size_t>(x)] = x * sourceWidth / destWidth_;
    }
    static std::vector<SDL_Rect> runs;
    runs.clear();
    int sourceShown = -1;
    int rowWritten = -1;  // the surface row last written with a line of the picture
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * surface->pitch);
        const int inside = y - destY_;
        const bool border = inside < 0 || inside >= destHeight_;
        const int sourceY = border ? -1 : inside * sourceHeight / destHeight_;
        if (!whole && (border || changed[static_cast<std::size_t>(sourceY)] == 0)) {
            continue;
        }
        if (!runs.empty() && runs.back().y + runs.back().h == y) {
            ++runs.back().h;
        } else {
            runs.push_back(SDL_Rect{0, y, surface->w, 1});
        }
        if (border) {
            std::fill(row, row + surface->w, black);
            continue;
        }
        if (sourceY == sourceShown && y > 0 && rowWritten == y - 1) {
            // The same source line as the row above (scaled up): a copy of that row.
            std::memcpy(row, base + static_cast<std::ptrdiff_t>(y - 1) * surface->pitch,
                        static_cast<std::size_t>(surface->w) * sizeof(std::uint32_t));
            rowWritten = y;
            continue;
        }
        if (sourceY != sourceShown) {
            Platform::RenderScreenRow(screen, sourceY, source.data());
            sourceShown = sourceY;
        }
        rowWritten = y;
        std::fill(row, row + destX_, black);
        for (int x = 0; x < destWidth_; ++x) {
            row[destX_ + x] = mapped[source[static_cast<std::size_t>(sourceColumn[static_cast<std::size_t>(x)])]];
        }
        std::fill(row + destX_ + destWidth_, row + surface->w, black);
    }
    SDL_UnlockSurface(surface);
    if (whole) {
        SDL_UpdateWindowSurface(window_);
    } else if (!runs.empty()) {
        SDL_UpdateWindowSurfaceRects(window_, runs.data(), static_cast<int>(runs.size()));
    }
    ProbePresent(screen);
}

void SdlHost::Terminate(int status)
{
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_Quit();
    }
    std::exit(status);
}

}  // namespace SdlHost
