/*
 * Shows the page's modal detail dialogs and asks its yes-or-no questions. Each detail dialog is a
 * local object built with the module's context and the stored services, then handed to one helper
 * that gives it the settings, runs it and passes its result back. Questions take another path: a
 * table-like switch turns the question into texts and flags, the texts are resolved to strings,
 * and the message box's result is reduced to a bool.
 */
#include "dll/ModuleDialogs.h"

#include "dialogs/DlgActiveDefense.h"
#include "dialogs/DlgIPMac.h"
#include "dialogs/DlgViewBind.h"
#include "dialogs/DlgWhiteList.h"
#include "dialogs/MessageBox.h"
#include "dll/ModuleState.h"
#include "page/PageTexts.h"
#include "res/resource.h"
#include "system/Trace.h"
#include "toolkit/Module.h"

namespace {

// What DoModal returns for a dialog whose window could not be created.
constexpr INT_PTR kDialogNotCreated = -1;

// Runs a detail dialog modally over the page with the page's settings; a
// dialog whose window could not be made or bound to its object is traced.
template <typename Dialog>
INT_PTR RunDialog(Dialog& dialog, HWND owner, ProtectionSettings* settings)
{
    // Must come before DoModal, which returns only once the dialog has closed; settings must stay
    // valid until then.
    dialog.SetSettings(settings);
    const INT_PTR result = dialog.DoModal(owner);
    if (result == kDialogNotCreated)
        TraceRefusal(L"dialog not created", L"template ", static_cast<int>(Dialog::IDD), L", error ",
                     GetLastError());
    return result;
}

// Chosen when the dialog type is named explicitly, as Dialog cannot be deduced from these
// arguments; the call inside deduces it from the object and so reaches the overload above.
template <typename Dialog>
INT_PTR RunDialog(const DialogServices& services, HWND owner, ProtectionSettings* settings)
{
    Dialog dialog(Module().context, services);
    return RunDialog(dialog, owner, settings);
}

// A question's texts, from the string table or given, and its buttons and icon.
struct QuestionText {
    UINT headlineId;
    UINT detailId;
    const wchar_t* headline;  // when headlineId is 0
    // Used when detailId is 0 and must not be null then, because Confirm builds a std::wstring
    // from it.
    const wchar_t* detail;
    UINT flags;
};

QuestionText TextOf(PageQuestion question)
{
    switch (question) {
    case PageQuestion::kRestartAfterUninstall:
        return {IDS_UNINSTALLED_RESTART, IDS_UNINSTALLED_RESTART_DETAIL, nullptr, nullptr,
                MSGF_RESTART_NOW | MSGF_CANCEL | MSGF_ICON_WARNING};
    case PageQuestion::kBrieflyOffline:
        return {IDS_BRIEFLY_OFFLINE, IDS_BRIEFLY_OFFLINE_DETAIL, nullptr, nullptr,
                MSGF_CONTINUE_ENABLE | MSGF_CANCEL | MSGF_ICON_INFO};
    case PageQuestion::kRestartAfterInstall:
        return {IDS_INSTALLED_RESTART, IDS_INSTALLED_RESTART_DETAIL, nullptr, nullptr,
                MSGF_RESTART_NOW | MSGF_CANCEL | MSGF_ICON_QUESTION};
    case PageQuestion::kBindManually:
        return {IDS_BIND_MANUALLY, IDS_BIND_MANUALLY_DETAIL, nullptr, nullptr,
                MSGF_CONTINUE_BIND | MSGF_CANCEL | MSGF_ICON_QUESTION};
    case PageQuestion::kCheckManualGateway:
        return {IDS_CHECK_MANUAL_GATEWAY, IDS_CHECK_MANUAL_GATEWAY_DETAIL, nullptr, nullptr,
                MSGF_OK | MSGF_CANCEL | MSGF_ICON_QUESTION};
    case PageQuestion::kStealth:
        break;
    }
    // Reached by kStealth and by any value without a case. Both ids are 0, so Confirm takes the
    // two literal texts and loads neither from the string table.
    return {0, 0, kTextStealthQuestion, kTextStealthDetail,
            MSGF_CONTINUE_ENABLE | MSGF_CANCEL | MSGF_ICON_QUESTION};
}

}  // namespace

INT_PTR ModuleDialogs::ActiveDefense(HWND owner, ProtectionSettings* settings)
{
    return RunDialog<CDlgActiveDefense>(m_services, owner, settings);
}

INT_PTR ModuleDialogs::IpMac(HWND owner, ProtectionSettings* settings)
{
    return RunDialog<CDlgIPMac>(m_services, owner, settings);
}

INT_PTR ModuleDialogs::ViewBind(HWND owner, ProtectionSettings* settings)
{
    return RunDialog<CDlgViewBind>(m_services, owner, settings);
}

// Keeps the dialog object itself, since IsLogCleared is read after the modal run; logCleared is
// also written when the window could not be created.
INT_PTR ModuleDialogs::Log(HWND owner, ProtectionSettings* settings, bool& logCleared)
{
    CDlgLog dialog(Module().context, m_services, m_logObserver);
    const INT_PTR result = RunDialog(dialog, owner, settings);
    logCleared = dialog.IsLogCleared();
    return result;
}

INT_PTR ModuleDialogs::WhiteList(HWND owner, ProtectionSettings* settings)
{
    return RunDialog<CDlgWhiteList>(m_services, owner, settings);
}

// Only kMsgResultOk counts as consent; every other result gives false.
bool ModuleDialogs::Confirm(HWND owner, PageQuestion question)
{
    const QuestionText text = TextOf(question);
    const std::wstring headline =
        text.headlineId ? toolkit::LoadResourceString(text.headlineId) : text.headline;
    const std::wstring detail =
        text.detailId ? toolkit::LoadResourceString(text.detailId) : text.detail;
    return ShowMessageBox(Module().context, owner, toolkit::LoadResourceString(IDS_PRODUCT_NAME),
                          headline, detail, text.flags) == kMsgResultOk;
}
