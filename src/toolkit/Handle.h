// Owns a kernel handle (event, file, thread...) and closes it when it goes
// away. Move-only. Both null and INVALID_HANDLE_VALUE mean "no handle", as
// the creating functions use either for failure, so one owner serves the
// handles of CreateEvent and CreateFile alike.
#pragma once

#include <windows.h>

#include "toolkit/UniqueResource.h"

struct KernelHandleTraits {
    using Handle = HANDLE;
    static bool IsValid(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    static void Free(HANDLE handle) { ::CloseHandle(handle); }
};

using UniqueHandle = UniqueResource<KernelHandleTraits>;
