// Short runs of the soak program's three parts: page set-ups and
// take-downs, the detail dialogs opened and closed, and simulated minutes
// of timer ticks with attacks. What the process holds must not grow in the
// last of three batches after a warm-up.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <iostream>
#include <map>

#include "ResourceCounts.h"
#include "Soak.h"
#include "res/resource.h"

using namespace uitest;

namespace {

TEST(Soak, PageCyclesLeaveNothingBehind)
{
    SoakHost host;
    ASSERT_TRUE(host.Ready());
    // A batch that stopped at a page that did not come up did less.
    EXPECT_EQ("", LeakAcrossBatches({4, 6}, [&](int cycles) {
        int done = 0;
        while (done < cycles && host.CyclePages(1)) ++done;
        return done;
    }));
}

TEST(Soak, OpeningAndClosingTheDetailDialogsLeavesNothingBehind)
{
    SoakHost host;
    ASSERT_TRUE(host.Ready());
    ASSERT_TRUE(host.OpenPage());
    int seen = 0;
    // A cycle counts when both dialogs that open every time were seen open.
    EXPECT_EQ("", LeakAcrossBatches({3, 6}, [&](int cycles) {
        std::map<int, int> opened;
        seen += host.CycleDialogs(cycles, &opened);
        return std::min(opened[IDC_LNK_WHITELIST], opened[IDC_SW_STEALTH]);
    }));
    std::cout << "dialogs opened and closed: " << seen << "\n";
    EXPECT_GE(seen, 20) << "the whitelist dialog and the stealth question open every time";
    EXPECT_TRUE(IsWindow(host.Page()));
}

TEST(Soak, TimerTicksAndAttacksLeaveNothingBehind)
{
    SoakHost host;
    ASSERT_TRUE(host.Ready());
    const ProcessFigures before = MeasureProcess();
    // Batches of simulated minutes.
    EXPECT_EQ("", LeakAcrossBatches({2, 3}, [&](int minutes) {
        return static_cast<int>(host.RunTicks(static_cast<uint64_t>(minutes) * 60000) / 60000);
    }));
    std::cout << "before: " << Describe(before) << "\nafter:  " << Describe(MeasureProcess()) << "\n";
}

}  // namespace
