// SPDX-License-Identifier: GPL-2.0-or-later
// The resident element table.
#include "elements/element_record.h"

#include "platform/session.h"

namespace {

// Keeps the element table in the current session, with text fields reached by position and records
// by linear scan.
struct ElementRecordState {
    ElementTableType table{};
};

}  // namespace

// Relies on the fields being adjacent and 16 bytes each: index 12 lands at 20 + 12 * 16 = 212,
// `Electronegativity`.
LenString<15>& TextField(ElementRecord& record, int index) { return (&record.AtomicMass)[index]; }

const LenString<15>& TextField(const ElementRecord& record, int index) { return (&record.AtomicMass)[index]; }

ElementTableType& ElementTable() { return Platform::CurrentSession().Get<ElementRecordState>().table; }

int FindElement(int atomicNumber)
{
    const ElementTableType& table = ElementTable();
    int found = 0;
    for (int k = 1; k <= ElementCount; ++k) {
        // No early exit, so a later duplicate overwrites `found`.
        if (table[static_cast<std::size_t>(k)].AtomicNumber == atomicNumber) {
            found = k;
        }
    }
    return found;
}
