// SPDX-License-Identifier: GPL-2.0-or-later
// Screenshots of the headless runner as PNG files, through libpng.
#include "platform/headless/png_file.h"

#include <png.h>

#include <array>
#include <cstdio>
#include <vector>

namespace Headless {

namespace {

// libpng reports errors through longjmp, so everything that needs cleaning up lives outside
// the function that calls setjmp.
struct PngWriter {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;

    ~PngWriter()
    {
        png_destroy_write_struct(&png, &info);
        if (file != nullptr) {
            std::fclose(file);
        }
    }
};

bool Encode(PngWriter& writer, const Platform::IndexedImage& image, std::vector<png_bytep>& rows)
{
    if (setjmp(png_jmpbuf(writer.png))) {
        return false;
    }
    png_init_io(writer.png, writer.file);
    png_set_IHDR(writer.png, writer.info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 4,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::array<png_color, Platform::Palette.size()> colours{};
    for (std::size_t index = 0; index < colours.size(); ++index) {
        const std::uint32_t rgb = Platform::Palette[index];
        colours[index] = {static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8), static_cast<png_byte>(rgb)};
    }
    png_set_PLTE(writer.png, writer.info, colours.data(), static_cast<int>(colours.size()));
    png_write_info(writer.png, writer.info);
    // One colour number a byte in the image; libpng packs two pixels a byte.
    png_set_packing(writer.png);
    png_write_image(writer.png, rows.data());
    png_write_end(writer.png, nullptr);
    return true;
}

}  // namespace

bool WritePng(const Platform::IndexedImage& image, const std::string& path)
{
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        // libpng only reads the rows; its interface takes them as non-const.
        rows[static_cast<std::size_t>(y)] =
            const_cast<png_bytep>(image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width));
    }
    bool written = false;
    {
        PngWriter writer;
        writer.file = std::fopen(path.c_str(), "wb");
        if (writer.file == nullptr) {
            return false;
        }
        writer.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        writer.info = writer.png != nullptr ? png_create_info_struct(writer.png) : nullptr;
        written = writer.info != nullptr && Encode(writer, image, rows);
        std::FILE* file = writer.file;
        writer.file = nullptr;
        written = std::fclose(file) == 0 && written;
    }
    if (!written) {
        std::remove(path.c_str());
    }
    return written;
}

}  // namespace Headless
