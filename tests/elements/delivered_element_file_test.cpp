// SPDX-License-Identifier: GPL-2.0-or-later
// The element file delivered with the program, as the build made it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "elements/element_record.h"
#include "ui/number_text.h"

namespace {

struct StandardMass {
    const char* symbol;
    double mass;
};

// Standard atomic weights (Tc: mass number of its longest-lived isotope).
constexpr StandardMass StandardMasses[] = {
    {"H", 1.008}, {"C", 12.011}, {"O", 15.999}, {"Na", 22.990},
    {"Cl", 35.45}, {"Fe", 55.845}, {"U", 238.03}, {"Tc", 98},
};

class DeliveredElementFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::filesystem::path path = std::filesystem::path(QX_BINARY_DIR) / "data" / "DATEN.DAT";
        if (!std::filesystem::exists(path)) {
            GTEST_SKIP() << "DATEN.DAT has not been built";
        }
        std::ifstream in(path, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        records_.resize(bytes_.size() / sizeof(ElementRecord));
        std::memcpy(records_.data(), bytes_.data(), records_.size() * sizeof(ElementRecord));
    }

    std::string bytes_;
    std::vector<ElementRecord> records_;
};

TEST_F(DeliveredElementFile, Holds103RecordsInAtomicNumberOrderWithUniqueSymbols)
{
    EXPECT_EQ(bytes_.size(), 23896u);
    ASSERT_EQ(records_.size(), 103u);
    std::set<std::string> symbols;
    for (std::size_t i = 0; i < records_.size(); ++i) {
        const ElementRecord& record = records_[i];
        SCOPED_TRACE(record.Name.Str());
        EXPECT_EQ(record.AtomicNumber, i + 1);
        EXPECT_TRUE(symbols.insert(record.Symbol.Str()).second) << "symbol twice: " << record.Symbol.Str();
        EXPECT_LE(record.Name.length, 15);
        EXPECT_FALSE(record.Name.View().empty());
        for (int field = 0; field < ElementTextFields; ++field) {
            EXPECT_LE(TextField(record, field).length, 15);
            EXPECT_FALSE(TextField(record, field).View().empty()) << "field " << field + 4 << " is empty";
        }
    }
}

TEST_F(DeliveredElementFile, CellsDoNotOverlapAndStayClearOfButtonsAndStatusLine)
{
    ASSERT_EQ(records_.size(), 103u);
    for (std::size_t a = 0; a < records_.size(); ++a) {
        const ElementRecord& cell = records_[a];
        SCOPED_TRACE(cell.Name.Str());
        EXPECT_GT(cell.CellX, 102);             // right of the menu buttons
        EXPECT_LE(cell.CellX + 29, 639);
        EXPECT_GE(cell.CellY, 0);
        EXPECT_LT(cell.CellY + 40, 466);        // above the name strip and the status line
        // Hit rectangles (x+1, y+1)-(x+29, y+40): cells 40 apart share a frame row, never a hit.
        for (std::size_t b = a + 1; b < records_.size(); ++b) {
            const ElementRecord& other = records_[b];
            const bool apart = cell.CellX + 29 < other.CellX + 1 || other.CellX + 29 < cell.CellX + 1 ||
                               cell.CellY + 40 < other.CellY + 1 || other.CellY + 40 < cell.CellY + 1;
            EXPECT_TRUE(apart) << "overlaps " << other.Name.Str();
        }
    }
}

TEST_F(DeliveredElementFile, EveryMassReadsAsANumberAndTheSampleMatchesTheStandardValues)
{
    ASSERT_EQ(records_.size(), 103u);
    for (const ElementRecord& record : records_) {
        SCOPED_TRACE(record.Name.Str());
        const double mass = TextToReal(record.AtomicMass.View()).Value();
        // A plausible mass: at least the number of protons, below three times it (a text that
        // cannot be read gives 0).
        EXPECT_GE(mass, record.AtomicNumber);
        EXPECT_LT(mass, 3.0 * record.AtomicNumber);
    }
    for (const StandardMass& standard : StandardMasses) {
        SCOPED_TRACE(standard.symbol);
        const ElementRecord* found = nullptr;
        for (const ElementRecord& record : records_) {
            if (record.Symbol.View() == standard.symbol) {
                found = &record;
            }
        }
        ASSERT_NE(found, nullptr);
        const double mass = TextToReal(found->AtomicMass.View()).Value();
        EXPECT_LE(std::fabs(mass - standard.mass), standard.mass * 0.001) << found->AtomicMass.Str();
    }
}

}  // namespace
