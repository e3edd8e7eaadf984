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

// Whether the desktop's own process (Wine's explorer.exe, which it starts
// for a new desktop when its desktop window is first asked for) has set the
// desktop up: it names the display device on the desktop window once the
// display driver is loaded, and a program that makes its first window before
// that may get no window at all.
bool DesktopIsReady()
{
    HWND desktopWindow = GetDesktopWindow();
    return desktopWindow && GetPropW(desktopWindow, L"__wine_display_device_guid");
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
    // never comes up fails the run).
    for (const DWORD start = GetTickCount(); !DesktopIsReady();) {
        if (GetTickCount() - start > 30000) return Fail("the desktop did not come up");
        Sleep(10);
    }

    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job) return Fail("cannot create the job");
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits))
        return Fail("cannot limit the job");

    std::wstring desktopName = argv[1];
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
