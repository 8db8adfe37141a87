// The program's entry.
#include "shell/program.h"

#include "platform/crt.h"
#include "platform/exit_chain.h"
#include "platform/graph.h"

int RunProgram()
{
    Crt::TextBackground(0);
    Crt::TextColor(3);
    Crt::ClrScr();
    Crt::WriteLn("QX-ATOMIK 4.0 Professional");
    int driver = Graph::RegisterBGIdriver(Graph::EgaVgaDriver());
    int mode = Graph::VgaHi;
    Graph::InitGraph(driver, mode, "");
    Graph::SetColor(15);
    Graph::Rectangle(10, 10, 629, 469);
    Graph::SetFillStyle(Graph::SolidFill, 1);
    Graph::Bar(20, 20, 200, 120);
    Graph::SetColor(14);
    Graph::Line(20, 140, 200, 240);
    Graph::SetColor(4);
    Graph::Circle(320, 240, 60);
    Graph::SetFillStyle(Graph::SolidFill, 3);
    Graph::FloodFill(320, 240, 4);
    Graph::SetColor(15);
    Graph::OutTextXY(250, 320, "QX-ATOMIK Testbild");
    Crt::ReadKey();
    Graph::RestoreCrtMode();
    Platform::ExitProgram(0);
}
