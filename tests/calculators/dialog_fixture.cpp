// SPDX-License-Identifier: GPL-2.0-or-later
// In-process dialog runs.
#include "dialog_fixture.h"

#include "calculators/unit_converter.h"
#include "calculators/unit_tables.h"
#include "platform/crt.h"
#include "platform/exit_chain.h"
#include "platform/graph.h"
#include "ui/input.h"

int RunDialogProgram(void (*dialog)())
{
    int driver = Graph::RegisterBGIdriver(Graph::EgaVgaDriver());
    int mode = Graph::VgaHi;
    Graph::InitGraph(driver, mode, "");
    // Diagonal stripes of all sixteen colours, so that every pixel a dialog puts back counts.
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            Graph::PutPixel(x, y, (x / 3 + y / 2) % 16);
        }
    }
    ResetMouse();
    ShowMouse();
    while (Crt::ReadKey() != 'u') {
    }
    dialog();
    Platform::ExitProgram(0);
}

void DialogRun::Open(int (*program)())
{
    host_ = std::make_unique<Headless::SteppedHost>();
    host_->Start(program);
    host_->Run(100);
}
