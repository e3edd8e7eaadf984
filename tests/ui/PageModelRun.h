// The real page and its reference model driven through the same sequence
// of steps: host notices and messages, driver and monitor changes, shows and
// hides, presses, enables and counter notices. After each step what can be
// seen of the page (its visible controls, its painted status and router
// lines, its switch pictures, link texts and counts) must equal the model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PageModel.h"

namespace pagemodel {

enum class Op {
    kShow,
    kHide,
    kShowParent,
    kHideParent,
    kMinimiseFloating,
    kRestoreFloating,
    kNotice,          // a code, b value
    kQuery,           // 4025; a: 1 the agreed caller tag
    kSetDriver,       // 4034; a: the tag, b: on
    kGetDriver,       // 4035; a: the tag
    kDriverFile,      // the stand-in driver: a state, b drvInstall, c setResult
    kTables,          // the monitor's tables: a binding rows, b guarded rows
    kSetting,         // the monitor's setting a (kSettingKeys) becomes b
    kMonitorApplies,  // a: 1 the monitor applies setting commands, 0 refuses them
    kPress,           // control a; b: 1 answer its question with the first button
    kEnable,          // button 1075, the worker's wait running out at once
    kEnableCancel,    // button 1075, then "取消" after the host did a (DuringEnable)
    kCounters,        // counter notice with a, b, c, d
    kClearLog,        // link 1080, the log cleared in its dialog when it has records
};

struct Step {
    Op op;
    int64_t a = 0, b = 0, c = 0, d = 0;
};

// A step as C++ text, to be kept in a table of sequences.
std::string Describe(const Step& step);

// The platform and the world of one run, from its seed.
struct RunSetup {
    int needUpdate = 0;
    int monitorConnection = 0;
    Driver driver;
};
RunSetup SetupOfSeed(uint32_t seed);

// The model's environment on this machine for a setup.
Environment EnvironmentOf(const RunSetup& setup);

// Whether the model lets the step happen now (a press needs its control
// visible); a replay skips the others.
bool Feasible(const PageModel& model, const Step& step);

// count steps drawn from seed, each feasible where it is drawn.
std::vector<Step> GenerateSteps(uint32_t seed, const RunSetup& setup, size_t count);

// The page diverged before any step, right after its first show.
constexpr size_t kAtFirstShow = static_cast<size_t>(-1);

struct RunResult {
    bool passed = true;
    size_t failedStep = 0;             // index of the first step that diverged, or kAtFirstShow
    std::vector<std::string> details;  // what diverged
    double seconds = 0;
    size_t stepsRun = 0;
    size_t afterStepInView[9] = {};  // checked steps by the page state they ended in, -1 first
    size_t withRowsLoaded = 0;       // checked steps that ended with view 1's rows loaded
};

// Runs the steps on a fresh page and a fresh model; stops at the first
// divergence.
RunResult RunSequence(const RunSetup& setup, const std::vector<Step>& steps);

// A failing sequence made short: the prefix up to the failing step, then
// single steps dropped while it still fails (within budgetSeconds).
std::vector<Step> Shrink(const RunSetup& setup, const std::vector<Step>& steps,
                         size_t failedStep, double budgetSeconds);

// The report of a failed run: seed, divergence and the shrunk sequence.
std::string FailureReport(uint32_t seed, const RunSetup& setup, const RunResult& result,
                          const std::vector<Step>& shrunk);

}  // namespace pagemodel
