#include "PopupTestSupport.h"
#include "ProcessServices.h"

#include <cwchar>

#include <gtest/gtest.h>
#include <utility>

#include <commctrl.h>

#include "Staging.h"
#include "controls/DVListView.h"
#include "dll/PageModule.h"
#include "res/resource.h"
#include "toolkit/Module.h"
#include "toolkit/WindowBinding.h"

namespace popuptest {

StagedPageModule::StagedPageModule()
{
    if (m_tree.Copy(L"Norvakarpfw.dll", m_tree.Bin()).empty()) return;
    if (m_tree.Copy(L"Norvakwebpro.dll", m_tree.Ostrel()).empty()) return;
    m_library = LoadLibraryExW((m_tree.Bin() + L"Norvakarpfw.dll").c_str(), nullptr,
                               LOAD_WITH_ALTERED_SEARCH_PATH);
    if (m_library) AttachPageModule(m_library, uitest::ProcessServices());
}

StagedPageModule::~StagedPageModule()
{
    if (!m_library) return;
    UnInitPageModule();
    DetachPageModule();
    FreeLibrary(m_library);
}

namespace {

StagedPageModule* g_pageModule = nullptr;

// Takes the staged module down once the tests have run, while the program
// still runs normally (not from the statics' destruction at its exit).
class PageModuleEnvironment : public testing::Environment {
public:
    void TearDown() override
    {
        delete g_pageModule;
        g_pageModule = nullptr;
    }
};

}  // namespace

StagedPageModule& PageModule()
{
    if (!g_pageModule) {
        g_pageModule = new StagedPageModule();
        testing::AddGlobalTestEnvironment(new PageModuleEnvironment);
    }
    return *g_pageModule;
}

HMODULE UsePageModuleResources()
{
    return PageModule().Library();
}

bool BeginPageLifetime()
{
    return UsePageModuleResources() && InitPageModule() == 1;
}

void EndPageLifetime()
{
    UnInitPageModule();
}

const CDVListView* ListOf(HWND dialog)
{
    // A subclassed window is bound to its window object's base.
    using ListWindowBase = CWindowImplBaseT<CWindow, CControlWinTraits>;
    const auto* bound = static_cast<const ListWindowBase*>(
        toolkit::detail::BoundObject(::GetDlgItem(dialog, IDC_LIST)));
    return static_cast<const CDVListView*>(bound);
}

RowAdditionWatch* RowAdditionWatch::s_watch = nullptr;

RowAdditionWatch::RowAdditionWatch()
{
    s_watch = this;
    m_hook = ::SetWindowsHookExW(WH_CALLWNDPROC, &Hook, nullptr, ::GetCurrentThreadId());
}

RowAdditionWatch::~RowAdditionWatch()
{
    if (m_hook) ::UnhookWindowsHookEx(m_hook);
    s_watch = nullptr;
}

LRESULT CALLBACK RowAdditionWatch::Hook(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // The hook sees the message before the control does: the count it
    // answers is still the old one.
    if (code == HC_ACTION && s_watch &&
        (sent->message == LVM_INSERTITEMW ||
         (sent->message == LVM_SETITEMCOUNT &&
          sent->wParam > static_cast<WPARAM>(::SendMessageW(sent->hwnd, LVM_GETITEMCOUNT, 0, 0)))))
        ++s_watch->m_added;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace popuptest
