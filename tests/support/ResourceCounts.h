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

// A leak check's plan: warmUp operations first, whose one-off objects (the
// skin set, window classes, what the system makes on first use) are no
// leak, then measured batches (three unless told) of perBatch operations
// each.
struct BatchPlan {
    int warmUp = 0;
    int perBatch = 0;
    int batches = 3;
};

// Runs batch(n) for the warm-up and for each of the measured batches;
// batch(n) is to do n operations (a dialog opened and closed, a page made
// and destroyed, ...) and returns how many it did. The counts are taken
// after the warm-up and after each batch, once what the system finishes on
// its own threads has settled (bounded). The last batch must leave the
// counts as the one before it left them: a leak still grows there, however
// late it started, while an object made once, in the warm-up or in a batch
// before the last, does not. A batch that did other than what it
// was asked fails the check as well, so that a run that silently did less
// cannot pass as flat. Returns an empty text when the check holds, else
// what each batch did and the counts.
std::string LeakAcrossBatches(const BatchPlan& plan, const std::function<int(int)>& batch);

}  // namespace uitest
