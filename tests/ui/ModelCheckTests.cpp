// The page against its reference model: random sequences of what a host,
// the driver, the monitor and the user do, checked after every step. A
// divergence prints its seed and the shortest sequence that still fails;
// such sequences are kept below and replayed.
#include <gtest/gtest.h>

#include <cstdio>

#include "PageModelRun.h"

using namespace pagemodel;

namespace {

constexpr size_t kStepsPerSeed = 500;
constexpr double kShrinkBudgetSeconds = 45;

void ExpectFollowsTheModel(uint32_t seed, const RunSetup& setup, const std::vector<Step>& steps,
                           bool shrink)
{
    const RunResult result = RunSequence(setup, steps);
    std::printf("seed %u: %zu steps in %.1f s\n", seed, result.stepsRun, result.seconds);
    if (result.passed) return;
    const std::vector<Step> shrunk =
        shrink ? Shrink(setup, steps, result.failedStep, kShrinkBudgetSeconds) : steps;
    ADD_FAILURE() << FailureReport(seed, setup, result, shrunk);
}

class ModelCheck : public testing::TestWithParam<uint32_t> {};

TEST_P(ModelCheck, PageFollowsTheModelForFiveHundredSteps)
{
    const uint32_t seed = GetParam();
    const RunSetup setup = SetupOfSeed(seed);
    ExpectFollowsTheModel(seed, setup, GenerateSteps(seed, setup, kStepsPerSeed), true);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ModelCheck, testing::Range(1u, 21u));

// Sequences that once made the page and the model part, shortened.
struct KeptSequence {
    const char* what;
    uint32_t seed;  // gives the setup
    std::vector<Step> steps;
};

const KeptSequence kKeptSequences[] = {
    // A host that repaints the page more often than the rows' delay (here
    // the check's own captures) held off the loading of view 1 for good.
    {"view 1 is repainted faster than its rows' delay", 1, {}},
};

TEST(ModelCheckKept, KeptSequencesFollowTheModel)
{
    for (const KeptSequence& kept : kKeptSequences) {
        SCOPED_TRACE(kept.what);
        ExpectFollowsTheModel(kept.seed, SetupOfSeed(kept.seed), kept.steps, false);
    }
}

}  // namespace
