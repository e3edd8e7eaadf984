// The DLL entry point and the four exports.
#include "frame/Exports.h"

#include <objbase.h>

#include "frame/ActivationContext.h"
#include "frame/ModuleState.h"
#include "page/MainDlg.h"
#include "toolkit/Module.h"

namespace {

const wchar_t kDriverFolder[] = L"..\\ostrel\\";

}  // namespace

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        toolkit::SetResourceInstance(hInstance);
        StartModule(hInstance);
        DisableThreadLibraryCalls(hInstance);
    } else if (reason == DLL_PROCESS_DETACH) {
        toolkit::SetResourceInstance(nullptr);
    }
    return TRUE;
}

extern "C" int WINAPI InitPage()
{
    ModuleState& module = Module();
    std::wstring folder;
    if (!ModuleRelativePath(kDriverFolder, folder)) return 0;
    // A second call keeps the library and the page object of the first.
    if (!module.driver.IsLoaded() && !module.driver.Load(folder)) return 0;

    // S_FALSE, meaning COM was already initialised on this thread, also counts as success and
    // needs its own CoUninitialize. A thread in another mode fails, and the flag stays false so
    // that nothing is balanced later.
    if (!module.comInitialised)
        module.comInitialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    if (!module.page) module.page = new CMainDlg();
    return 1;
}

extern "C" HWND WINAPI CreatePage(HWND parent)
{
    CMainDlg* page = Module().page;
    if (!page) return nullptr;
    if (page->IsWindow()) return page->m_hWnd;  // one window per page object

    HWND hwnd = nullptr;
    {
        // The inner block ends the activation as soon as the window exists.
        ActivationContextScope controls6;
        hwnd = page->Create(parent);
    }
    if (!hwnd) return nullptr;

    RECT client = {};
    GetClientRect(parent, &client);
    // Fills the parent's client area; SWP_NOMOVE makes the zero position ignored.
    SetWindowPos(hwnd, nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return hwnd;
}

extern "C" void WINAPI UnInitPage()
{
    ModuleState& module = Module();
    // Signals closing before the wait. The wait's result is not looked at, so teardown goes on
    // after at most five seconds.
    SetEvent(module.hClosingEvent);
    WaitForSingleObject(module.hShutdownWaitEvent, 5000);

    if (module.page) {
        CMainDlg* page = module.page;
        // Cleared before Release, so code that asks for the page meanwhile finds null. The page
        // goes before the driver library and COM, which stay available while it is released.
        module.page = nullptr;
        page->Release();
    }
    if (module.driver.IsLoaded()) module.driver.Unload();
    if (module.comInitialised) {
        CoUninitialize();
        module.comInitialised = false;
    }
    ReleaseModuleActivationContext();
}

extern "C" int WINAPI IsSupported()
{
    std::wstring folder;
    if (!ModuleRelativePath(kDriverFolder, folder)) return 0;
    // A separate record leaves the library held by InitPage alone: Windows counts loads, so
    // unloading the probe gives back just its own reference.
    DriverControlLibrary probe;
    const bool supported = probe.Load(folder);
    probe.Unload();
    return supported ? 1 : 0;
}
