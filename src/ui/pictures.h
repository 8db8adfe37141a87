// SPDX-License-Identifier: GPL-2.0-or-later
// The three dialog pictures stored with the program, and the procedures that place them.
#pragma once

#include <cstddef>
#include <cstdint>

extern const std::uint8_t UnitPictureImage[];
extern const std::size_t UnitPictureImageSize;
extern const std::uint8_t CardPictureImage[];
extern const std::size_t CardPictureImageSize;
extern const std::uint8_t YesNoPictureImage[];
extern const std::size_t YesNoPictureImageSize;

/// The unit converter: 352 x 154 at (200,180), its last row painted black.
void PutUnitPicture();
/// The element data card: 335 x 240 at (210,130), its last row painted black.
void PutCardPicture();
/// The yes/no buttons: 90 x 22 at (331,260), the last row black with a grey gap.
void PutYesNoPicture();
