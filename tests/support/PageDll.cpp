/*
 * Loads a page DLL and looks up its exports by name; a missing one stays null, so Loaded returns
 * false.
 */
#include "PageDll.h"

namespace uitest {

namespace {

template <class Fn>
Fn Export(HMODULE module, const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

PageDll::PageDll(const std::wstring& path)
{
    // The flag has the DLL's own dependencies searched for in its folder instead of the test
    // program's.
    m_module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!m_module) return;
    CreatePage = Export<CreatePageFn>(m_module, "CreatePage");
    InitPage = Export<InitPageFn>(m_module, "InitPage");
    UnInitPage = Export<UnInitPageFn>(m_module, "UnInitPage");
    IsSupported = Export<IsSupportedFn>(m_module, "IsSupported");
}

PageDll::~PageDll()
{
    if (m_module) FreeLibrary(m_module);
}

}  // namespace uitest
