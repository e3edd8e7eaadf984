// The protection log dialog (dialog 1010, 防护日志): the records of
// "..\ostrel\arp.log" in a sortable list, after asking the monitor to bring
// the file up to date; a button to read it again and one that asks the
// monitor to clear all logs.
//
//     CDlgLog dlg(module, services);
//     dlg.SetSettings(&m_settings);
//     dlg.DoModal(m_hWnd);
//     if (dlg.IsLogCleared()) ReloadCountersFromLog(true);
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/NorvakButton.h"
#include "formats/ArpLog.h"
#include "dialogs/DetailListHost.h"
#include "dialogs/ListViewLog.h"
#include "dialogs/DialogServices.h"
#include "dialogs/PopupDlgBase.h"
#include "res/resource.h"
#include "settings/ProtectionSettings.h"

class CDlgLog : public CMyPopupDlgBase<CDlgLog>,
               public CDetailListDialog<CDlgLog, CListViewLog> {
public:
    enum { IDD = IDD_LOG };
    static constexpr int kWidth = 620;
    static constexpr int kHeight = 500;

    // Told the name of each step of a load: "start", then as each step
    // ends "read" (the monitor asked and the file read), "rows", "append",
    // "sort" and "shown" (redrawing back on). For benchmarks; none by
    // default.
    using LoadStepObserver = void (*)(const char* step);

    CDlgLog(ModuleContext& module, const DialogServices& services,
            LoadStepObserver observer = nullptr);

    // The page's settings; while none are set the dialog loads nothing and
    // cannot clear the log.
    void SetSettings(ProtectionSettings* settings) { m_pSettings = settings; }
    // Whether the log was cleared in this run.
    bool IsLogCleared() const { return m_bLogCleared; }

    BEGIN_MSG_MAP(CDlgLog)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        COMMAND_ID_HANDLER(IDC_BTN_REFRESH, OnRefresh)
        COMMAND_ID_HANDLER(IDC_BTN_CLEAR_LOG, OnClearLog)
        CHAIN_MSG_MAP((CDetailListDialog<CDlgLog, CListViewLog>))
        CHAIN_MSG_MAP(CMyPopupDlgBase<CDlgLog>)
    END_MSG_MAP()

    // Timer 100, right after the dialog is shown.
    void LoadPopupData() override { LoadLog(); }

    // The rows of the records in list order, as a load appends them; the
    // rows keep the records.
    static CDVListView::RowVector MakeRows(ArpLogList records, int64_t startOfToday);

private:
    LRESULT OnInitDialog(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT OnRefresh(WORD, WORD, HWND, BOOL&);
    LRESULT OnClearLog(WORD, WORD, HWND, BOOL&);

    void SetUpButtons();
    // Asks the monitor for an up-to-date log, reads it and shows its records.
    void LoadLog();
    // The clear button is enabled exactly while the list has rows.
    void UpdateClearButton();
    void NoteLoadStep(const char* step) const;

    ProtectionSettings* m_pSettings = nullptr;
    DialogServices m_services;
    CNorvakButton m_btnRefresh;    // control 1080
    CNorvakButton m_btnClearLog;   // control 1081
    std::wstring m_strLogPath;
    bool m_bLogCleared = false;
    LoadStepObserver m_loadStepObserver;
};
