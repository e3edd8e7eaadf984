#include "ResourceCounts.h"

#include <ostream>
#include <sstream>

#include "UiTest.h"

namespace uitest {

namespace {

DWORD CountGdiByIndex()
{
    // Wine accepts a bare table index as a handle; count the live entries.
    DWORD count = 0;
    for (ULONG_PTR index = 1; index < 0x10000; ++index)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0) ++count;
    return count;
}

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
    while ((messageWindow = FindWindowExW(HWND_MESSAGE, messageWindow, nullptr, nullptr)))
        CountWindow(messageWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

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
    if (counts.gdiObjects == 0) counts.gdiObjects = CountGdiByIndex();
    counts.userObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    if (counts.userObjects == 0) counts.userObjects = CountProcessWindows();
    GetProcessHandleCount(GetCurrentProcess(), &counts.handleCount);
    counts.freeHandles = NextFreeHandles();
    return counts;
}

namespace {

ResourceCounts SettledCounts(const ResourceCounts& expected)
{
    PumpUntil([&] { return CountResources() == expected; }, 1500);
    return CountResources();
}

std::string Describe(const char* what, DWORD a, DWORD b, DWORD c)
{
    std::ostringstream out;
    out << what << " " << a << " -> " << b << " -> " << c << "; ";
    return out.str();
}

}  // namespace

std::string LeakAcrossBatches(const std::function<void()>& batch)
{
    const ResourceCounts before = CountResources();
    batch();
    const ResourceCounts between = SettledCounts(before);
    batch();
    const ResourceCounts after = SettledCounts(between);
    if (before == between || between == after) return std::string();
    std::string text = Describe("GDI", before.gdiObjects, between.gdiObjects, after.gdiObjects) +
                       Describe("USER", before.userObjects, between.userObjects, after.userObjects) +
                       Describe("handles", before.handleCount, between.handleCount, after.handleCount);
    if (before.freeHandles != between.freeHandles || between.freeHandles != after.freeHandles)
        text += "the next free kernel handles moved";
    return text;
}

}  // namespace uitest
