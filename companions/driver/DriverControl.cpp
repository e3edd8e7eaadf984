// A driver-control library without a driver: every answer comes from the
// profile file "Norvakwebpro.ini" beside the library, section [driver], so a
// test or the demo can put the page into any driver state. Each call is
// appended to "Norvakwebpro.calls" beside the library, one line a call, so
// a test can see what the page asked.
//
//   state       GetArpState's answer                      default 0
//   getFails    1: GetArpState fails, as a driver that cannot be asked:
//               it returns 0 and leaves the out value untouched  default 0
//   supported   IsSupported's answer                      default 1
//   needUpdate  IsNeedUpdate's answer                     default 0
//   drvInstall  IsDrvInstall's answer                     default 0
//   setResult   the state that switching on ends in       default 1
//   setDelayMs  how long switching on takes (capped)      default 0
//
// Built three times: complete, without IsNeedUpdate
// (NORVAK_DRIVER_WITHOUT_NEED_UPDATE) and without GetArpState
// (NORVAK_DRIVER_WITHOUT_GET_STATE).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

// The library keeps to the C runtime: the host loads and frees it at every
// start and check, and a static C++ runtime would leave handles behind at
// each unload.
namespace {

constexpr wchar_t kSection[] = L"driver";
constexpr wchar_t kStateFileName[] = L"Norvakwebpro.ini";
constexpr wchar_t kCallLogFileName[] = L"Norvakwebpro.calls";
constexpr DWORD kMaxSetDelayMs = 120000;

HMODULE g_module = nullptr;
volatile LONG g_setCallsRunning = 0;

// A file beside this library; false when the path does not fit.
bool BesideLibrary(const wchar_t* name, wchar_t (&path)[MAX_PATH])
{
    const DWORD length = GetModuleFileNameW(g_module, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;
    wchar_t* slash = wcsrchr(path, L'\\');
    if (!slash) return false;
    const size_t folderLength = static_cast<size_t>(slash - path) + 1;
    if (folderLength + wcslen(name) >= MAX_PATH) return false;
    wcscpy(slash + 1, name);
    return true;
}

int ReadValue(const wchar_t* key, int fallback)
{
    wchar_t path[MAX_PATH];
    if (!BesideLibrary(kStateFileName, path)) return fallback;
    return static_cast<int>(GetPrivateProfileIntW(kSection, key, fallback, path));
}

void WriteValue(const wchar_t* key, int value)
{
    wchar_t path[MAX_PATH];
    if (!BesideLibrary(kStateFileName, path)) return;
    wchar_t text[16];
    swprintf(text, 16, L"%d", value);
    WritePrivateProfileStringW(kSection, key, text, path);
}

// Appends one line; the file is opened for appending only, so calls from
// two threads never overwrite each other's lines.
void LogCall(const char* name, int argument = -1)
{
    wchar_t path[MAX_PATH];
    if (!BesideLibrary(kCallLogFileName, path)) return;
    HANDLE file = CreateFileW(path, FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    char line[64];
    const int length = argument < 0 ? snprintf(line, sizeof line, "%s\r\n", name)
                                    : snprintf(line, sizeof line, "%s %d\r\n", name, argument);
    DWORD written = 0;
    if (length > 0) WriteFile(file, line, static_cast<DWORD>(length), &written, nullptr);
    CloseHandle(file);
}

}  // namespace

extern "C" {

int WINAPI IsSupported()
{
    LogCall("IsSupported");
    return ReadValue(L"supported", 1);
}

#ifndef NORVAK_DRIVER_WITHOUT_GET_STATE
int WINAPI GetArpState(int* state)
{
    LogCall("GetArpState");
    if (!state || ReadValue(L"getFails", 0)) return 0;
    *state = ReadValue(L"state", 0);
    return 1;
}
#endif

// Switching on may take a while (setDelayMs) and ends in setResult, which
// becomes the stored state; switching off always ends in state 0. A call
// that starts while another one runs is logged as "SetArpState overlapping":
// a real driver library takes one call at a time.
int WINAPI SetArpState(int on)
{
    LogCall("SetArpState", on ? 1 : 0);
    if (InterlockedIncrement(&g_setCallsRunning) > 1) LogCall("SetArpState overlapping");
    int result = 0;
    if (on) {
        const int delay = ReadValue(L"setDelayMs", 0);
        if (delay > 0) Sleep(static_cast<DWORD>(delay) < kMaxSetDelayMs ? static_cast<DWORD>(delay) : kMaxSetDelayMs);
        result = ReadValue(L"setResult", 1);
    }
    WriteValue(L"state", result);
    InterlockedDecrement(&g_setCallsRunning);
    return result;
}

int WINAPI IsDrvInstall(int* installed)
{
    LogCall("IsDrvInstall");
    if (!installed) return 0;
    *installed = ReadValue(L"drvInstall", 0);
    return 1;
}

#ifndef NORVAK_DRIVER_WITHOUT_NEED_UPDATE
int WINAPI IsNeedUpdate()
{
    LogCall("IsNeedUpdate");
    return ReadValue(L"needUpdate", 0);
}
#endif

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

}  // extern "C"
