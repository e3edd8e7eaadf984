// A program run under a debugger of the test, which collects what the
// program writes with OutputDebugString and counts the breakpoints it hits,
// the way a host integrator reads a module's trace.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace uitest {

struct DebuggedRun {
    bool started = false;
    bool exited = false;           // ended by itself within the time
    DWORD exitCode = 0;
    std::vector<std::wstring> output;  // each string written, without its line end
    int breakpoints = 0;           // after the loader's first one
};

// Starts program with arguments (and the environment of the test program)
// in folder, as the debugged process, and collects its output until it
// exits; after timeoutMs it is ended and the run does not count as exited.
// The debugger goes on past every breakpoint, and passes every other
// exception back to the program.
DebuggedRun RunUnderDebugger(const std::wstring& program, const std::wstring& arguments,
                             const std::wstring& folder, DWORD timeoutMs);

// The lines of output that begin with prefix.
std::vector<std::wstring> LinesStartingWith(const std::vector<std::wstring>& output,
                                            const std::wstring& prefix);

// Sets an environment variable of the test program, inherited by the
// programs it starts, for the object's life; null removes the variable.
class ScopedEnvironment {
public:
    ScopedEnvironment(const wchar_t* name, const wchar_t* value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::wstring m_name;
    std::wstring m_previous;
    bool m_hadValue = false;
};

}  // namespace uitest
