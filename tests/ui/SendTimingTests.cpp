// How long the page's sends to the monitor take: each waits out its own
// timeout and no more, the page's own questions give up at once for five
// seconds after a send timed out or while the system counts the monitor
// hung, and what the user changes is tried all the same. Every figure is
// printed; the bounds are wide, so that only a wrong timeout, a missing
// give-up or a give-up where none belongs fails on a loaded machine.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <iostream>
#include <memory>

#include "LoadedPageTest.h"
#include "PageFixture.h"
#include "TestClock.h"
#include "frame/HostLink.h"
#include "protocol/PageMessages.h"
#include "settings/NetworkQueries.h"

using namespace uitest;

namespace {

// A send that waited out a timeout of limitMs took between half of it and
// ten times it; one that gave up at once took less than half a timeout.
bool WaitedOut(double ms, double limitMs)
{
    return ms >= limitMs / 2 && ms <= limitMs * 10;
}
constexpr double kAtOnceMs = kHostSendTimeoutMs / 2;

// How long a window's thread must have handled no message to count as hung.
constexpr DWORD kHungAfterMs = 5000;

double NowMs()
{
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return now.QuadPart * 1000.0 / frequency.QuadPart;
}

double MeasureMs(const std::function<void()>& work)
{
    const double start = NowMs();
    work();
    return NowMs() - start;
}

// A monitor that blocks in the first message it gets, and the system's
// verdict that it is hung, which comes once its thread has taken no
// message for seconds.
bool MakeHung(MonitorThread& monitor)
{
    PostMessageW(monitor.Host(), kMsgHostCommand, kCmdWriteSettings, 0);
    return PumpUntil([&] { return IsHungAppWindow(monitor.Host()) != FALSE; }, kHungAfterMs + 5000);
}

// The connection kind as the page asks it, through the host link.
int ConnectionKind(MonitorHostLink& link)
{
    SystemNetwork network([&link](uintptr_t& reply) { return link.QueryConnection(reply); });
    return GetConnectionKind(network);
}

// The time that a row of the page's own questions to the monitor takes:
// settings requests and connection queries, kPageQueries of each.
constexpr int kPageQueries = 10;
double TimeOfPageQueries(MonitorHostLink& link)
{
    return MeasureMs([&] {
        for (int i = 0; i < kPageQueries; ++i) {
            link.SendHostCommand(kCmdWriteSettings, 0);
            ConnectionKind(link);
        }
    });
}

// Each send to a monitor that never answers waits out its own timeout and
// gives 0. Each goes to a monitor of its own, which no earlier send let down.
TEST(SendTiming, EverySendToAHangingMonitorWaitsOutItsOwnTimeout)
{
    const GuardedAddressRecord row = {{0, 0x11, 0x22, 0x33, 0x44, 0x55}, {}, 0x0101A8C0};
    MonitorHostLink link;
    struct Case {
        const char* what;
        double limitMs;
        std::function<int32_t()> send;
    };
    const Case cases[] = {
        {"command", kHostSendTimeoutMs, [&] { return link.SendHostCommand(kCmdWriteSettings, 0); }},
        {"the user's command", kHostSendTimeoutMs,
         [&] { return link.SendHostCommand(kCmdClearLog, 0, HostSendOrigin::kUser); }},
        {"data block", kHostSendTimeoutMs,
         [&] { return link.SendHostData(kDataAddGuardedAddress, &row, sizeof row); }},
        {"the user's data block", kHostSendTimeoutMs,
         [&] {
             return link.SendHostData(kDataAddGuardedAddress, &row, sizeof row,
                                      HostSendOrigin::kUser);
         }},
        {"connection kind", kConnectionQueryTimeoutMs, [&] { return ConnectionKind(link); }},
    };
    for (const Case& c : cases) {
        MonitorWindow::Options options;
        options.hang = true;
        MonitorThread monitor(options);
        ASSERT_NE(nullptr, monitor.Host());
        int32_t reply = -1;
        const double ms = MeasureMs([&] { reply = c.send(); });
        std::cout << c.what << " to a hanging monitor: " << ms << " ms (timeout " << c.limitMs << ")\n";
        EXPECT_EQ(0, reply) << c.what;
        EXPECT_TRUE(WaitedOut(ms, c.limitMs)) << c.what << ": " << ms << " ms";
    }
}

// After a send to a monitor timed out, the page's own questions give up at
// once until five seconds have passed on the link's clock, so that a stream
// of notices that each ask the monitor something cannot hold the page for
// a second apiece; the user's changes are still tried.
TEST(SendTiming, ThePagesOwnSendsGiveUpForFiveSecondsAfterATimeout)
{
    TestClock clock;
    MonitorHostLink link(clock);
    MonitorWindow::Options options;
    options.hang = true;
    MonitorThread monitor(options);
    ASSERT_NE(nullptr, monitor.Host());
    EXPECT_EQ(0, link.SendHostCommand(kCmdWriteSettings, 0));  // the monitor blocks in this one
    const double userMs =
        MeasureMs([&] { link.SendHostCommand(kCmdStealth, 1, HostSendOrigin::kUser); });
    EXPECT_TRUE(WaitedOut(userMs, kHostSendTimeoutMs)) << "the user's change was not tried: " << userMs;

    // The user's send timed out too, at the same time on the link's clock.
    struct Step {
        DWORD afterMs;  // the clock moved on since the step before
        bool givesUp;
    };
    const Step steps[] = {{0, true}, {kRecentTimeoutMs - 1, true}, {1, false}};
    for (const Step& s : steps) {
        clock.Step(s.afterMs);
        const double ms = s.givesUp ? TimeOfPageQueries(link)
                                    : MeasureMs([&] {
                                          link.SendHostCommand(kCmdWriteSettings, 0);
                                      });
        std::cout << "the page's own questions " << s.afterMs << " ms on: " << ms << " ms\n";
        if (s.givesUp)
            EXPECT_LT(ms, kAtOnceMs) << s.afterMs;
        else
            EXPECT_TRUE(WaitedOut(ms, kHostSendTimeoutMs)) << "not tried again: " << ms << " ms";
    }
    monitor.SetHang(false);
}

TEST(SendTiming, SendsToAMonitorHungForSecondsGiveUpAtOnce)
{
    MonitorWindow::Options options;
    options.hang = true;
    MonitorThread monitor(options);
    ASSERT_NE(nullptr, monitor.Host());
    ASSERT_TRUE(MakeHung(monitor));

    MonitorHostLink link;
    const double ms = TimeOfPageQueries(link);
    std::cout << kPageQueries << " commands and connection queries to a hung monitor: " << ms << " ms\n";
    EXPECT_LT(ms, 2 * kHostSendTimeoutMs);
    monitor.SetHang(false);
}

// The reply of an answer that comes late counts while the send's second
// runs; an answer 999 ms after the monitor got the message comes within a
// millisecond of the limit, where the time the message took to get there
// decides: either outcome is fine, as long as the send ends in time.
TEST(SendTiming, AnAnswerWithinTheSendTimeoutCounts)
{
    constexpr int32_t kEither = -1;
    struct Case {
        DWORD delayMs;
        int32_t reply;
    };
    const Case cases[] = {{500, 1}, {999, kEither}};
    for (const Case& c : cases) {
        MonitorWindow::Options options;
        options.clearLogReply = 1;
        options.replyDelayMs = c.delayMs;
        MonitorThread monitor(options);
        ASSERT_NE(nullptr, monitor.Host());
        MonitorHostLink link;
        int32_t reply = -1;
        const double ms = MeasureMs([&] { reply = link.SendHostCommand(kCmdClearLog, 0); });
        std::cout << "monitor answering after " << c.delayMs << " ms: reply " << reply << " after "
                  << ms << " ms\n";
        if (c.reply == kEither)
            EXPECT_TRUE(reply == 0 || reply == 1) << c.delayMs;
        else
            EXPECT_EQ(c.reply, reply) << c.delayMs;
        EXPECT_LE(ms, kHostSendTimeoutMs * 10) << c.delayMs;
    }
}

// An answer that comes only after the send ran out does not count: the
// monitor is held until the send has returned, and then lets its reply go.
TEST(SendTiming, AnAnswerAfterTheSendTimeoutDoesNotCount)
{
    MonitorWindow::Options options;
    options.clearLogReply = 1;
    options.hang = true;
    MonitorThread monitor(options);
    ASSERT_NE(nullptr, monitor.Host());
    MonitorHostLink link;
    int32_t reply = -1;
    const double ms = MeasureMs([&] { reply = link.SendHostCommand(kCmdClearLog, 0); });
    monitor.SetHang(false);
    std::cout << "monitor answering after the send returned: reply " << reply << " after " << ms
              << " ms\n";
    EXPECT_EQ(0, reply);
    EXPECT_TRUE(WaitedOut(ms, kHostSendTimeoutMs)) << ms << " ms";
}

class SendTimingPage : public LoadedPageTest {};

// A switch sends its command and the settings request: two bounded sends,
// after which the page shows the file as it was and answers at once.
TEST_F(SendTimingPage, ASwitchAgainstAHangingMonitorTakesAtMostTwoTimeouts)
{
    Start();
    ASSERT_TRUE(page().Features().ipConflictOn);
    fixture->Monitor().SetHang(true);
    const double ms = MeasureMs([&] { Press(IDC_SW_IP_CONFLICT); });
    std::cout << "IP conflict switch against a hanging monitor: " << ms << " ms\n";
    EXPECT_TRUE(WaitedOut(ms, 2 * kHostSendTimeoutMs)) << ms << " ms";
    EXPECT_TRUE(page().Features().ipConflictOn) << "the unchanged file says on";
    EXPECT_TRUE(AnswersFromAnotherThread(hwnd()));
    fixture->Monitor().SetHang(false);
}

// Every notice of a changed setting makes the page ask the monitor for the
// settings file; against a monitor that stopped answering, only the first
// of a stream of them waits out its second.
TEST_F(SendTimingPage, AStreamOfNoticesAgainstAHangingMonitorCostsOneTimeoutInAll)
{
    Start();
    fixture->Monitor().SetHang(true);
    constexpr int kNotices = 20;
    const double ms = MeasureMs([&] {
        for (int i = 0; i < kNotices; ++i)
            SendMessageW(hwnd(), kMsgHostCommand, kNoticeOutgoingChanged, 0);
    });
    std::cout << kNotices << " notices against a hanging monitor: " << ms << " ms\n";
    EXPECT_LT(ms, 2 * kHostSendTimeoutMs) << "more than one notice waited out a timeout";
    EXPECT_TRUE(AnswersFromAnotherThread(hwnd()));
    fixture->Monitor().SetHang(false);
}

// A monitor busy for half a second longer than the system takes to count
// it hung: a switch flipped then still reaches it once it recovers within
// the send's second, and the page then shows the changed file.
TEST_F(SendTimingPage, ASwitchReachesAMonitorThatRecoversFromAHang)
{
    MonitorWindow::Options options;
    options.hangMs = kHungAfterMs + 500;
    Start(options);
    ASSERT_TRUE(page().Features().ipConflictOn);
    fixture->Monitor().SetHang(true);
    ASSERT_TRUE(MakeHung(fixture->Monitor()));
    fixture->Monitor().ClearReceived();

    Press(IDC_SW_IP_CONFLICT);
    EXPECT_EQ(0, fixture->Monitor().Settings().StateIPARP) << "the command was dropped";
    const MessageSequence received = fixture->Monitor().Received();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(ReceivedCommand(kCmdIpConflictIntercept, 0), received.front());
    ASSERT_TRUE(PumpUntil([&] {
        page().RefreshFeatureViews();
        return !page().Features().ipConflictOn;
    }));
}

}  // namespace
