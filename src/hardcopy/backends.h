// SPDX-License-Identifier: GPL-2.0-or-later
// The two back-ends behind `HardcopyOps`; `HardcopySelectBackend` puts one of them in the table.
#pragma once

#include <cstdint>

namespace RasterBackend {
void PutPixel(std::int16_t x, std::int16_t y, std::uint16_t colour);
void Line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void LineTo(std::int16_t x, std::int16_t y);
void MoveTo(std::int16_t x, std::int16_t y);
void SetLineStyle(std::uint16_t style, std::uint16_t pattern, std::uint16_t thickness);
void NextBand();
void Close();
}  // namespace RasterBackend

namespace VectorBackend {
void PutPixel(std::int16_t x, std::int16_t y, std::uint16_t colour);
void Line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void LineTo(std::int16_t x, std::int16_t y);
void MoveTo(std::int16_t x, std::int16_t y);
void SetLineStyle(std::uint16_t style, std::uint16_t pattern, std::uint16_t thickness);
void NextBand();
void Close();
}  // namespace VectorBackend

/// v rounded to the nearest integer, halves away from zero; held to the 16-bit range.
long Nearest(double v);
