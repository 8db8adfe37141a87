// SPDX-License-Identifier: GPL-2.0-or-later
// One term search over a file, timed, in a process that does nothing else, so that its peak
// memory is the viewer's: qx-bench-find-term FILE TERM.
//
// Prints "seconds", "hit" (the line found), "bytes" (the file's size), and the process's peak
// resident memory before and after the search ("rss_before_kb", "rss_peak_kb").
#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/headless/headless_host.h"
#include "platform/host.h"
#include "viewer/text_viewer.h"

namespace {

long PeakResidentKb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: qx-bench-find-term FILE TERM\n";
        return 2;
    }
    // The scripted host gives the viewer a clock; nothing is typed.
    std::ostringstream answers;
    Headless::HeadlessHost host(answers);
    host.SetEndWhenScriptUsedUp(false);
    Platform::InstallHost(&host);

    const std::string term = argv[2];
    if (!Viewer::OpenViewFile(argv[1])) {
        std::cerr << "qx-bench-find-term: cannot open " << argv[1] << "\n";
        return 1;
    }
    const long before = PeakResidentKb();
    const auto start = std::chrono::steady_clock::now();
    Viewer::FindTerm(0, term);
    const auto end = std::chrono::steady_clock::now();
    const long peak = PeakResidentKb();
    const bool found = Viewer::TheViewer().TermFound;
    const std::int32_t hit = Viewer::TheViewer().HitLine;
    const std::int64_t lines = Viewer::TheViewer().LineCount;
    Viewer::CloseViewFile();

    std::cout << "seconds " << std::chrono::duration<double>(end - start).count() << "\n"
              << "hit " << (found ? hit : 0) << "\n"
              << "bytes " << lines * static_cast<std::int64_t>(Viewer::ViewLineBytes) << "\n"
              << "rss_before_kb " << before << "\n"
              << "rss_peak_kb " << peak << "\n";
    return found ? 0 : 1;
}
