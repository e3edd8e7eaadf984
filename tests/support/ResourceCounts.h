// What a process holds of GDI, USER and kernel objects, to show that a
// repeated operation leaks none. Windows counts them for us
// (GetGuiResources, GetProcessHandleCount); Wine answers 0 there, so the
// counts fall back to what can be observed under it:
// - GDI: the live entries of the process's GDI handle table, probed by index;
// - USER: the windows that belong to the process;
// - kernel: the handle values a burst of new events gets. Handles are given
//   out lowest free slot first, so one leaked handle changes them.
#pragma once

#include <windows.h>

#include <vector>

namespace uitest {

struct ResourceCounts {
    DWORD gdiObjects = 0;
    DWORD userObjects = 0;
    DWORD handleCount = 0;             // 0 where the system does not count
    std::vector<ULONG_PTR> freeHandles;  // the next handle values given out

    bool operator==(const ResourceCounts& other) const
    {
        return gdiObjects == other.gdiObjects && userObjects == other.userObjects &&
               handleCount == other.handleCount && freeHandles == other.freeHandles;
    }
};

ResourceCounts CountResources();

}  // namespace uitest
