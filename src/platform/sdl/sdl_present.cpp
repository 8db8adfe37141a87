// SPDX-License-Identifier: GPL-2.0-or-later
// The picture: the emulated screen integer-scaled into the window surface, presented only when
// it changed, at most once a display frame, and then only the window lines whose picture changed.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/screen_image.h"
#include "platform/sdl/sdl_host.h"

namespace SdlHost {

namespace {

constexpr std::uint64_t FrameMicros = 16667;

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

// The lines of the picture that changed since the last frame (1) or not (0), one per source
// line, and the window rows written, as runs for the window.
struct FrameWork {
    std::vector<std::uint8_t> changed;
    std::vector<int> sourceColumn;
    std::vector<SDL_Rect> runs;
};

FrameWork& Work()
{
    // By design: kept between frames so that a frame allocates nothing.
    static FrameWork work;
    return work;
}

// The 16 colours and black in the surface's pixel format.
SdlHost::Colours MapColours(const SDL_PixelFormat& format)
{
    SdlHost::Colours colours;
    for (std::size_t i = 0; i < colours.mapped.size(); ++i) {
        const std::uint32_t rgb = Platform::Palette[i];
        colours.mapped[i] = SDL_MapRGB(&format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb));
    }
    colours.black = SDL_MapRGB(&format, 0, 0, 0);
    return colours;
}

std::uint32_t* RowOf(SDL_Surface& surface, int y)
{
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface.pixels) + static_cast<std::ptrdiff_t>(y) * surface.pitch);
}

void AddRun(std::vector<SDL_Rect>& runs, int y, int width)
{
    if (!runs.empty() && runs.back().y + runs.back().h == y) {
        ++runs.back().h;
    } else {
        runs.push_back(SDL_Rect{0, y, width, 1});
    }
}

}  // namespace

std::int64_t SdlHost::FrameDeadlineMicros() const
{
    if (!dirty_) {
        return Forever;
    }
    // A change waits for its frame: wake up in time to show it.
    const std::uint64_t since = MicrosSince(lastPresent_);
    return since >= FrameMicros ? 0 : static_cast<std::int64_t>(FrameMicros - since);
}

void SdlHost::ShowPointerAsWanted()
{
    const bool pointerWanted = Platform::TheMachine().screen.pointerVisible;
    if (pointerWanted != pointerShown_) {
        SDL_ShowCursor(pointerWanted ? SDL_ENABLE : SDL_DISABLE);
        pointerShown_ = pointerWanted;
    }
}

void SdlHost::PresentIfDue()
{
    ShowPointerAsWanted();
    if (!dirty_ || MicrosSince(lastPresent_) < FrameMicros) {
        return;
    }
    lastPresent_ = SDL_GetPerformanceCounter();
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
    UpdateLayout(surface->w, surface->h);
    if (surface->format->BytesPerPixel != 4) {
        return;
    }
    const int sourceHeight = Platform::RenderedHeight(screen);
    const bool whole = NeedsWholeWindow(*surface, sourceHeight);
    shown_ = ShownPicture{surface, surface->w, surface->h, sourceHeight, destX_, destY_, destWidth_, destHeight_, false,
                          shown_.rowHashes};
    FindChangedRows(screen, sourceHeight, whole);
    WriteRows(*surface, screen, sourceHeight, whole);
    auto& runs = Work().runs;
    if (whole) {
        SDL_UpdateWindowSurface(window_);
    } else if (!runs.empty()) {
        SDL_UpdateWindowSurfaceRects(window_, runs.data(), static_cast<int>(runs.size()));
    }
    probe_.Present(screen);
}

bool SdlHost::NeedsWholeWindow(const SDL_Surface& surface, int sourceHeight) const
{
    // After the window changed size or was uncovered, or when the picture's layout changed.
    const ShownPicture& last = shown_;
    return last.whole || last.surface != &surface || last.width != surface.w || last.height != surface.h ||
           last.sourceHeight != sourceHeight || last.destX != destX_ || last.destY != destY_ ||
           last.destWidth != destWidth_ || last.destHeight != destHeight_;
}

void SdlHost::FindChangedRows(const Platform::Screen& screen, int sourceHeight, bool whole)
{
    // Each line of the picture rendered once; a line whose hash is unchanged is left as shown.
    auto& changed = Work().changed;
    changed.assign(static_cast<std::size_t>(sourceHeight), whole ? 1 : 0);
    std::array<std::uint8_t, Platform::Screen::Width> source{};
    for (int y = 0; y < sourceHeight; ++y) {
        Platform::RenderScreenRow(screen, y, source.data());
        const std::uint64_t hash = RowHash(source.data());
        auto& shownHash = shown_.rowHashes[static_cast<std::size_t>(y)];
        if (hash != shownHash) {
            shownHash = hash;
            changed[static_cast<std::size_t>(y)] = 1;
        }
    }
}

void SdlHost::WriteRows(SDL_Surface& surface, const Platform::Screen& screen, int sourceHeight, bool whole)
{
    // Nearest neighbour into the surface, line by line: each surface row and column picks its
    // source pixel; a row that shows the same source line as the row above is a copy of it.
    auto& [changed, sourceColumn, runs] = Work();
    runs.clear();
    SDL_LockSurface(&surface);
    const Colours colours = MapColours(*surface.format);
    sourceColumn.resize(static_cast<std::size_t>(destWidth_));
    for (int x = 0; x < destWidth_; ++x) {
        sourceColumn[static_cast<std::size_t>(x)] = x * Platform::Screen::Width / destWidth_;
    }
    std::array<std::uint8_t, Platform::Screen::Width> source{};
    int sourceShown = -1;
    int rowWritten = -1;  // the surface row last written with a line of the picture
    for (int y = 0; y < surface.h; ++y) {
        const int inside = y - destY_;
        const bool border = inside < 0 || inside >= destHeight_;
        const int sourceY = border ? -1 : inside * sourceHeight / destHeight_;
        if (!whole && (border || changed[static_cast<std::size_t>(sourceY)] == 0)) {
            continue;
        }
        AddRun(runs, y, surface.w);
        std::uint32_t* row = RowOf(surface, y);
        if (border) {
            std::fill(row, row + surface.w, colours.black);
            continue;
        }
        if (sourceY == sourceShown && rowWritten == y - 1) {
            std::memcpy(row, RowOf(surface, y - 1), static_cast<std::size_t>(surface.w) * sizeof(std::uint32_t));
        } else {
            if (sourceY != sourceShown) {
                Platform::RenderScreenRow(screen, sourceY, source.data());
                sourceShown = sourceY;
            }
            WritePictureRow(row, surface.w, source.data(), colours);
        }
        rowWritten = y;
    }
    SDL_UnlockSurface(&surface);
}

void SdlHost::WritePictureRow(std::uint32_t* row, int width, const std::uint8_t* source, const Colours& colours) const
{
    const auto& sourceColumn = Work().sourceColumn;
    std::fill(row, row + destX_, colours.black);
    for (int x = 0; x < destWidth_; ++x) {
        row[destX_ + x] = colours.mapped[source[static_cast<std::size_t>(sourceColumn[static_cast<std::size_t>(x)])]];
    }
    std::fill(row + destX_ + destWidth_, row + width, colours.black);
}

}  // namespace SdlHost
