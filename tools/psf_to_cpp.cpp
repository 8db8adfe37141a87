// SPDX-License-Identifier: GPL-2.0-or-later
// Build tool: turns two console fonts (8x8 and 8x16, PSF version 1) into the program's CP437 glyph tables.
//
// The base fonts are laid out in code page 865, which agrees with code page 437 except in three
// positions; those three glyphs are taken from the code page 850 font of the same size.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Font {
    int height = 0;
    std::vector<std::uint8_t> glyphs;  // 256 glyphs of `height` bytes
};

bool ReadPsf1(const char* path, Font& font)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 4 || bytes[0] != 0x36 || bytes[1] != 0x04) {
        std::fprintf(stderr, "%s: not a PSF1 font\n", path);
        return false;
    }
    font.height = bytes[3];
    const std::size_t needed = 4 + 256u * static_cast<std::size_t>(font.height);
    if (bytes.size() < needed) {
        std::fprintf(stderr, "%s: too short\n", path);
        return false;
    }
    font.glyphs.assign(bytes.begin() + 4, bytes.begin() + static_cast<std::ptrdiff_t>(needed));
    return true;
}

// Code page 437 position <- code page 850 position, where code page 865 differs from 437.
constexpr std::array<std::array<int, 2>, 3> Cp437FromCp850 = {{
    {0x9B, 0xBD},  // cent sign
    {0x9D, 0xBE},  // yen sign
    {0xAF, 0xAF},  // right guillemet
}};

void Patch(Font& base, const Font& other)
{
    for (const auto& [to, from] : Cp437FromCp850) {
        for (int row = 0; row < base.height; ++row) {
            base.glyphs[static_cast<std::size_t>(to * base.height + row)] =
                other.glyphs[static_cast<std::size_t>(from * other.height + row)];
        }
    }
}

void Emit(std::FILE* out, const char* name, const Font& font)
{
    std::fprintf(out, "const std::uint8_t %s[256][%d] = {\n", name, font.height);
    for (int code = 0; code < 256; ++code) {
        std::fprintf(out, "    {");
        for (int row = 0; row < font.height; ++row) {
            std::fprintf(out, "0x%02X%s", font.glyphs[static_cast<std::size_t>(code * font.height + row)],
                         row + 1 < font.height ? "," : "");
        }
        std::fprintf(out, "},\n");
    }
    std::fprintf(out, "};\n\n");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s OUT.cpp BASE8x8 PATCH8x8 BASE8x16 PATCH8x16\n", argv[0]);
        return 2;
    }
    Font small, smallPatch, large, largePatch;
    if (!ReadPsf1(argv[2], small) || !ReadPsf1(argv[3], smallPatch) || !ReadPsf1(argv[4], large) ||
        !ReadPsf1(argv[5], largePatch) || small.height != 8 || large.height != 16) {
        return 1;
    }
    Patch(small, smallPatch);
    Patch(large, largePatch);
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "// Generated from the console fonts at build time.\n#include \"platform/fonts.h\"\n\n");
    std::fprintf(out, "namespace Fonts {\n\n");
    Emit(out, "Glyphs8x8", small);
    Emit(out, "Glyphs8x16", large);
    std::fprintf(out, "}  // namespace Fonts\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
