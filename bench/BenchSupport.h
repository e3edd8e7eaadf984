// What the benchmarks share: the mean time of a piece of work.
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
