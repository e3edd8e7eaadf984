// The program whitelist dialog (dialog 1004, 程序白名单): the programs whose
// traffic the protection leaves alone, each with its icon, name, file
// description, the time it was added and the user's description. The user
// ticks rows and deletes them, or adds a program through CDlgWhiteListAdd.
// The dialog only reads arpw.dat (after asking the monitor to write it);
// every change goes to the monitor: an addition as the add block, a removal
// as HostCommand 10 with the entry's add time.
//
//     CDlgWhiteList dlg(module, services);
//     dlg.SetSettings(&m_settings);
//     dlg.DoModal(m_hWnd);
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>

#include "controls/NorvakButton.h"
#include "dialogs/DetailListHost.h"
#include "dialogs/ListViewWhiteList.h"
#include "dialogs/DialogServices.h"
#include "dialogs/PopupDlgBase.h"
#include "formats/WhiteListFile.h"
#include "res/resource.h"
#include "settings/ProtectionSettings.h"

class CDlgWhiteList : public CMyPopupDlgBase<CDlgWhiteList>,
                      public CDetailListDialog<CDlgWhiteList, CListViewWhiteList> {
public:
    enum { IDD = IDD_WHITELIST };
    static constexpr int kWidth = 558;
    static constexpr int kHeight = 330;
    // Before the user first clicks a header the rows keep the file's order.
    static constexpr int kNoSortColumn = kDetailListUnsorted;

    CDlgWhiteList(ModuleContext& module, const DialogServices& services);

    // The page's settings; without them the dialog neither loads, adds nor
    // deletes.
    void SetSettings(ProtectionSettings* settings) { m_pSettings = settings; }

    BEGIN_MSG_MAP(CDlgWhiteList)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        NOTIFY_HANDLER(IDC_LIST, NM_CLICK, OnListClick)
        COMMAND_ID_HANDLER(IDC_BTN_ADD, OnAdd)
        COMMAND_ID_HANDLER(IDC_BTN_DELETE, OnDelete)
        COMMAND_ID_HANDLER(IDC_BTN_OK, OnCloseWindow)
        CHAIN_MSG_MAP((CDetailListDialog<CDlgWhiteList, CListViewWhiteList>))
        CHAIN_MSG_MAP(CMyPopupDlgBase<CDlgWhiteList>)
    END_MSG_MAP()

    // Timer 100: the rows from the file, after the monitor has written it.
    void LoadPopupData() override;

    int GetSortColumn() const { return m_sort.column; }
    bool IsSortAscending() const { return m_sort.ascending; }

private:
    LRESULT OnInitDialog(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT OnListClick(int, LPNMHDR header, BOOL&);
    LRESULT OnAdd(WORD, WORD, HWND, BOOL&);
    LRESULT OnDelete(WORD, WORD, HWND, BOOL&);
    LRESULT OnCloseWindow(WORD, WORD, HWND, BOOL&);

    // HostCommand 104, then the file into m_records; false when it could
    // not be read.
    bool ReadRecords();
    // Appends an unticked row for an entry.
    void AddEntryRow(int64_t addTime, const std::wstring& path, const std::wstring& description);
    // Enabled exactly when at least one row is ticked.
    void UpdateDeleteButton();

    ProtectionSettings* m_pSettings = nullptr;
    DialogServices m_services;
    WhitelistList m_records;
    int m_nNextCreationIndex = 0;
    CNorvakButton m_btnAdd;
    CNorvakButton m_btnDelete;
    std::wstring m_strFilePath;  // empty when the module folder is not known
};
