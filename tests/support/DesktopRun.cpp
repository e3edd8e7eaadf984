// Runs one program on a desktop of its own and ends with its exit code. The
// test launcher (cmake/wine-run) starts every test case through it, so that
// top-level windows, FindWindow, the foreground window and the pointer of
// one case never meet those of another case running at the same time. The
// program's own child processes start on the same desktop (they inherit it),
// and all of them belong to a job that ends with this program: nothing a
// case started outlives it.
//
//   desktop_run.exe NAME PROGRAM [ARGS...]   exit code: PROGRAM's
//
// The standard handles are passed on, so the program's output reaches the
// caller unchanged.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// The rest of the command line after `count` arguments, as the system split
// them (a quoted argument ends at its closing quote).
const wchar_t* SkipArguments(const wchar_t* line, int count)
{
    for (int i = 0; i < count; ++i) {
        while (*line == L' ' || *line == L'\t') ++line;
        bool quoted = false;
        while (*line && (quoted || (*line != L' ' && *line != L'\t'))) {
            if (*line == L'"') quoted = !quoted;
            ++line;
        }
    }
    while (*line == L' ' || *line == L'\t') ++line;
    return line;
}

// How long the desktop's own process may take to set the desktop up. On a
// machine where every core runs other cases this takes seconds; a desktop
// that is not up by then never comes.
constexpr DWORD kDesktopBoundMs = 120000;
constexpr int kExplorerStarts = 3;

// The desktop's own process: Wine's explorer.exe, which makes the desktop
// window and loads the display driver. The system would start it itself
// when the desktop window is first asked for, but it gives that start only
// ten seconds and then makes a desktop window of its own, which the
// explorer can no longer take over: on a loaded machine the desktop then
// never comes up. So the explorer is started here and given its time. A
// 32-bit program on 64-bit Windows starts the system's own (64-bit) one.
HANDLE StartDesktopProcess(wchar_t* desktopName)
{
    wchar_t windows[MAX_PATH];
    UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    BOOL wow64 = FALSE;
    IsWow64Process(GetCurrentProcess(), &wow64);
    std::wstring program = windows;
    program += wow64 ? L"\\Sysnative\\explorer.exe" : L"\\System32\\explorer.exe";
    std::wstring commandLine = L"\"" + program + L"\" /desktop";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.lpDesktop = desktopName;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        windows, &startup, &process))
        return nullptr;
    CloseHandle(process.hThread);
    return process.hProcess;
}

// Whether the desktop is set up: its window belongs to the desktop's own
// process, and that process has named the display device on it, which it
// does once the display driver is loaded (a program that makes its first
// window before that may get no window at all).
bool DesktopIsReady(DWORD desktopProcessId)
{
    HWND desktopWindow = GetDesktopWindow();
    DWORD owner = 0;
    return desktopWindow && GetWindowThreadProcessId(desktopWindow, &owner) &&
           owner == desktopProcessId && GetPropW(desktopWindow, L"__wine_display_device_guid");
}

int Fail(const char* what)
{
    std::fprintf(stderr, "desktop_run: %s (error %lu)\n", what, GetLastError());
    return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: desktop_run NAME PROGRAM [ARGS...]\n");
        return 2;
    }
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);

    // The handle keeps the desktop alive while the program runs.
    HDESK desktop = CreateDesktopW(argv[1], nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    if (!desktop) return Fail("cannot create the desktop");
    // A new process takes its desktop from the thread that starts it: every
    // thread of the program and every process it starts then lands on this
    // desktop, not only its first thread (which the startup information
    // alone would move).
    if (!SetThreadDesktop(desktop)) return Fail("cannot enter the desktop");
    // The program starts on a desktop that is ready (bounded: a desktop that
    // never comes up fails the run). The desktop window is first asked for
    // once the explorer waits for input, so that it is the explorer's.
    std::wstring desktopName = argv[1];
    // Wine now and then fails a process start on a loaded machine with an
    // internal error; the start is tried again, and says so.
    HANDLE explorer = StartDesktopProcess(&desktopName[0]);
    for (int attempt = 1; !explorer && attempt < kExplorerStarts; ++attempt) {
        std::fprintf(stderr,
                     "desktop_run: starting the desktop's explorer failed (error %lu); trying again\n",
                     GetLastError());
        explorer = StartDesktopProcess(&desktopName[0]);
    }
    if (!explorer) return Fail("cannot start the desktop's explorer");
    const DWORD start = GetTickCount();
    if (WaitForInputIdle(explorer, kDesktopBoundMs) != 0) {
        DWORD exitCode = 0;
        if (GetExitCodeProcess(explorer, &exitCode) && exitCode != STILL_ACTIVE) {
            std::fprintf(stderr, "desktop_run: the desktop's explorer ended with %lu\n", exitCode);
            return 1;
        }
        return Fail("the desktop's explorer did not wait for input in time");
    }
    for (const DWORD explorerId = GetProcessId(explorer); !DesktopIsReady(explorerId);) {
        if (GetTickCount() - start > kDesktopBoundMs) return Fail("the desktop did not come up");
        if (WaitForSingleObject(explorer, 10) == WAIT_OBJECT_0)
            return Fail("the desktop's explorer ended before the desktop came up");
    }
    CloseHandle(explorer);

    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job) return Fail("cannot create the job");
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits))
        return Fail("cannot limit the job");

    std::wstring commandLine = SkipArguments(GetCommandLineW(), 2);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.lpDesktop = &desktopName[0];
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                        nullptr, nullptr, &startup, &process))
        return Fail("cannot start the program");
    if (!AssignProcessToJobObject(job, process.hProcess)) {
        TerminateProcess(process.hProcess, 1);
        return Fail("cannot put the program into its job");
    }
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);

    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    CloseHandle(job);
    CloseDesktop(desktop);
    return static_cast<int>(exitCode);
}
