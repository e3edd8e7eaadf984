// Makes a window of the monitor's class and checks that looking the class up
// finds that window and no other, while another program, on a desktop of
// its own, holds a window of the same class.
//
//   host_window_peer.exe <name of the ready event> <name of the done event>
//
// It sets the ready event once its window exists and it found only that,
// then waits (60 seconds at most) for the done event and looks again.
// Exits with 0 when both looks found only its own window, 3 when a look
// found another one (or none), 4 when the done event never came, 2 on a bad
// command line or when the window could not be made.
#include <windows.h>

#include "peer/PeerContract.h"

namespace {

// Whether the only window of the monitor's class that this program can see
// is its own.
bool SeesOnlyItsOwn(HWND own)
{
    HWND first = FindWindowExW(nullptr, nullptr, peer::kHostWindowClass, nullptr);
    return first == own && !FindWindowExW(nullptr, first, peer::kHostWindowClass, nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) return 2;
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[1]);
    HANDLE done = OpenEventW(SYNCHRONIZE, FALSE, argv[2]);
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = peer::kHostWindowClass;
    if (!ready || !done || !RegisterClassW(&windowClass)) return 2;
    HWND own = CreateWindowExW(0, peer::kHostWindowClass, L"", WS_POPUP, 0, 0, 10, 10, nullptr,
                               nullptr, windowClass.hInstance, nullptr);
    if (!own) return 2;
    if (!SeesOnlyItsOwn(own)) return 3;
    SetEvent(ready);
    if (WaitForSingleObject(done, 60000) != WAIT_OBJECT_0) return 4;
    const bool alone = SeesOnlyItsOwn(own);
    DestroyWindow(own);
    return alone ? 0 : 3;
}
