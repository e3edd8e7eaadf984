#include "dll/PageModule.h"

#include <objbase.h>

#include <string>

#include "dll/ModuleState.h"
#include "frame/ActivationContext.h"
#include "page/MainDlg.h"
#include "system/Trace.h"
#include "toolkit/Module.h"

namespace {

const wchar_t kDriverFolder[] = L"..\\ostrel\\";
// UnInitPage waits at most this long for an enable worker to end.
constexpr DWORD kShutdownWaitMs = 5000;

// What the module was started with, for each page it makes.
PageServices g_services;

void ReleasePage(ModuleState& module)
{
    CMainDlg* page = module.page;
    module.page = nullptr;
    if (page) page->Release();
}

// A page object serves one window. Once that window is gone the next page
// begins: nothing of the old page is alive any more, so the closing event
// that its end signalled is reset for the new one.
void BeginPageLifetime(ModuleState& module)
{
    if (module.page && module.page->HasEnded()) ReleasePage(module);
    if (module.page) return;
    module.page = new CMainDlg(PageModuleServices());
    ResetEvent(module.hClosingEvent);
}

}  // namespace

void AttachPageModule(HINSTANCE instance, const PageServices& services)
{
    StartTrace();
    g_services = services;
    toolkit::SetResourceInstance(instance);
    try {
        StartModule(instance);
    } catch (...) {
        // Without its folder the module loads no library: InitPage fails.
    }
}

PageServices PageModuleServices()
{
    PageServices services = g_services;
    ModuleState& module = Module();
    if (!services.driver) services.driver = &module.driver;
    if (!services.module) services.module = &module.context;
    return services;
}

ModuleContext& PageModuleContext()
{
    return Module().context;
}

CMainDlg* PageModulePage()
{
    return Module().page;
}

void DetachPageModule()
{
    g_services = PageServices();
    toolkit::SetResourceInstance(nullptr);
}

int InitPageModule()
{
    ModuleState& module = Module();
    bool loadedHere = false, comHere = false;
    try {
        std::wstring folder;
        if (!ModuleRelativePath(module.context, kDriverFolder, folder)) return 0;
        // A second call keeps the library and the page object of the first.
        if (!module.driver.IsLoaded()) {
            if (!module.driver.Load(folder)) return 0;
            loadedHere = true;
        }
        if (!module.comInitialised) {
            module.comInitialised = comHere =
                SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        }
        BeginPageLifetime(module);
        return 1;
    } catch (...) {
        // Out of memory: leave the module as this call found it.
        if (!module.page) {
            if (loadedHere) module.driver.Unload();
            if (comHere) {
                CoUninitialize();
                module.comInitialised = false;
            }
        }
        return 0;
    }
}

HWND CreatePageWindow(HWND parent)
{
    try {
        ModuleState& module = Module();
        if (!module.page) return nullptr;
        // The host made the page again after its window went.
        if (module.page->HasEnded()) BeginPageLifetime(module);
        CMainDlg* page = module.page;
        // One window per page object, in the parent it was made for.
        if (page->IsWindow()) return ::GetParent(page->m_hWnd) == parent ? page->m_hWnd : nullptr;

        HWND hwnd = nullptr;
        {
            ActivationContextScope controls6(module.context.instance);
            hwnd = page->Create(parent);
        }
        if (!hwnd) {
            TraceRefusal(L"page window not created", L"error ", GetLastError());
            return nullptr;
        }

        RECT client = {};
        GetClientRect(parent, &client);
        SetWindowPos(hwnd, nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return hwnd;
    } catch (...) {
        return nullptr;
    }
}

void UnInitPageModule()
{
    try {
        ModuleState& module = Module();
        SetEvent(module.hClosingEvent);
        // A running enable ends now instead of after the rest of its wait.
        if (module.page) module.page->StopEnable();
        WaitForSingleObject(module.hShutdownWaitEvent, kShutdownWaitMs);

        ReleasePage(module);
        if (module.driver.IsLoaded()) module.driver.Unload();
        if (module.comInitialised) {
            CoUninitialize();
            module.comInitialised = false;
        }
        ReleaseModuleActivationContext();
    } catch (...) {
    }
}

int IsPageModuleSupported()
{
    try {
        std::wstring folder;
        if (!ModuleRelativePath(Module().context, kDriverFolder, folder)) return 0;
        DriverControlLibrary probe;
        const bool supported = probe.Load(folder);
        probe.Unload();
        return supported ? 1 : 0;
    } catch (...) {
        return 0;
    }
}
