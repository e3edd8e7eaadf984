// Short runs of the soak program's three parts: page set-ups and
// take-downs, the detail dialogs opened and closed, and simulated minutes
// of timer ticks with attacks. What the process holds must not grow from
// one batch to the next.
#include <gtest/gtest.h>
#include <windows.h>

#include <iostream>

#include "ResourceCounts.h"
#include "Soak.h"

using namespace uitest;

namespace {

TEST(Soak, PageCyclesLeaveNothingBehind)
{
    SoakHost host;
    ASSERT_TRUE(host.Ready());
    ASSERT_TRUE(host.CyclePages(2));
    EXPECT_EQ("", LeakAcrossBatches([&] { EXPECT_TRUE(host.CyclePages(10)); }));
}

TEST(Soak, OpeningAndClosingTheDetailDialogsLeavesNothingBehind)
{
    SoakHost host;
    ASSERT_TRUE(host.Ready());
    ASSERT_TRUE(host.OpenPage());
    host.CycleDialogs(1);
    int seen = 0;
    EXPECT_EQ("", LeakAcrossBatches([&] { seen += host.CycleDialogs(10); }));
    std::cout << "dialogs opened and closed: " << seen << "\n";
    EXPECT_GE(seen, 20) << "the whitelist dialog and the stealth question open every time";
    EXPECT_TRUE(IsWindow(host.Page()));
}

TEST(Soak, TimerTicksAndAttacksLeaveNothingBehind)
{
    SoakHost host;
    ASSERT_TRUE(host.Ready());
    host.RunTicks(60000);
    const ProcessFigures before = MeasureProcess();
    EXPECT_EQ("", LeakAcrossBatches([&] { host.RunTicks(5 * 60000); }));
    std::cout << "before: " << Describe(before) << "\nafter:  " << Describe(MeasureProcess()) << "\n";
}

}  // namespace
