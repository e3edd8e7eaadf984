// Every test run has a world of its own: a program that holds the monitor's
// window, as the monitor stand-in does, sees only its own window while a
// program in another world holds one of the same class at the same time.
// The other world is made the way the test launcher makes it, with
// desktop_run.exe.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "Staging.h"
#include "peer/PeerContract.h"

namespace {

// Whether the only window of the monitor's class this process can see is own.
bool SeesOnlyItsOwn(HWND own)
{
    HWND first = FindWindowExW(nullptr, nullptr, peer::kHostWindowClass, nullptr);
    return first == own && !FindWindowExW(nullptr, first, peer::kHostWindowClass, nullptr);
}

class OwnHostWindow {
public:
    OwnHostWindow()
    {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = peer::kHostWindowClass;
        RegisterClassW(&windowClass);
        m_window = CreateWindowExW(0, peer::kHostWindowClass, L"", WS_POPUP, 0, 0, 10, 10,
                                   nullptr, nullptr, windowClass.hInstance, nullptr);
    }
    ~OwnHostWindow()
    {
        if (m_window) DestroyWindow(m_window);
    }
    OwnHostWindow(const OwnHostWindow&) = delete;
    OwnHostWindow& operator=(const OwnHostWindow&) = delete;
    HWND get() const { return m_window; }

private:
    HWND m_window = nullptr;
};

TEST(DesktopIsolation, TwoWorldsEachFindOnlyTheirOwnMonitorWindow)
{
    OwnHostWindow own;
    ASSERT_NE(nullptr, own.get());
    ASSERT_TRUE(SeesOnlyItsOwn(own.get())) << "another window of the monitor's class is here";

    const std::wstring tag = std::to_wstring(GetCurrentProcessId()) + L"-" +
                             std::to_wstring(GetTickCount());
    const std::wstring readyName = L"norvak-isolation-ready-" + tag;
    const std::wstring doneName = L"norvak-isolation-done-" + tag;
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, readyName.c_str());
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, doneName.c_str());
    ASSERT_TRUE(ready && done);

    std::wstring command = L"\"" + uitest::Artifact(L"desktop_run.exe") + L"\" other-world-" +
                           tag + L" \"" + uitest::Artifact(L"host_window_peer.exe") + L"\" " +
                           readyName + L" " + doneName;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION peerProcess = {};
    ASSERT_TRUE(CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &peerProcess));
    CloseHandle(peerProcess.hThread);

    // Both windows exist from here until the done event.
    HANDLE readyOrGone[] = {ready, peerProcess.hProcess};
    const DWORD waited = WaitForMultipleObjects(2, readyOrGone, FALSE, 30000);
    EXPECT_EQ(WAIT_OBJECT_0, waited) << "the other world's program did not make its window";
    if (waited == WAIT_OBJECT_0) {
        EXPECT_TRUE(SeesOnlyItsOwn(own.get())) << "this world sees the other world's window";
    }
    SetEvent(done);

    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(peerProcess.hProcess, 30000));
    DWORD peerExit = 1;
    GetExitCodeProcess(peerProcess.hProcess, &peerExit);
    EXPECT_EQ(0u, peerExit) << "the other world's program saw a window not its own (3), or "
                               "none, or failed otherwise (2, 4)";
    CloseHandle(peerProcess.hProcess);
    CloseHandle(ready);
    CloseHandle(done);
}

}  // namespace
