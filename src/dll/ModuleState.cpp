#include "dll/ModuleState.h"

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
        state.hClosingEvent.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        state.hShutdownWaitEvent.reset(CreateEventW(nullptr, TRUE, TRUE, nullptr));
        state.context.closingEvent = state.hClosingEvent.get();
        state.context.shutdownWaitEvent = state.hShutdownWaitEvent.get();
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
    ModuleContext& context = Module().context;
    context.instance = hInstance;

    // A path cut at the buffer's end would name another folder; keep none.
    wchar_t path[kMaxPathChars];
    const DWORD length = GetModuleFileNameW(hInstance, path, kMaxPathChars);
    context.folder = (length > 0 && length < kMaxPathChars)
                         ? RemoveFileSpec(std::wstring(path, length))
                         : std::wstring();
    if (length >= kMaxPathChars)
        TraceRefusal(L"path too long", L"the module's file name fills ", kMaxPathChars,
                     L" characters");

    context.floatingWindow = FindWindowW(kFloatingWindowClass, nullptr);
}
