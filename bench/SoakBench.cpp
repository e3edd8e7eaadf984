// The page module in a long run: 200 page set-ups and take-downs, every
// detail dialog opened and closed 200 times, and two hours of the page's
// timer ticks with scripted attacks. Prints what the process holds before
// and after each part, and how long the part took.
//
//   bench_soak.exe [cycles] [minutes of ticks]     defaults 200 and 120
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "BenchClock.h"
#include "Soak.h"

namespace {

void Part(const char* what, const std::function<void()>& work)
{
    const ProcessFigures before = MeasureProcess();
    const double start = Now();
    work();
    const double seconds = Now() - start;
    const ProcessFigures after = MeasureProcess();
    std::printf("%s (%.1f s)\n  before: %s\n  after:  %s\n", what, seconds, Describe(before).c_str(),
                Describe(after).c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 200;
    const int minutes = argc > 2 ? std::atoi(argv[2]) : 120;
    SoakHost host;
    if (!host.Ready()) {
        std::printf("the page module, the driver stand-in or the monitor could not be set up\n");
        return 1;
    }
    // The first page loads the skin, fonts and themes once for the process.
    host.CyclePages(1);

    char title[128];
    snprintf(title, sizeof title, "InitPage, CreatePage, UnInitPage x %d", cycles);
    Part(title, [&] { host.CyclePages(cycles); });

    host.OpenPage();
    host.CycleDialogs(1);
    int dialogs = 0;
    snprintf(title, sizeof title, "each detail link and the stealth question x %d", cycles);
    std::map<int, int> opened;
    Part(title, [&] { dialogs = host.CycleDialogs(cycles, &opened); });
    std::printf("  dialogs seen open and closed: %d;", dialogs);
    for (const auto& control : opened) std::printf(" control %d: %d", control.first, control.second);
    std::printf("\n");

    host.ClosePage();

    host.RunTicks(60000);
    snprintf(title, sizeof title, "%d simulated minutes of timer ticks and attacks", minutes);
    Part(title, [&] { host.RunTicks(static_cast<uint64_t>(minutes) * 60000); });
    return 0;
}
