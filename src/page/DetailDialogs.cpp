/*
 * Opens each dialog through a replaceable table of function pointers. The table is read at the
 * moment of the call, so an exchange takes effect from the next dialog on. The defaults stay in a
 * constant table of their own and can be put back at any time.
 */
#include "page/DetailDialogs.h"

#include "dialogs/DlgActiveDefense.h"
#include "dialogs/DlgIPMac.h"
#include "dialogs/DlgLog.h"
#include "dialogs/DlgViewBind.h"
#include "dialogs/DlgWhiteList.h"
#include "system/Trace.h"

namespace {

// A missing runner counts as a dialog whose window could not be created.
constexpr INT_PTR kDialogNotCreated = -1;

// A dialog whose window could not be made or bound to its object.
INT_PTR TraceNotCreated(INT_PTR result, int templateId)
{
    // The last error is read only after a failure; a Windows call placed between DoModal and this
    // line could replace it.
    if (result == kDialogNotCreated)
        TraceRefusal(L"dialog not created", L"template ", templateId, L", error ", GetLastError());
    return result;
}

// Runs a detail dialog modally over the page with the page's settings.
template <typename Dialog>
INT_PTR RunDialog(HWND owner, ProtectionSettings* settings)
{
    // Dialog has to offer SetSettings, DoModal and IDD. The settings go in first, because DoModal
    // returns only once the dialog is over.
    Dialog dialog;
    dialog.SetSettings(settings);
    return TraceNotCreated(dialog.DoModal(owner), static_cast<int>(Dialog::IDD));
}

INT_PTR RunLog(HWND owner, ProtectionSettings* settings, bool* logCleared)
{
    CDlgLog dialog;
    dialog.SetSettings(settings);
    const INT_PTR result = TraceNotCreated(dialog.DoModal(owner), CDlgLog::IDD);
    // The flag lives in the dialog object, so it is fetched after DoModal and before the object
    // goes out of scope.
    if (logCleared) *logCleared = dialog.IsLogCleared();
    return result;
}

const DetailDialogRunners kModuleRunners = {
    RunDialog<CDlgActiveDefense>,
    RunDialog<CDlgIPMac>,
    RunDialog<CDlgViewBind>,
    RunLog,
    RunDialog<CDlgWhiteList>,
};

DetailDialogRunners& CurrentRunners()
{
    // Copied on the first call; an exchange changes this copy and leaves kModuleRunners as it is.
    static DetailDialogRunners runners = kModuleRunners;
    return runners;
}

INT_PTR Run(INT_PTR (*runner)(HWND, ProtectionSettings*), HWND owner, ProtectionSettings* settings)
{
    // A null entry gives -1 without a trace, since no window was attempted.
    return runner ? runner(owner, settings) : kDialogNotCreated;
}

}  // namespace

const DetailDialogRunners& DefaultDetailDialogRunners()
{
    return kModuleRunners;
}

const DetailDialogRunners& GetDetailDialogRunners()
{
    return CurrentRunners();
}

DetailDialogRunners SetDetailDialogRunners(const DetailDialogRunners& runners)
{
    // Held by value: a reference would already show the new runners after the assignment.
    const DetailDialogRunners previous = CurrentRunners();
    CurrentRunners() = runners;
    return previous;
}

INT_PTR RunActiveDefenseDialog(HWND owner, ProtectionSettings* settings)
{
    return Run(GetDetailDialogRunners().activeDefense, owner, settings);
}

INT_PTR RunIpMacDialog(HWND owner, ProtectionSettings* settings)
{
    return Run(GetDetailDialogRunners().ipMac, owner, settings);
}

INT_PTR RunViewBindDialog(HWND owner, ProtectionSettings* settings)
{
    return Run(GetDetailDialogRunners().viewBind, owner, settings);
}

INT_PTR RunLogDialog(HWND owner, ProtectionSettings* settings, bool* logCleared)
{
    // The runner gets a valid pointer even when the caller passes null, and without a runner the
    // caller still receives false.
    bool cleared = false;
    const auto runner = GetDetailDialogRunners().log;
    const INT_PTR result = runner ? runner(owner, settings, &cleared) : kDialogNotCreated;
    if (logCleared) *logCleared = cleared;
    return result;
}

INT_PTR RunWhiteListDialog(HWND owner, ProtectionSettings* settings)
{
    return Run(GetDetailDialogRunners().whiteList, owner, settings);
}
