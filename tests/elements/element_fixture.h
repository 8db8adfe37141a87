// SPDX-License-Identifier: GPL-2.0-or-later
// Element data tests: element files built in code, and one dialog of the element data running on
// the stepped host over a plain screen.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "elements/element_record.h"
#include "support/scenario.h"
#include "platform/graph.h"

/// Record `z` of the test table: name "Name<z>", symbol of two letters, atomic number z, the
/// thirteen texts "<z>,5" (the mass) and "F<field>-<z>", `StateOfMatter` "fest", a cell
/// somewhere on the main screen's table.
ElementRecord TestRecord(int z);
/// Records 1..103 in order.
std::vector<ElementRecord> TestRecords();
/// The bytes of an element file of these records, back to back.
std::string FileBytes(const std::vector<ElementRecord>& records);
/// The table entries 1..103 set from these records (exactly 103).
void SetTable(const std::vector<ElementRecord>& records);

class ElementDialog : public Scenario {
protected:
    void TearDown() override;

    /// Starts a program that paints a plain screen (blue, with the grey status line), shows the
    /// pointer and runs `body`, ending with exit status 0 when `body` returns. Runs it 50 ms.
    void Open(std::function<void()> body);
    /// The program has ended, that is, the dialog has returned.
    bool Closed() const { return !Running(); }
    /// Some pixel of the rectangle has this colour.
    bool AnyPixel(int x1, int y1, int x2, int y2, int colour) const;
};

/// The colours of the default palette the dialogs use.
namespace Colour {
using Graph::Black;
using Graph::Blue;
using Graph::Cyan;
using Graph::Red;
using Graph::LightGrey;
using Graph::DarkGrey;
using Graph::Yellow;
using Graph::White;
}  // namespace Colour
