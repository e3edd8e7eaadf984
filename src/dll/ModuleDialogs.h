// The module's own dialogs behind the page's PageDialogs: the detail dialogs
// and the page's message box.
#pragma once

#include "dialogs/DialogServices.h"
#include "dialogs/DlgLog.h"
#include "page/PageDialogs.h"

class ModuleDialogs final : public PageDialogs {
public:
    // services: what each dialog is made with. observer: told the steps of
    // every load of the log dialog (none by default).
    explicit ModuleDialogs(const DialogServices& services,
                           CDlgLog::LoadStepObserver observer = nullptr)
        : m_services(services), m_logObserver(observer)
    {
    }

    INT_PTR ActiveDefense(HWND owner, ProtectionSettings* settings) override;
    INT_PTR IpMac(HWND owner, ProtectionSettings* settings) override;
    INT_PTR ViewBind(HWND owner, ProtectionSettings* settings) override;
    INT_PTR Log(HWND owner, ProtectionSettings* settings, bool& logCleared) override;
    INT_PTR WhiteList(HWND owner, ProtectionSettings* settings) override;
    bool Confirm(HWND owner, PageQuestion question) override;

private:
    DialogServices m_services;
    CDlgLog::LoadStepObserver m_logObserver;
};
