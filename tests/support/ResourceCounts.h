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

#include <functional>
#include <string>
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

// Runs batch twice and compares the counts before, between and after,
// each taken once what the system finishes on its own threads has settled
// (bounded). A leak grows with each batch; an object that the system makes
// once, late (a window of the input method, a cached device context), does
// not. Returns an empty text when nothing grew with a batch, else the counts.
std::string LeakAcrossBatches(const std::function<void()>& batch);

}  // namespace uitest
