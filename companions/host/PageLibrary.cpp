/*
 * Loads a DLL and fills the function pointers that callers use directly; they are valid only
 * between a successful Load and the next Free.
 */
#include "PageLibrary.h"

#include <cstring>

namespace {

template <typename Fn>
bool LookUp(HMODULE module, const char* name, Fn& fn, std::wstring& error)
{
    fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    if (fn) return true;
    error = L"export missing: " + std::wstring(name, name + strlen(name));
    return false;
}

}  // namespace

bool PageLibrary::Load(const std::wstring& path, std::wstring& error)
{
    // Releases an earlier DLL, so loading twice does not leak its handle.
    Free();
    m_module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!m_module) {
        error = L"cannot load " + path + L" (error " + std::to_wstring(GetLastError()) + L")";
        return false;
    }
    // Stops at the first missing export, which is the one error names.
    if (!LookUp(m_module, "CreatePage", CreatePage, error) ||
        !LookUp(m_module, "InitPage", InitPage, error) ||
        !LookUp(m_module, "UnInitPage", UnInitPage, error) ||
        !LookUp(m_module, "IsSupported", IsSupported, error)) {
        Free();
        return false;
    }
    return true;
}

void PageLibrary::Free()
{
    if (m_module) FreeLibrary(m_module);
    // Clearing the handle makes a repeated Free harmless.
    m_module = nullptr;
    CreatePage = nullptr;
    InitPage = nullptr;
    UnInitPage = nullptr;
    IsSupported = nullptr;
}
