// SPDX-License-Identifier: GPL-2.0-or-later
// The graphics library of the emulated PC: VGA 640x480 in 16 colours, drawn into video memory.
//
// Operations keep their old library names and rules: both corners of a rectangle belong to it,
// text is the 8x8 font, images use the 16-colour planar format. Everything is clipped to the
// screen; nothing ever writes outside video memory. Drawing while in text mode is ignored.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace Graph {

constexpr int Detect = 0;
constexpr int Vga = 9;
constexpr int VgaHi = 2;
constexpr int GrOk = 0;
constexpr int GrNotDetected = -2;
constexpr int GrInvalidDriver = -4;

constexpr int EmptyFill = 0;
constexpr int SolidFill = 1;
constexpr int CopyPut = 0;
constexpr int XorPut = 1;

constexpr int MaxColor = 15;

/// The 16 colours of the default palette (also the colours of the text screen's attributes).
enum Colour : int {
    Black,
    Blue,
    Green,
    Cyan,
    Red,
    Magenta,
    Brown,
    LightGrey,
    DarkGrey,
    LightBlue,
    LightGreen,
    LightCyan,
    LightRed,
    LightMagenta,
    Yellow,
    White,
};

/// The EGA/VGA driver that is linked into the program.
const void* EgaVgaDriver();
/// Registers a driver held in memory; returns its driver number, or a negative error code.
int RegisterBGIdriver(const void* driver);
/// Switches to graphics: driver `Vga` mode `VgaHi` (or `Detect`). Sets `GraphResult`.
void InitGraph(int& driver, int& mode, std::string_view driverPath);
int GraphResult();
int GetGraphMode();
/// Enters graphics mode again after `RestoreCrtMode`: screen cleared, settings at defaults.
void SetGraphMode(int mode);
/// Back to the text mode that was active before graphics started (screen cleared).
void RestoreCrtMode();
void CloseGraph();
bool InGraphicsMode();

void SetColor(int colour);
int GetColor();
void SetFillStyle(int pattern, int colour);

void PutPixel(int x, int y, int colour);
int GetPixel(int x, int y);
void Line(int x1, int y1, int x2, int y2);
void Rectangle(int x1, int y1, int x2, int y2);
void Bar(int x1, int y1, int x2, int y2);
void Circle(int x, int y, int radius);
/// Fills the area around (x, y) with the fill style, up to pixels of colour `border`.
void FloodFill(int x, int y, int border);
/// Text in the current colour; (x, y) is the top-left of the first character cell.
void OutTextXY(int x, int y, std::string_view text);
int TextWidth(std::string_view text);
int TextHeight(std::string_view text);

/// Bytes needed to hold the area: 4 header bytes + height * 4 planes * ceil(width / 8).
std::uint32_t ImageSize(int x1, int y1, int x2, int y2);
/// Copies the area into `image` (at least `ImageSize` bytes; a smaller buffer copies nothing).
void GetImage(int x1, int y1, int x2, int y2, std::span<std::uint8_t> image);
/// Puts an image with its top-left corner at (x, y). Malformed images put nothing.
void PutImage(int x, int y, std::span<const std::uint8_t> image, int operation = CopyPut);

}  // namespace Graph
