#include "system/Trace.h"

namespace {

constexpr wchar_t kTraceVariable[] = L"NORVAK_TRACE";
constexpr wchar_t kLinePrefix[] = L"Norvakarpfw: ";

}  // namespace

void StartTrace()
{
    wchar_t value[4] = {};
    const DWORD length = GetEnvironmentVariableW(kTraceVariable, value, 4);
    tracing::g_traceOn = length == 1 && value[0] == L'1';
}

namespace tracing {

void WriteLine(const wchar_t* what, std::initializer_list<std::wstring_view> parts)
{
    try {
        std::wstring line = kLinePrefix;
        line += what;
        line += L": ";
        for (std::wstring_view part : parts) line += part;
        line += L'\n';
        OutputDebugStringW(line.c_str());
    } catch (...) {
        // Out of memory: the trace loses this line and the caller goes on.
    }
}

}  // namespace tracing
