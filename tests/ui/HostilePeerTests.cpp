// The page window against another process that sends it everything the
// page takes from outside, wrongly: blocks of the wrong size or code, no
// data, notice codes and caller tags nobody agreed on, and ten thousand
// messages in a burst. The page must answer every one in time, leak
// nothing, and afterwards show what the settings file and the last proper
// counter notice say.
#include <gtest/gtest.h>
#include <windows.h>

#include <iostream>
#include <memory>
#include <string>

#include "PageFixture.h"
#include "ResourceCounts.h"

using namespace uitest;

namespace {

// What the peer program sends last, a proper counter notice: ARP 41 and
// DNS 1, outgoing 42, IP conflicts 43.
constexpr uint32_t kFinalArp = 42, kFinalOutgoing = 42, kFinalIpConflict = 43;
constexpr DWORD kPeerLimitMs = 150000;  // one burst while every core runs other cases

struct PeerRun {
    bool finished = false;
    DWORD exitCode = 0;
    std::string figures;
};

class HostilePeer : public testing::Test {
protected:
    void SetUp() override
    {
        MonitorWindow::Options options;
        // Settings unlike the defaults, so that a page that fell back to
        // them shows it.
        options.settings.StateIPARP = 0;
        options.settings.HideMod = 1;
        options.settings.ActiveDefenseType = kDefenseStrong;
        options.settings.TipAttackCount = 0;
        fixture = std::make_unique<PageFixture>(L"state=1\r\n", options);
        ASSERT_TRUE(fixture->Ready());
        ASSERT_TRUE(fixture->CreateAndShow());
        ASSERT_TRUE(PumpUntil([&] { return page().RowsLoaded(); }));
    }

    CMainDlg& page() { return fixture->Page(); }

    // Runs the peer program against the page window, handling the page's
    // messages meanwhile; bounded.
    PeerRun RunPeer(const std::wstring& args)
    {
        PeerRun run;
        const std::wstring figures = fixture->Tree().Root() + L"peer-figures.txt";
        wchar_t window[32];
        swprintf(window, 32, L"%lx", static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(page().m_hWnd)));
        std::wstring command = L"\"" + Artifact(L"hostile_peer.exe") + L"\" " + window + L" " + args +
                               L" \"" + figures + L"\"";
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process = {};
        if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &process))
            return run;
        run.finished = PumpUntilSignalled(process.hProcess, kPeerLimitMs);
        if (!run.finished) TerminateProcess(process.hProcess, 3);
        GetExitCodeProcess(process.hProcess, &run.exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        run.figures = ReadText(figures);
        return run;
    }

    // The page shows the monitor's settings file and the last proper notice.
    void ExpectShowsTheFilesAndTheLastNotice()
    {
        EXPECT_TRUE(AnswersFromAnotherThread(page().m_hWnd));
        EXPECT_EQ(kPageProtected, page().PageState());
        EXPECT_EQ(kDriverOn, page().DriverState());
        EXPECT_EQ(kFinalArp, page().Picture().arpCount);
        EXPECT_EQ(kFinalOutgoing, page().Picture().outgoingCount);
        EXPECT_EQ(kFinalIpConflict, page().Picture().ipConflictCount);

        // The rows as a fresh read of the file gives them.
        page().RefreshFeatureViews();
        const MonitorSettings file = fixture->Monitor().Settings();
        EXPECT_EQ(file.StateIPARP != 0, page().Features().ipConflictOn);
        EXPECT_EQ(file.HideMod != 0, page().Features().stealthOn);
        EXPECT_EQ(file.ActiveDefenseType != kDefenseOff, page().Features().defenceOn);
        EXPECT_EQ(file.ActiveDefenseType, page().Settings().ActiveDefenseType);
        SendMessageW(page().m_hWnd, kMsgGetTipInArp, 0, 0);  // reads all four flags
        EXPECT_EQ(file.TipInARP != 0, page().Features().tipInArp);
        EXPECT_EQ(file.TipProcOutARP != 0, page().Features().tipProcOutArp);
        EXPECT_EQ(file.TipIPConflict != 0, page().Features().tipIpConflict);
        EXPECT_EQ(file.TipAttackCount != 0, page().Features().tipAttackCount);
    }

    // Runs the peer twice in a mode, checking that the second run leaves
    // nothing behind and that every send was answered in time. The first
    // run is the warm-up: a third run would not fit a case's time limit.
    void RunTwiceWithoutLeaks(const std::wstring& args)
    {
        PeerRun run;
        EXPECT_EQ("", LeakAcrossBatches({1, 1, 1}, [&](int runs) {
            int done = 0;
            for (int i = 0; i < runs; ++i) {
                run = RunPeer(args);
                done += run.finished && run.exitCode == 0 ? 1 : 0;
            }
            return done;
        }));
        std::cout << "peer run, " << Narrow(args) << ": " << run.figures;
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(0u, run.exitCode) << "a send was not answered in time:\n" << run.figures;
        ExpectShowsTheFilesAndTheLastNotice();
    }

    std::unique_ptr<PageFixture> fixture;
};

TEST_F(HostilePeer, MalformedMessagesFromAnotherProcessAreAnsweredAndChangeNothingElse)
{
    RunTwiceWithoutLeaks(L"malformed");
}

TEST_F(HostilePeer, ABurstOfTenThousandMessagesLeavesThePageAsTheFilesSay)
{
    RunTwiceWithoutLeaks(L"burst 10000");
}

}  // namespace
