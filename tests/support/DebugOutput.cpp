#include "DebugOutput.h"

#include <algorithm>

namespace uitest {

namespace {

constexpr UINT kTimedOutExitCode = 0xDEAD;
// After the program was ended, how long its last debug events may take.
constexpr DWORD kEndingWaitMs = 5000;

// The string an OUTPUT_DEBUG_STRING_EVENT points at, read from the program;
// a wide one as it is, a narrow one in the ANSI code page.
std::wstring ReadDebugString(HANDLE process, const OUTPUT_DEBUG_STRING_INFO& info)
{
    const size_t units = info.nDebugStringLength;
    if (units == 0) return std::wstring();
    std::wstring text;
    if (info.fUnicode) {
        std::wstring wide(units, L'\0');
        SIZE_T got = 0;
        if (ReadProcessMemory(process, info.lpDebugStringData, &wide[0], units * sizeof(wchar_t),
                              &got))
            text.assign(wide.c_str());
    } else {
        std::string narrow(units, '\0');
        SIZE_T got = 0;
        if (ReadProcessMemory(process, info.lpDebugStringData, &narrow[0], units, &got)) {
            narrow.resize(std::min<size_t>(got, narrow.find('\0')));
            const int length = MultiByteToWideChar(CP_ACP, 0, narrow.data(),
                                                   static_cast<int>(narrow.size()), nullptr, 0);
            text.resize(static_cast<size_t>(std::max(length, 0)));
            if (length > 0)
                MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(narrow.size()),
                                    &text[0], length);
        }
    }
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.pop_back();
    return text;
}

}  // namespace

DebuggedRun RunUnderDebugger(const std::wstring& program, const std::wstring& arguments,
                             const std::wstring& folder, DWORD timeoutMs)
{
    DebuggedRun run;
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE,
                        DEBUG_ONLY_THIS_PROCESS, nullptr, folder.empty() ? nullptr : folder.c_str(),
                        &startup, &process))
        return run;
    run.started = true;

    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    bool ended = false, loaderBreakpointSeen = false, exited = false;
    while (!exited) {
        const ULONGLONG now = GetTickCount64();
        if (!ended && now >= deadline) {
            TerminateProcess(process.hProcess, kTimedOutExitCode);
            ended = true;
        }
        const DWORD wait = ended ? kEndingWaitMs : static_cast<DWORD>(deadline - now);
        DEBUG_EVENT event{};
        if (!WaitForDebugEvent(&event, wait)) {
            if (ended) break;
            continue;
        }
        DWORD status = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
        case CREATE_PROCESS_DEBUG_EVENT:
            if (event.u.CreateProcessInfo.hFile) CloseHandle(event.u.CreateProcessInfo.hFile);
            break;
        case LOAD_DLL_DEBUG_EVENT:
            if (event.u.LoadDll.hFile) CloseHandle(event.u.LoadDll.hFile);
            break;
        case OUTPUT_DEBUG_STRING_EVENT:
            run.output.push_back(ReadDebugString(process.hProcess, event.u.DebugString));
            break;
        case EXCEPTION_DEBUG_EVENT:
            if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
                status = DBG_EXCEPTION_NOT_HANDLED;
            else if (!loaderBreakpointSeen)
                loaderBreakpointSeen = true;
            else
                ++run.breakpoints;
            break;
        case EXIT_PROCESS_DEBUG_EVENT:
            run.exitCode = event.u.ExitProcess.dwExitCode;
            run.exited = !ended;
            exited = true;
            break;
        default:
            break;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return run;
}

std::vector<std::wstring> LinesStartingWith(const std::vector<std::wstring>& output,
                                            const std::wstring& prefix)
{
    std::vector<std::wstring> lines;
    for (const std::wstring& line : output)
        if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
    return lines;
}

ScopedEnvironment::ScopedEnvironment(const wchar_t* name, const wchar_t* value) : m_name(name)
{
    wchar_t previous[1024];
    const DWORD length = GetEnvironmentVariableW(name, previous, 1024);
    m_hadValue = length > 0 && length < 1024;
    if (m_hadValue) m_previous.assign(previous, length);
    SetEnvironmentVariableW(name, value);
}

ScopedEnvironment::~ScopedEnvironment()
{
    SetEnvironmentVariableW(m_name.c_str(), m_hadValue ? m_previous.c_str() : nullptr);
}

}  // namespace uitest
