// The page against its reference model in a long run: random sequences of
// host, driver, monitor and user steps, a fresh page for each seed, every
// step checked. Prints the steps run, their rate, the views the steps ended
// in and every divergence with its shortened sequence.
//
//   bench_model.exe [steps] [steps per seed]     defaults 100000 and 2000
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "BenchClock.h"
#include "PageModelRun.h"

using namespace pagemodel;

int main(int argc, char** argv)
{
    const long total = argc > 1 ? std::atol(argv[1]) : 100000;
    const long perSeed = argc > 2 ? std::atol(argv[2]) : 2000;
    if (total <= 0 || perSeed <= 0) {
        std::printf("usage: bench_model.exe [steps] [steps per seed]\n");
        return 2;
    }
    size_t steps = 0, seeds = 0, divergences = 0, rowsLoaded = 0;
    size_t inView[9] = {};
    const double start = Now();
    for (uint32_t seed = 1001; static_cast<long>(steps) < total; ++seed) {
        const RunSetup setup = SetupOfSeed(seed);
        const size_t count = static_cast<size_t>(std::min<long>(perSeed, total - static_cast<long>(steps)));
        const std::vector<Step> sequence = GenerateSteps(seed, setup, count);
        const RunResult result = RunSequence(setup, sequence);
        ++seeds;
        const size_t failed = result.failedStep == kAtFirstShow ? 0 : result.failedStep + 1;
        steps += result.passed ? result.stepsRun : failed;
        rowsLoaded += result.withRowsLoaded;
        for (int i = 0; i < 9; ++i) inView[i] += result.afterStepInView[i];
        if (!result.passed) {
            ++divergences;
            const std::vector<Step> shrunk = Shrink(setup, sequence, result.failedStep, 120);
            std::printf("%s\n", FailureReport(seed, setup, result, shrunk).c_str());
            // The rest of that seed's steps are not run; the next seed goes on.
            steps += count - failed;
        }
        std::fflush(stdout);
    }
    const double seconds = Now() - start;
    std::printf("model check: %zu steps in %zu seeds, %.1f s, %.0f steps/s, %zu divergences\n", steps,
                seeds, seconds, steps / seconds, divergences);
    std::printf("  steps ending in view -1..7:");
    for (size_t n : inView) std::printf(" %zu", n);
    std::printf("\n  steps ending with view 1's rows loaded: %zu\n", rowsLoaded);
    return divergences ? 1 : 0;
}
