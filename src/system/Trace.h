// The module's trace channel: one line through OutputDebugStringW for every
// input the module refuses, "Norvakarpfw: <what>: <detail>", so that a host
// integrator can see in a debugger or a debug-output viewer why the page
// declined a library, a file, a path or a message. It is off unless the
// environment variable NORVAK_TRACE is "1" when the module attaches; off,
// a trace call costs one flag check and builds no text.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace tracing {

inline bool g_traceOn = false;

inline std::wstring_view Text(const wchar_t* text) { return text ? text : L"(none)"; }
inline std::wstring_view Text(const std::wstring& text) { return text; }
template <class Number, class = std::enable_if_t<std::is_integral<Number>::value>>
std::wstring Text(Number number)
{
    return std::to_wstring(number);
}

// Writes "Norvakarpfw: what: " and the parts as one line.
void WriteLine(const wchar_t* what, std::initializer_list<std::wstring_view> parts);

}  // namespace tracing

// Turns the channel on when NORVAK_TRACE is "1"; the module calls it once,
// when it attaches.
void StartTrace();

inline bool IsTraceOn() { return tracing::g_traceOn; }

// Traces a refusal: what was refused, then its details one after the other
// (texts, paths and numbers).
template <class... Parts>
void TraceRefusal(const wchar_t* what, const Parts&... parts)
{
    if (!tracing::g_traceOn) return;
    tracing::WriteLine(what, {std::wstring_view(tracing::Text(parts))...});
}

// Traces a data block (WM_COPYDATA) refused for its code, size or data.
inline void TraceRefusedData(const COPYDATASTRUCT& data)
{
    TraceRefusal(L"message refused", L"WM_COPYDATA ", data.dwData, L" of ", data.cbData, L" bytes",
                 data.lpData ? L"" : L" without data");
}
