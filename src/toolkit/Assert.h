// Debug assertions of the toolkit: a wrapper called in a way that is always
// a fault of its caller, such as a window call on a null or destroyed
// window. They are compiled in by a debug build (NDEBUG not defined) and
// with TOOLKIT_DEBUG_ASSERTS defined (the build option NORVAK_DEBUG_ASSERTS);
// otherwise they cost nothing and the wrapper does what the system call
// does with such a handle.
//
// A failed assertion writes "toolkit: assertion failed: <condition> in
// <call> at <file>(<line>)" through OutputDebugStringA, then breaks into
// the debugger; without one, the break ends the process as an unhandled
// breakpoint.
#pragma once

#include <windows.h>

#include <cstdio>

namespace toolkit {
namespace detail {

inline void AssertionFailed(const char* condition, const char* call, const char* file, int line)
{
    char text[512];
    std::snprintf(text, sizeof text, "toolkit: assertion failed: %s in %s at %s(%d)\n", condition,
                  call, file, line);
    ::OutputDebugStringA(text);
    ::DebugBreak();
}

}  // namespace detail
}  // namespace toolkit

// TOOLKIT_ASSERT_AT names the call and the place where it was made, for a
// check made on behalf of a caller.
#if defined(TOOLKIT_DEBUG_ASSERTS) || !defined(NDEBUG)
#define TOOLKIT_ASSERT_AT(condition, call, file, line) \
    ((condition) ? (void)0 : ::toolkit::detail::AssertionFailed(#condition, call, file, line))
#else
#define TOOLKIT_ASSERT_AT(condition, call, file, line) \
    ((void)(call), (void)(file), (void)(line))
#endif
#define TOOLKIT_ASSERT(condition) TOOLKIT_ASSERT_AT(condition, __func__, __FILE__, __LINE__)
