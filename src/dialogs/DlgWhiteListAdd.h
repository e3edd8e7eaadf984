// The add dialog of the program whitelist (dialog 1005, 添加程序白名单): the
// user picks or types the path of a program and may describe it. It ends
// with 1 and a confirmed entry only for a path of an existing file that is
// not a folder; an invalid path is reported and the dialog stays open.
//
//     CDlgWhiteListAdd add(module);
//     if (add.DoModal(m_hWnd) == 1 && add.IsConfirmed()) Use(add.GetPath(), add.GetDescription());
//
// The page's closing event also ends it with 1 (the result every popup
// gives then), but without confirming: IsConfirmed tells the two apart.
#pragma once

#include <windows.h>

#include "controls/NorvakButton.h"
#include "dialogs/PopupDlgBase.h"
#include "res/resource.h"

// The whitelist dialogs' notices: the message box with the product's title,
// a headline and detail pair of string ids, OK and the warning icon.
int ShowWhitelistNotice(ModuleContext& module, HWND owner, UINT headlineId, UINT detailId);

// Gives a button control of a whitelist dialog the skin's push-button look
// (SkinPushButton) and moves it to (x, y).
bool SkinPushButtonAt(CNorvakButton& button, HWND control, int x, int y);

class CDlgWhiteListAdd : public CMyPopupDlgBase<CDlgWhiteListAdd> {
public:
    enum { IDD = IDD_WHITELIST_ADD };
    static constexpr int kWidth = 384;
    static constexpr int kHeight = 222;
    static constexpr int kTextCapacity = 260;  // UTF-16 units of each buffer, with the zero
    static constexpr int kResultConfirmed = 1;
    static constexpr int kResultCancelled = 2;

    explicit CDlgWhiteListAdd(ModuleContext& module);

    BEGIN_MSG_MAP(CDlgWhiteListAdd)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        COMMAND_ID_HANDLER(IDC_BTN_BROWSE, OnBrowse)
        COMMAND_ID_HANDLER(IDC_BTN_OK, OnOk)
        COMMAND_ID_HANDLER(IDC_BTN_CANCEL, OnCancel)
        CHAIN_MSG_MAP(CMyPopupDlgBase<CDlgWhiteListAdd>)
    END_MSG_MAP()

    // The frame, then the prompt and the labels of the two edits.
    void DoPaint(HDC dc) override;

    // Set only when the user confirmed a valid path with 确定.
    bool IsConfirmed() const { return m_bConfirmed; }
    const wchar_t* GetPath() const { return m_szPath; }
    const wchar_t* GetDescription() const { return m_szDescription; }

private:
    LRESULT OnInitDialog(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT OnBrowse(WORD, WORD, HWND, BOOL&);
    LRESULT OnOk(WORD, WORD, HWND, BOOL&);
    LRESULT OnCancel(WORD, WORD, HWND, BOOL&);

    wchar_t m_szPath[kTextCapacity] = {};
    wchar_t m_szDescription[kTextCapacity] = {};
    bool m_bConfirmed = false;
    CNorvakButton m_btnBrowse;
    CNorvakButton m_btnCancel;
};
