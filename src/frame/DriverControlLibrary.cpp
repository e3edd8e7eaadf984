/*
 * Fills a record of function pointers from a signature-checked DLL and empties it again. Load
 * checks and maps the file, looks up the entry points, then asks the library itself whether it can
 * work. Failures after mapping go through Unload, so the record holds either a module with its
 * required pointers or nothing.
 */
#include "frame/DriverControlLibrary.h"

#include "frame/FileTrust.h"
#include "frame/ModulePath.h"
#include "system/Trace.h"

const wchar_t kDriverControlFileName[] = L"Norvakwebpro.dll";

namespace {

template <class Fn>
Fn EntryPoint(HMODULE module, const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

bool DriverControlLibrary::Load(const std::wstring& folder)
{
    // Frees a library loaded earlier, whose handle would otherwise be overwritten and its
    // reference lost.
    Unload();
    std::wstring path;
    if (!CombinePath(folder, kDriverControlFileName, path)) {
        TraceRefusal(L"path too long", folder, L" + ", kDriverControlFileName);
        return false;
    }

    // The file stays open, shared for reading only, from its check until it
    // is mapped, so it cannot be swapped in between.
    VerifiedFile file;
    if (file.Open(path) != TrustResult::Trusted) return false;
    hModule = LoadVerifiedLibrary(file);
    file.Close();
    if (!hModule) {
        TraceRefusal(L"driver-control library not loaded", path);
        return false;
    }

    IsSupported = EntryPoint<IsSupportedFn>(hModule, "IsSupported");
    GetArpState = EntryPoint<GetArpStateFn>(hModule, "GetArpState");
    SetArpState = EntryPoint<SetArpStateFn>(hModule, "SetArpState");
    IsDrvInstall = EntryPoint<IsDrvInstallFn>(hModule, "IsDrvInstall");
    if (!IsSupported || !GetArpState || !SetArpState || !IsDrvInstall) {
        TraceRefusal(L"driver-control library refused", L"an entry point is missing: ", path);
        Unload();
        return false;
    }
    if (IsSupported() == 0) {
        TraceRefusal(L"driver-control library refused", L"it declares itself unsupported: ", path);
        Unload();
        return false;
    }
    // Looked up last and not checked: without it NeedUpdate reports kNoUpgrade.
    IsNeedUpdate = EntryPoint<IsNeedUpdateFn>(hModule, "IsNeedUpdate");
    return true;
}

void DriverControlLibrary::Unload()
{
    // Frees before the reset, which wipes the handle along with pointers into code that may now be
    // unmapped.
    if (hModule) FreeLibrary(hModule);
    *this = DriverControlLibrary();
}
