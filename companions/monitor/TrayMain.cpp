// The tray program: runs the traffic monitor's windows until its host
// window is closed (or for --exit-after-ms), with the settings its config
// file gives, writing them to "param.ini" beside it on HostCommand 101. Only one runs at a time
// on a desktop: a start while a host window exists there ends at once with exit code 0.
//
// Exit codes: 0 normal end or already running, 1 the windows could not be
// created, 2 a malformed command line.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "monitor/MonitorRecord.h"
#include "monitor/MonitorWindow.h"
#include "monitor/TrayOptions.h"

namespace {

// One tray program runs on a desktop, where its windows are: the name of the
// mutex that says one runs carries the desktop's name, as the window look-up
// beside it sees only this desktop's windows.
std::wstring SingleInstanceMutexName()
{
    wchar_t desktop[256] = {};
    DWORD needed = 0;
    GetUserObjectInformationW(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, desktop,
                              sizeof desktop - sizeof desktop[0], &needed);
    return std::wstring(L"Local\\NorvakTrayProgramRunning-") + desktop;
}

std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

bool ReadFileBytes(const std::wstring& path, std::vector<uint8_t>& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const DWORD size = GetFileSize(file, nullptr);
    bytes.resize(size == INVALID_FILE_SIZE ? 0 : size);
    DWORD read = 0;
    const bool ok = bytes.empty() ||
                    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    bytes.resize(read);
    CloseHandle(file);
    return ok;
}

std::vector<std::wstring> CommandLineArguments()
{
    std::vector<std::wstring> args;
    int count = 0;
    if (wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i) args.emplace_back(argv[i]);
        LocalFree(argv);
    }
    return args;
}

void RecordEvent(const TrayOptions& options, const char* event)
{
    if (options.monitor.recordFile.empty()) return;
    AppendRecordLine(options.monitor.recordFile,
                     std::string(event) + " " + std::to_string(GetCurrentProcessId()));
}

// A slow start: takes messages for a while before the windows are made, so
// a starter's wait for input returns at once and finds no window yet.
void TakeMessagesFor(DWORD ms)
{
    const ULONGLONG end = GetTickCount64() + ms;
    for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    }
}

// A start held back: takes messages until the named event is set. An event
// that nobody made holds nothing back.
void TakeMessagesUntilSet(const std::wstring& name)
{
    HANDLE event = OpenEventW(SYNCHRONIZE, FALSE, name.c_str());
    if (!event) return;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        if (MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0 + 1) break;
    }
    CloseHandle(event);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    const std::wstring folder = ProgramFolder();
    TrayOptions options = DefaultTrayOptions(folder);
    std::vector<uint8_t> config;
    if (ReadFileBytes(folder + kTrayConfigFileName, config))
        ApplyConfigText(DecodeConfigText(config), folder, options);
    if (!ApplyCommandLine(CommandLineArguments(), folder, options)) return 2;
    options.monitor.quitOnClose = true;

    // Every start is recorded, also one that ends at once, so a test can
    // count how often the page started the program.
    RecordEvent(options, "start");
    HANDLE running = CreateMutexW(nullptr, FALSE, SingleInstanceMutexName().c_str());
    if ((running && GetLastError() == ERROR_ALREADY_EXISTS) ||
        FindWindowW(peer::kHostWindowClass, nullptr)) {
        RecordEvent(options, "exit");
        if (running) CloseHandle(running);
        return 0;
    }

    // The windows are made before the first wait for messages. A starter's
    // wait for input may still return earlier (Wine can count a program idle
    // before it has a queue), so starters look for the host window again; a
    // slow start shows them what happens when the windows come late.
    if (options.startDelayMs) TakeMessagesFor(options.startDelayMs);
    if (!options.startEvent.empty()) TakeMessagesUntilSet(options.startEvent);
    MonitorWindow monitor;
    if (!monitor.Create(options.monitor)) {
        RecordEvent(options, "exit");
        if (running) CloseHandle(running);
        return 1;
    }
    const UINT_PTR exitTimer =
        options.exitAfterMs ? SetTimer(nullptr, 0, options.exitAfterMs, nullptr) : 0;

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER && !msg.hwnd && exitTimer && msg.wParam == exitTimer) break;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (exitTimer) KillTimer(nullptr, exitTimer);
    monitor.Destroy();
    RecordEvent(options, "exit");
    if (running) CloseHandle(running);
    return 0;
}
