// The gateway add dialog against another process that plays the monitor's
// answers to a MAC search wrongly: answers of every wrong size, and
// hundreds of failure answers in a row that claim the monitor's window as
// their sender. The wrong ones change nothing; the failures are reported
// once at a time, never one notice inside another.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <iostream>
#include <string>

#include "GuardDialogSupport.h"
#include "dialogs/DlgIPMACAdd.h"
#include "res/resource.h"

namespace {

using namespace guardtest;

constexpr unsigned kFailuresInARow = 200;
constexpr DWORD kRunLimitMs = 60000;

// Starts the peer against the dialog once it is up, watches how many
// notices it has open while the peer runs, then closes them and the dialog.
struct AnswerRun {
    HWND monitor = nullptr;
    std::wstring figures;
    HWND dialog = nullptr;
    PROCESS_INFORMATION peer = {};
    DWORD started = 0;
    int mostBoxes = 0;
    bool peerEnded = false;
    std::wstring macBefore, macAfter;
};

BOOL CALLBACK CloseNotice(HWND window, LPARAM dialog)
{
    if (GetWindow(window, GW_OWNER) == reinterpret_cast<HWND>(dialog)) PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

// One poll of the script: the first starts the peer against the dialog;
// the next ones count the notices until the peer ended (or overran), then
// close the notices and, once none is left, the dialog.
bool Poll(AnswerRun& run, HWND dialog)
{
    if (!run.dialog) {
        run.dialog = dialog;
        SetDlgItemTextW(run.dialog, IDC_EDIT_MAC, L"AA-BB-CC-DD-EE-FF");
        run.macBefore = uitest::GetText(GetDlgItem(run.dialog, IDC_EDIT_MAC));
        wchar_t args[64];
        swprintf(args, 64, L"%lx answers %u", static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(run.dialog)),
                 kFailuresInARow);
        wchar_t monitor[32];
        swprintf(monitor, 32, L"%lx", static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(run.monitor)));
        std::wstring command = L"\"" + uitest::Artifact(L"hostile_peer.exe") + L"\" " + args + L" \"" +
                               run.figures + L"\" " + monitor;
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &run.peer);
        run.started = GetTickCount();
        return false;
    }
    run.mostBoxes = std::max(run.mostBoxes, CountMessageBoxes(run.dialog));
    const bool overdue = GetTickCount() - run.started > kRunLimitMs;
    if (!run.peerEnded) {
        run.peerEnded = !run.peer.hProcess || WaitForSingleObject(run.peer.hProcess, 0) == WAIT_OBJECT_0;
        if (!run.peerEnded && !overdue) return false;
        if (!run.peerEnded) TerminateProcess(run.peer.hProcess, 3);
        run.peerEnded = true;
        run.macAfter = uitest::GetText(GetDlgItem(run.dialog, IDC_EDIT_MAC));
    }
    // The notices first, then the dialog.
    EnumThreadWindows(GetCurrentThreadId(), CloseNotice, reinterpret_cast<LPARAM>(run.dialog));
    if (CountMessageBoxes(run.dialog) > 0) return false;
    PostMessageW(run.dialog, WM_CLOSE, 0, 0);
    return true;
}

class HostileAnswers : public GuardDialogTest {};

TEST_F(HostileAnswers, FailuresInARowFromAnotherProcessAreReportedOneAtATime)
{
    StartMonitor();
    AnswerRun run;
    run.monitor = monitor->Host();
    run.figures = tree.Root() + L"answers.txt";
    ModalScript script(parent, [&](HWND dialog) { return Poll(run, dialog); }, kRunLimitMs + 10000);
    CDlgIPMACAdd dlg(PageModuleContext(), services, settings.get(), true);
    EXPECT_EQ(2, dlg.DoModal(parent));
    EXPECT_TRUE(script.Finished());
    EXPECT_FALSE(script.WatchdogFired());
    if (run.peer.hProcess) {
        CloseHandle(run.peer.hThread);
        CloseHandle(run.peer.hProcess);
    }
    std::cout << "answers run: " << uitest::ReadText(run.figures) << "most notices open at once: " << run.mostBoxes
              << "\n";
    ASSERT_NE(nullptr, run.dialog);
    EXPECT_EQ(L"AA-BB-CC-DD-EE-FF", run.macAfter) << "an answer of the wrong size was taken";
    EXPECT_EQ(1, run.mostBoxes) << "a failure was reported inside another";
}

}  // namespace
