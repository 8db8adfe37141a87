// SPDX-License-Identifier: GPL-2.0-or-later
// Drawing at volume: the whole main screen, and the saved area of the Bohr model's dialog put
// away and back.
#include <benchmark/benchmark.h>

#include "platform/graph.h"
#include "platform/session.h"
#include "shell/main_loop.h"
#include "ui/dialog.h"

namespace {

void StartGraphics()
{
    Platform::NewSession();
    int driver = Graph::RegisterBGIdriver(Graph::EgaVgaDriver());
    int mode = Graph::VgaHi;
    Graph::InitGraph(driver, mode, "");
}

void DrawWholeMainScreen(benchmark::State& state)
{
    StartGraphics();
    for (auto _ : state) {
        DrawMainScreen();
        benchmark::DoNotOptimize(Graph::GetPixel(320, 240));
    }
}
BENCHMARK(DrawWholeMainScreen)->Unit(benchmark::kMicrosecond);

// The Bohr model's area, (221,110)-(521,418): 301 x 309 pixels, 46,972 bytes saved.
void SaveAndRestoreBohrArea(benchmark::State& state)
{
    StartGraphics();
    DrawMainScreen();
    for (auto _ : state) {
        SaveScreenRect(221, 110, 521, 418);
        RestoreScreenRect(221, 110);
        benchmark::DoNotOptimize(Graph::GetPixel(221, 110));
    }
}
BENCHMARK(SaveAndRestoreBohrArea)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
