/*
 * Measures the process's GDI objects, windows and kernel handles, and runs a piece of work in
 * batches to find out whether those figures still move at the end. A warm-up run comes first and
 * its counts become the baseline; after each batch the counts get time to settle before they are
 * recorded. The verdict rests on the last two recordings, and a batch that did less than it was
 * asked also fails the run. The result is an empty string on success and otherwise a text with the
 * whole series of counts.
 */
#include "ResourceCounts.h"

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "UiTest.h"

namespace uitest {

namespace {

DWORD CountGdiByIndex()
{
    // Wine accepts a bare table index as a handle; count the live entries.
    DWORD count = 0;
    // Index 0 is left out because it would be the null handle.
    for (ULONG_PTR index = 1; index < 0x10000; ++index)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0) ++count;
    return count;
}

// Enumeration callback, also called directly for message-only windows; param carries the address
// of the caller's counter. Windows of other processes are passed over, and returning TRUE keeps
// the enumeration going.
BOOL CALLBACK CountWindow(HWND hwnd, LPARAM param)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == GetCurrentProcessId()) {
        ++*reinterpret_cast<DWORD*>(param);
        EnumChildWindows(hwnd, CountWindow, param);
    }
    return TRUE;
}

DWORD CountProcessWindows()
{
    DWORD count = 0;
    EnumWindows(CountWindow, reinterpret_cast<LPARAM>(&count));
    // Message-only windows are not top-level windows of the desktop.
    HWND messageWindow = nullptr;
    // Each window found is the starting point for the next search, and null ends the loop.
    while ((messageWindow = FindWindowExW(HWND_MESSAGE, messageWindow, nullptr, nullptr)))
        CountWindow(messageWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

// Samples the handle values the system gives out next. All 32 events are held open together so
// that the values differ; closing each at once could yield the same value again. A handle left
// open elsewhere can shift these values.
std::vector<ULONG_PTR> NextFreeHandles()
{
    HANDLE events[32];
    std::vector<ULONG_PTR> values;
    for (HANDLE& event : events) {
        event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        values.push_back(reinterpret_cast<ULONG_PTR>(event));
    }
    for (HANDLE event : events) CloseHandle(event);
    return values;
}

}  // namespace

ResourceCounts CountResources()
{
    ResourceCounts counts;
    counts.gdiObjects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    // Zero is taken as no answer from the system, and the slower count by hand steps in.
    if (counts.gdiObjects == 0) counts.gdiObjects = CountGdiByIndex();
    counts.userObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    if (counts.userObjects == 0) counts.userObjects = CountProcessWindows();
    GetProcessHandleCount(GetCurrentProcess(), &counts.handleCount);
    counts.freeHandles = NextFreeHandles();
    return counts;
}

namespace {

// The wait may run out without a match; the fresh count is returned either way, and the caller
// judges it.
ResourceCounts SettledCounts(const ResourceCounts& expected)
{
    PumpUntil([&] { return CountResources() == expected; }, 1500);
    return CountResources();
}

std::string Describe(const std::vector<ResourceCounts>& counts)
{
    std::ostringstream out;
    const auto row = [&](const char* what, DWORD ResourceCounts::*field) {
        out << what;
        for (size_t i = 0; i < counts.size(); ++i) out << (i ? " -> " : " ") << counts[i].*field;
        out << "; ";
    };
    row("GDI", &ResourceCounts::gdiObjects);
    row("USER", &ResourceCounts::userObjects);
    row("handles", &ResourceCounts::handleCount);
    // Starts at 1 because entry 0 is the baseline, so entry i belongs to batch i.
    for (size_t i = 1; i < counts.size(); ++i)
        if (counts[i].freeHandles != counts[i - 1].freeHandles)
            out << "the next free kernel handles moved in batch " << i << "; ";
    return out.str();
}

}  // namespace

// Growth in early batches is tolerated: GDI counts of 50, 52, 53, 53 pass if the rest is level
// too, while 50, 50, 50, 51 fail. plan.batches must be at least 1, as the verdict reads the entry
// before the last.
std::string LeakAcrossBatches(const BatchPlan& plan, const std::function<int(int)>& batch)
{
    const int measured = plan.batches;
    std::ostringstream did;
    bool fellShort = false;
    const auto runBatch = [&](const char* what, int asked) {
        const int done = batch(asked);
        // Work that was not done cannot leak, so level counts alone would prove nothing after a
        // shortfall.
        if (done != asked) {
            did << what << " did " << done << " of " << asked << " operations; ";
            fellShort = true;
        }
    };
    runBatch("the warm-up", plan.warmUp);
    // What the warm-up leaves to finish later is the first batch's to absorb.
    PumpPending();
    std::vector<ResourceCounts> counts{CountResources()};
    for (int i = 1; i <= measured; ++i) {
        runBatch(("batch " + std::to_string(i)).c_str(), plan.perBatch);
        // Settles against the previous batch, not the baseline, so earlier growth is not waited on
        // again.
        counts.push_back(SettledCounts(counts.back()));
    }
    const bool lastFlat = counts[measured] == counts[measured - 1];
    if (!fellShort && lastFlat) return std::string();
    return did.str() + (lastFlat ? "" : "the last batch grew: ") + Describe(counts);
}

}  // namespace uitest
