// SPDX-License-Identifier: GPL-2.0-or-later
// Element data test fixtures.
#include "elements/element_fixture.h"

#include <cstring>
#include <memory>

#include "elements/element_card.h"
#include "platform/dos.h"
#include "platform/exit_chain.h"
#include "platform/graph.h"
#include "platform/headless/stepped_host.h"
#include "ui/input.h"

namespace {

// Builds predictable element records and runs a dialog body as a program on the stepped host. Open
// keeps the body in this variable because the host is started with DialogProgram, a plain function
// without arguments that fetches the body from here. The body must therefore be set before Start,
// and TearDown empties it only after the base class teardown. TestRecords calls TestRecord for
// each number, and FileBytes or SetTable turns such records into file content or table entries.
std::function<void()> programBody;

int DialogProgram()
{
    int driver = Graph::RegisterBGIdriver(Graph::EgaVgaDriver());
    int mode = Graph::VgaHi;
    Graph::InitGraph(driver, mode, "");
    Graph::SetFillStyle(Graph::SolidFill, 1);
    Graph::Bar(0, 0, 639, 479);
    Graph::SetFillStyle(Graph::SolidFill, 7);
    Graph::Bar(110, 466, 630, 476);
    ResetMouse();
    ShowMouse();
    programBody();
    Platform::ExitProgram(0);
}

template <std::size_t N>
void Put(LenString<N>& field, const std::string& text)
{
    field.Assign(text);
}

}  // namespace

ElementRecord TestRecord(int z)
{
    ElementRecord record{};
    Put(record.Name, "Name" + std::to_string(z));
    // Dividing by 26 keeps the pair unique for each z: 29 gives 'B' (29 / 26 = 1) and 'd' (29 % 26
    // = 3).
    Put(record.Symbol, std::string{static_cast<char>('A' + z / 26), static_cast<char>('a' + z % 26)});
    record.AtomicNumber = static_cast<std::uint8_t>(z);
    for (int i = 0; i < ElementTextFields; ++i) {
        TextField(record, i).Assign("F" + std::to_string(i + 4) + "-" + std::to_string(z));
    }
    record.AtomicMass.Assign(std::to_string(z) + ",5");
    record.StateOfMatter.Assign("fest");
    // Eighteen cells to a row: z = 20 falls in column 1 of row 1, giving CellX 139 and CellY 62.
    record.CellX = static_cast<std::int16_t>(110 + 29 * ((z - 1) % 18));
    record.CellY = static_cast<std::int16_t>(22 + 40 * ((z - 1) / 18));
    return record;
}

std::vector<ElementRecord> TestRecords()
{
    std::vector<ElementRecord> records;
    for (int z = 1; z <= ElementCount; ++z) {
        records.push_back(TestRecord(z));
    }
    return records;
}

std::string FileBytes(const std::vector<ElementRecord>& records)
{
    std::string bytes(records.size() * sizeof(ElementRecord), '\0');
    if (!records.empty()) {
        std::memcpy(bytes.data(), records.data(), bytes.size());
    }
    return bytes;
}

void SetTable(const std::vector<ElementRecord>& records)
{
    for (int i = 1; i <= ElementCount; ++i) {
        // Entry 0 is left alone, since records count from 0 and entries from 1. Too few records
        // make at() throw; surplus ones are ignored.
        ElementTable()[static_cast<std::size_t>(i)] = records.at(static_cast<std::size_t>(i - 1));
    }
}

void ElementDialog::TearDown()
{
    Scenario::TearDown();
    programBody = nullptr;
}

void ElementDialog::Open(std::function<void()> body)
{
    programBody = std::move(body);
    host_ = std::make_unique<Headless::SteppedHost>();
    host_->Start(DialogProgram);
    host_->Run(50);
}

bool ElementDialog::AnyPixel(int x1, int y1, int x2, int y2, int colour) const
{
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            if (Pixel(x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}
