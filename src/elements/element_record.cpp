// SPDX-License-Identifier: GPL-2.0-or-later
// The resident element table.
#include "elements/element_record.h"

namespace {

ElementTableType table{};

}  // namespace

LenString<15>& TextField(ElementRecord& record, int index) { return (&record.AtomicMass)[index]; }

const LenString<15>& TextField(const ElementRecord& record, int index) { return (&record.AtomicMass)[index]; }

ElementTableType& ElementTable() { return table; }

void ResetElementTable() { table = ElementTableType{}; }

int FindElement(int atomicNumber)
{
    int found = 0;
    for (int k = 1; k <= ElementCount; ++k) {
        if (table[static_cast<std::size_t>(k)].AtomicNumber == atomicNumber) {
            found = k;
        }
    }
    return found;
}
