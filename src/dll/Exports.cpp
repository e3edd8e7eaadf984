// The DLL entry point and the four exports.
#include "dll/Exports.h"

#include "dll/PageModule.h"
#include "dll/SystemPageServices.h"

namespace {

// The services of the pages that a host makes through the exports.
SystemPageServices g_systemServices;

}  // namespace

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        AttachPageModule(hInstance, g_systemServices.Services());
        DisableThreadLibraryCalls(hInstance);
    } else if (reason == DLL_PROCESS_DETACH) {
        DetachPageModule();
    }
    return TRUE;
}

extern "C" int WINAPI InitPage()
{
    return InitPageModule();
}

extern "C" HWND WINAPI CreatePage(HWND parent)
{
    return CreatePageWindow(parent);
}

extern "C" void WINAPI UnInitPage()
{
    UnInitPageModule();
}

extern "C" int WINAPI IsSupported()
{
    return IsPageModuleSupported();
}
