// SPDX-License-Identifier: GPL-2.0-or-later
// The unit conversion at volume: typed values read, converted into every unit of their
// category and turned into result texts, for all units of all seven categories.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "calculators/unit_tables.h"
#include "ui/number_text.h"

namespace {

constexpr std::size_t TypedValueCount = 1'000'000;

// The units of the seven categories: 4 + 3 + 5 + 6 + 4 + 4 + 6.
constexpr int UnitCount = 32;
constexpr int UnitCounts[UnitCategoryCount + 1] = {0, 4, 3, 5, 6, 4, 4, 6};

// Texts as a user types them: plain, with fractions, with exponents, negative, zero.
const std::vector<std::string>& TypedTexts()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> result;
        result.reserve(TypedValueCount);
        std::uint32_t seed = 12345;
        for (std::size_t i = 0; i < TypedValueCount; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const std::uint32_t digits = seed >> 8;
            switch (i % 5) {
            case 0: result.push_back(std::to_string(digits % 100000)); break;
            case 1: result.push_back(std::to_string(digits % 1000) + "." + std::to_string(digits % 997)); break;
            case 2: result.push_back(std::to_string(digits % 10) + "." + std::to_string(digits % 89) + "E" + std::to_string(static_cast<int>(digits % 41) - 20)); break;
            case 3: result.push_back("-" + std::to_string(digits % 500)); break;
            default: result.push_back(i % 10 == 4 ? "0" : "  " + std::to_string(digits % 77) + ".5"); break;
            }
        }
        return result;
    }();
    return texts;
}

const std::vector<Real6>& TypedValues()
{
    static const std::vector<Real6> values = [] {
        std::vector<Real6> result;
        result.reserve(TypedValueCount);
        for (const std::string& text : TypedTexts()) {
            int errorPosition = 0;
            result.push_back(ParseReal(text, errorPosition));
        }
        return result;
    }();
    return values;
}

// Runs `perValue(k, j, n, index)` for all 10^6 values, each typed for one unit: the values are
// shared out over the 32 units in table order, so every unit of every category takes its part.
template <typename PerValue>
void OverAllUnits(PerValue perValue)
{
    std::size_t index = 0;
    int unitNumber = 0;
    for (int k = 1; k <= UnitCategoryCount; ++k) {
        const int n = LoadUnitCategory(k);
        for (int j = 1; j <= UnitCounts[k]; ++j, ++unitNumber) {
            const std::size_t end = TypedValueCount * static_cast<std::size_t>(unitNumber + 1) / UnitCount;
            for (; index < end; ++index) {
                perValue(k, j, n, index);
            }
        }
    }
}

// ParseReal, the conversion and RealToText of every unit of the category: the whole way from
// typed text to shown results.
void TypedTextToResultTexts(benchmark::State& state)
{
    const std::vector<std::string>& texts = TypedTexts();
    auto& values = Calculators().FieldValues;
    std::size_t characters = 0;
    for (auto _ : state) {
        OverAllUnits([&](int k, int j, int n, std::size_t index) {
            int errorPosition = 0;
            values[static_cast<std::size_t>(j)] = ParseReal(texts[index], errorPosition);
            ConvertUnitValues(UnitCategoryName(k), j, n);
            for (std::size_t i = 1; i <= static_cast<std::size_t>(n); ++i) {
                characters += ResultText(values[i]).size();
            }
        });
        benchmark::DoNotOptimize(characters);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(TypedValueCount));
}
BENCHMARK(TypedTextToResultTexts)->Unit(benchmark::kMillisecond);

// The conversion alone (one typed value into all n units of its category), from values read
// beforehand. Items are conversions.
void ConversionOnly(benchmark::State& state)
{
    const std::vector<Real6>& typed = TypedValues();
    auto& values = Calculators().FieldValues;
    for (auto _ : state) {
        OverAllUnits([&](int k, int j, int n, std::size_t index) {
            values[static_cast<std::size_t>(j)] = typed[index];
            ConvertUnitValues(UnitCategoryName(k), j, n);
            benchmark::DoNotOptimize(values);
        });
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(TypedValueCount));
}
BENCHMARK(ConversionOnly)->Unit(benchmark::kMillisecond);

// The two text operations alone, for the share they take of the whole way.
void ParseRealOnly(benchmark::State& state)
{
    const std::vector<std::string>& texts = TypedTexts();
    for (auto _ : state) {
        for (const std::string& text : texts) {
            int errorPosition = 0;
            benchmark::DoNotOptimize(ParseReal(text, errorPosition));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(TypedValueCount));
}
BENCHMARK(ParseRealOnly)->Unit(benchmark::kMillisecond);

void RealToTextOnly(benchmark::State& state)
{
    const std::vector<Real6>& typed = TypedValues();
    std::size_t characters = 0;
    for (auto _ : state) {
        for (const Real6 value : typed) {
            characters += ResultText(value).size();
        }
        benchmark::DoNotOptimize(characters);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(TypedValueCount));
}
BENCHMARK(RealToTextOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
