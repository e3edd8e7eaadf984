/*
 * Keeps the module-wide state in one static object that the other functions reach through
 * Module(). StartModule has to run before paths are asked for: until it has set the folder,
 * ModuleRelativePath refuses every request. The events do not depend on it, since the constructor
 * makes them.
 */
#include "frame/ModuleState.h"

#include "protocol/HostCommands.h"
#include "frame/ModulePath.h"
#include "system/Trace.h"

namespace {

// The events exist from static initialisation on, before the DLL entry
// point runs, and are closed when the module's statics are destroyed.
struct ModuleStorage {
    ModuleState state;

    ModuleStorage()
    {
        // The closing event starts unsignalled and the shutdown-wait event signalled, so a wait
        // for the worker returns at once when none was started.
        state.hClosingEvent.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        state.hShutdownWaitEvent.reset(CreateEventW(nullptr, TRUE, TRUE, nullptr));
    }
};

ModuleStorage g_module;

}  // namespace

ModuleState& Module()
{
    return g_module.state;
}

void StartModule(HINSTANCE hInstance)
{
    ModuleState& module = Module();
    module.hInstance = hInstance;

    // A path cut at the buffer's end would name another folder; keep none.
    wchar_t path[kMaxPathChars];
    // A name that does not fit returns the buffer size, 260, and a failure returns 0; both leave
    // the folder empty.
    const DWORD length = GetModuleFileNameW(hInstance, path, kMaxPathChars);
    module.moduleFolder = (length > 0 && length < kMaxPathChars)
                              ? RemoveFileSpec(std::wstring(path, length))
                              : std::wstring();
    if (length >= kMaxPathChars)
        TraceRefusal(L"path too long", L"the module's file name fills ", kMaxPathChars,
                     L" characters");

    module.hFloatingWindow = FindWindowW(kFloatingWindowClass, nullptr);
}

bool ModuleRelativePath(const std::wstring& relative, std::wstring& out)
{
    const std::wstring& folder = Module().moduleFolder;
    if (folder.empty()) {
        out.clear();
        return false;
    }
    if (CombinePath(folder, relative, out)) return true;
    TraceRefusal(L"path too long", folder, L" + ", relative);
    return false;
}

HWND FloatingWindow()
{
    HWND& kept = Module().hFloatingWindow;
    wchar_t className[64] = {};
    if (!kept || !::IsWindow(kept) || !GetClassNameW(kept, className, 64) ||
        lstrcmpW(className, kFloatingWindowClass) != 0)
        kept = FindWindowW(kFloatingWindowClass, nullptr);
    return kept;
}

bool IsModuleClosing()
{
    // The event is manual reset, so this test does not use up the signal and later callers still
    // see it.
    return WaitForSingleObject(Module().hClosingEvent, 0) == WAIT_OBJECT_0;
}
