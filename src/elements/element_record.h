// SPDX-License-Identifier: GPL-2.0-or-later
// The element record as it lies in the element file and in memory, and the resident table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "ui/len_string.h"

#pragma pack(push, 1)
/// 232 bytes, little-endian, the same layout in memory and in DATEN.DAT.
struct ElementRecord {
    LenString<15> Name;               //   0  "Element"
    LenString<2> Symbol;              //  16  "Symbol"
    std::uint8_t AtomicNumber;        //  19  "Ordnungszahl"
    LenString<15> AtomicMass;         //  20  "Relative Atommasse"
    LenString<15> Occurrence;         //  36  "Vorkommen"
    LenString<15> OxidationNumber;    //  52  "Oxidationszahl"
    LenString<15> MeltingPoint;       //  68  "Schmelzpunkt"
    LenString<15> BoilingPoint;       //  84  "Siedepunkt"
    LenString<15> Density;            // 100  "Dichte"
    LenString<15> StateOfMatter;      // 116  "Aggregatzustand"
    LenString<15> MetalClass;         // 132  "Metall/Nichtmetall"
    LenString<15> IonisationEnergy;   // 148  "1. Ionisierungsenergie"
    LenString<15> IsotopeCount;       // 164  "Isotopenanzahl"
    LenString<15> AtomicRadius;       // 180  "Atomradius"
    LenString<15> CovalentRadius;     // 196  "Kovalenzradius"
    LenString<15> Electronegativity;  // 212  "Elektronegativität"
    std::int16_t CellX;               // 228  top-left pixel of the cell on the main screen
    std::int16_t CellY;               // 230
};
#pragma pack(pop)

static_assert(sizeof(ElementRecord) == 232);
static_assert(offsetof(ElementRecord, AtomicNumber) == 19);
static_assert(offsetof(ElementRecord, AtomicMass) == 20);
static_assert(offsetof(ElementRecord, Electronegativity) == 212);
static_assert(offsetof(ElementRecord, CellX) == 228);

constexpr int ElementCount = 103;
constexpr int ElementTextFields = 13;  // AtomicMass .. Electronegativity, card rows 4 to 16

/// The thirteen consecutive text fields of a record, index 0 (`AtomicMass`) to 12.
LenString<15>& TextField(ElementRecord& record, int index);
const LenString<15>& TextField(const ElementRecord& record, int index);

/// Entries 1..103 of the resident element table (entry 0 is unused).
using ElementTableType = std::array<ElementRecord, ElementCount + 1>;
ElementTableType& ElementTable();

/// The index of the last record whose `AtomicNumber` is `atomicNumber`, or 0 when none matches.
int FindElement(int atomicNumber);
