// What the benchmarks share: the mean time of a piece of work, and the page
// module beside the benchmark program, loaded for its resources.
#pragma once

#include <windows.h>

#include <cstdio>

#include "BenchClock.h"

// Runs work once to warm up, then until about `budget` seconds have passed
// (at least minRounds rounds), and returns the mean seconds per round.
template <class Work>
double TimePerRound(Work work, double budget = 0.25, int minRounds = 3)
{
    work();
    int rounds = 0;
    const double start = Now();
    double elapsed = 0;
    do {
        work();
        ++rounds;
        elapsed = Now() - start;
    } while (elapsed < budget || rounds < minRounds);
    return elapsed / rounds;
}

// Norvakarpfw.dll from the benchmark's own folder as a data file; null,
// with a line saying so, when it is not there.
inline HMODULE LoadPageModuleBeside()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    wchar_t* slash = wcsrchr(path, L'\\');
    if (!slash) return nullptr;
    wcscpy(slash + 1, L"Norvakarpfw.dll");
    HMODULE module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) std::printf("Norvakarpfw.dll not found beside the benchmark\n");
    return module;
}
