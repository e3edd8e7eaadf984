/*
 * Works on the ModuleContext that the caller passes in; only the window look-up writes to it, when
 * it replaces a stale handle.
 */
#include "frame/ModuleContext.h"

#include "frame/ModulePath.h"
#include "protocol/HostCommands.h"
#include "system/Trace.h"

bool ModuleRelativePath(const ModuleContext& module, const std::wstring& relative,
                        std::wstring& out)
{
    const std::wstring& folder = module.folder;
    if (folder.empty()) {
        out.clear();
        return false;
    }
    if (CombinePath(folder, relative, out)) return true;
    TraceRefusal(L"path too long", folder, L" + ", relative);
    return false;
}

HWND FloatingWindow(ModuleContext& module)
{
    HWND& kept = module.floatingWindow;
    wchar_t className[64] = {};
    // Windows can give a destroyed window's handle value to a new window, so a live handle must
    // also still have the expected class.
    if (!kept || !::IsWindow(kept) || !GetClassNameW(kept, className, 64) ||
        lstrcmpW(className, kFloatingWindowClass) != 0)
        kept = FindWindowW(kFloatingWindowClass, nullptr);
    return kept;
}

bool IsModuleClosing(const ModuleContext& module)
{
    return WaitForSingleObject(module.closingEvent, 0) == WAIT_OBJECT_0;
}
