// SPDX-License-Identifier: GPL-2.0-or-later
// The compounds at volume: the molar mass of every delivered formula (the pure computation,
// without drawing), and loading plus saving a compound file of 5000 records.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "compounds/compound_list.h"
#include "compounds/molar_mass.h"
#include "elements/element_record.h"
#include "platform/cp437.h"

namespace {

// Splits each line after the header at its tabs. A file that cannot be opened gives an empty
// result, not an error, and a blank line gives a row without fields, so callers check a row's size
// before indexing it.
std::vector<std::vector<std::string>> ReadTsv(const std::string& name)
{
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(std::string(QX_SOURCE_DIR) + "/data/" + name);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        // Empty fields between tabs are kept, but one after the last tab is not: "a<tab><tab>b"
        // gives three fields, "a<tab>" only one.
        for (std::string field; std::getline(split, field, '\t');) {
            fields.push_back(field);
        }
        rows.push_back(fields);
    }
    return rows;
}

// Symbols, names and atomic mass texts from the element table's readable source.
void LoadElementSource()
{
    ElementTable() = ElementTableType{};
    int k = 0;
    for (const auto& fields : ReadTsv("elements.tsv")) {
        // k goes up before the test, so the first data row fills entry 1 and entry 0 stays blank.
        // The first row with fewer than four fields ends the loading, and the entries from there
        // on stay blank.
        if (++k > ElementCount || fields.size() < 4) {
            break;
        }
        ElementRecord& record = ElementTable()[static_cast<std::size_t>(k)];
        record.Symbol.Assign(Cp437::FromUtf8(fields[1]));
        record.Name.Assign(Cp437::FromUtf8(fields[2]));
        record.AtomicMass.Assign(Cp437::FromUtf8(fields[3]));
    }
}

// The delivered formulas in code page 437, as FORMEL.DAT holds them.
std::vector<std::string> DeliveredFormulas()
{
    std::vector<std::string> formulas;
    for (const auto& fields : ReadTsv("compounds.tsv")) {
        if (fields.size() >= 2) {
            formulas.push_back(Cp437::FromUtf8(fields[1]));
        }
    }
    return formulas;
}

void MolarMassOfTheDeliveredList(benchmark::State& state)
{
    LoadElementSource();
    const std::vector<std::string> formulas = DeliveredFormulas();
    // The index and the masses are built once, ahead of the timed loop, so the figure holds only
    // the computation.
    const SymbolIndex symbols(ElementTable());
    const AtomicMassTable masses = AtomicMasses(ElementTable());
    for (auto _ : state) {
        for (const std::string& formula : formulas) {
            MolarMassResult result = ComputeMolarMass(formula, symbols, masses);
            benchmark::DoNotOptimize(result);
        }
    }
    // One iteration runs the whole list, so the items are iterations times formulas and the rate
    // reads as formulas per second.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(formulas.size()));
}
BENCHMARK(MolarMassOfTheDeliveredList);

// The same with the ten breakdown lines written, as the dialog needs them.
void MolarMassWithLinesOfTheDeliveredList(benchmark::State& state)
{
    LoadElementSource();
    const std::vector<std::string> formulas = DeliveredFormulas();
    const SymbolIndex symbols(ElementTable());
    const AtomicMassTable masses = AtomicMasses(ElementTable());
    MassLinesTable lines;
    for (auto _ : state) {
        for (const std::string& formula : formulas) {
            // The same table is passed for every formula, so no iteration pays for creating one.
            ComposeMassLines(ComputeMolarMass(formula, symbols, masses), ElementTable(), lines);
            benchmark::DoNotOptimize(lines);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(formulas.size()));
}
BENCHMARK(MolarMassWithLinesOfTheDeliveredList);

// Everything `MolarMass` computes per call before it draws: the 103 mass texts, the symbol
// index and the formula.
void MolarMassWithTheTableReadAfresh(benchmark::State& state)
{
    LoadElementSource();
    const std::vector<std::string> formulas = DeliveredFormulas();
    // Each iteration takes one formula, and i carries over so that successive iterations walk the
    // list and wrap at its end. The time per iteration is therefore that of a single call.
    std::size_t i = 0;
    for (auto _ : state) {
        MolarMassResult result =
            ComputeMolarMass(formulas[i++ % formulas.size()], SymbolIndex(ElementTable()), AtomicMasses(ElementTable()));
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(MolarMassWithTheTableReadAfresh);

void LoadAndSave5000Compounds(benchmark::State& state)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    // mkdtemp replaces the X's in place, so from then on this string is the real path, used for
    // entering the folder and for removing it.
    std::string pattern = (std::filesystem::temp_directory_path() / "qx-bench-compounds-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::filesystem::current_path(pattern);
    {
        // The enclosing block closes the stream, so every record is flushed to disk before the
        // first load.
        std::ofstream out(CompoundFileName, std::ios::binary);
        for (std::uint16_t i = 1; i <= MaxCompounds; ++i) {
            CompoundRecord record{};
            record.CompoundNumber = i;
            record.Formula.Assign("C6H12O6");
            record.CompoundName.Assign("Glucose (Traubenzucker)");
            out.write(reinterpret_cast<const char*>(&record), sizeof record);
        }
    }
    for (auto _ : state) {
        // The tests run in order: a save happens only after a load that gave the full count. From
        // the second iteration on, the load reads what the previous save wrote.
        if (!LoadCompounds(CompoundFileName) || CompoundCount() != MaxCompounds || !SaveCompounds()) {
            state.SkipWithError("load or save failed");
            // Leaving by break, not return, still reaches the cleanup below.
            break;
        }
    }
    ClearCompounds();
    // The working directory belongs to the whole process, so it is put back before the folder is
    // deleted.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(pattern);
}
BENCHMARK(LoadAndSave5000Compounds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
