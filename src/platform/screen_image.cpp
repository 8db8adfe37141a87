// SPDX-License-Identifier: GPL-2.0-or-later
// Rendering the emulated screen to RGB, and a small PNG writer for screenshots.
#include "platform/screen_image.h"

#include <algorithm>
#include <cstdio>

#include "platform/fonts.h"

namespace Platform {

const std::array<std::uint32_t, 16> Palette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

void RenderScreen(const Screen& screen, RgbImage& image)
{
    IndexedImage indexed;
    RenderScreen(screen, indexed);
    image.width = indexed.width;
    image.height = indexed.height;
    image.pixels.resize(indexed.pixels.size());
    for (std::size_t i = 0; i < indexed.pixels.size(); ++i) {
        image.pixels[i] = Palette[indexed.pixels[i]];
    }
}

int RenderedHeight(const Screen& screen) { return screen.mode == VideoMode::Graphics ? Screen::Height : Screen::Rows * 16; }

void RenderScreenRow(const Screen& screen, int y, std::uint8_t* row)
{
    if (!screen.displayOn) {
        std::fill(row, row + Screen::Width, std::uint8_t{0});
        return;
    }
    if (screen.mode == VideoMode::Graphics) {
        const std::uint8_t* pixels = &screen.pixels[static_cast<std::size_t>(y * Screen::Width)];
        for (int x = 0; x < Screen::Width; ++x) {
            row[x] = pixels[x] & 0x0F;
        }
        return;
    }
    const bool cursorShown = (screen.cursorShape & 0x2000) == 0 && (screen.cursorShape >> 8) <= (screen.cursorShape & 0x1F);
    const int textRow = y / 16;
    const int line = y % 16;
    for (int column = 0; column < Screen::Columns; ++column) {
        const TextCell& cell = screen.cells[static_cast<std::size_t>(textRow * Screen::Columns + column)];
        const auto ink = static_cast<std::uint8_t>(cell.attribute & 0x0F);
        const auto paper = static_cast<std::uint8_t>((cell.attribute >> 4) & 0x07);
        const bool cursorHere = cursorShown && textRow == screen.cursorRow && column == screen.cursorColumn;
        std::uint8_t bits = Fonts::Glyphs8x16[cell.character][line];
        if (cursorHere && line >= 14) {
            bits = 0xFF;
        }
        std::uint8_t* out = row + column * 8;
        for (int x = 0; x < 8; ++x) {
            out[x] = (bits & (0x80 >> x)) ? ink : paper;
        }
    }
}

void RenderScreen(const Screen& screen, IndexedImage& image)
{
    image.width = Screen::Width;
    image.height = RenderedHeight(screen);
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        RenderScreenRow(screen, y, &image.pixels[static_cast<std::size_t>(y * image.width)]);
    }
}

namespace {

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0xFFFFFFFFu)
{
    static std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    for (std::size_t i = 0; i < size; ++i) {
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    }
    return crc;
}

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data)
{
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBigEndian(out, Crc32(out.data() + start, out.size() - start) ^ 0xFFFFFFFFu);
}

}  // namespace

bool WritePng(const RgbImage& image, const std::string& path)
{
    // Raw scan lines in stored (uncompressed) deflate blocks: small code, exact pixels.
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(image.height) * (1 + 3 * image.width));
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t rgb = image.pixels[static_cast<std::size_t>(y * image.width + x)];
            raw.push_back(static_cast<std::uint8_t>(rgb >> 16));
            raw.push_back(static_cast<std::uint8_t>(rgb >> 8));
            raw.push_back(static_cast<std::uint8_t>(rgb));
        }
    }
    std::vector<std::uint8_t> zlib = {0x78, 0x01};
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    for (std::size_t offset = 0; offset < raw.size() || offset == 0; offset += 65535) {
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - offset);
        const bool last = offset + length >= raw.size();
        zlib.push_back(last ? 1 : 0);
        zlib.push_back(static_cast<std::uint8_t>(length));
        zlib.push_back(static_cast<std::uint8_t>(length >> 8));
        zlib.push_back(static_cast<std::uint8_t>(~length));
        zlib.push_back(static_cast<std::uint8_t>(~length >> 8));
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset),
                    raw.begin() + static_cast<std::ptrdiff_t>(offset + length));
        if (last) {
            break;
        }
    }
    PutBigEndian(zlib, (b << 16) | a);

    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutBigEndian(header, static_cast<std::uint32_t>(image.width));
    PutBigEndian(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", zlib);
    PutChunk(png, "IEND", {});
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace Platform
