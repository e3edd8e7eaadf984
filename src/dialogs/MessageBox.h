// The page's own message box (dialog 1002), used everywhere instead of the
// system's: an icon, a headline, a detail text and up to two buttons chosen
// by flags (MSGF_*, MessageBoxLayout.h), on the popups' skinned frame.
//
//     if (ShowMessageBox(module, m_hWnd, toolkit::LoadResourceString(IDS_PRODUCT_NAME),
//                        toolkit::LoadResourceString(IDS_CLEAR_LOG_QUESTION),
//                        toolkit::LoadResourceString(IDS_CLEAR_LOG_QUESTION_DETAIL),
//                        MSGF_OK | MSGF_CANCEL | MSGF_ICON_QUESTION) == kMsgResultOk) ...
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "controls/NorvakButton.h"
#include "dialogs/MessageBoxLayout.h"
#include "dialogs/PopupDlgBase.h"
#include "res/resource.h"

// Shows the message box of module modally over owner and returns the
// result of the button pressed (MessageBoxLayout.h), 8 when it is closed with its close
// button or WM_CLOSE, or -1 when it cannot be shown. A null owner, or one
// that no longer exists, is replaced by the traffic monitor's floating
// window; when that is gone too the box has no owner and is centred on the
// desktop's work area. Headline and detail may be empty.
int ShowMessageBox(ModuleContext& module, HWND owner, const std::wstring& title,
                   const std::wstring& headline, const std::wstring& detail, UINT flags);

// The popup frame over dialog 1002. It runs no timers, so it stays until
// one of its buttons ends it, even while the page is being unloaded.
class CDlgShowMessageBase : public CMyPopupDlgBase<CDlgShowMessageBase> {
public:
    enum { IDD = IDD_MESSAGEBOX };

    explicit CDlgShowMessageBase(ModuleContext& module) : CMyPopupDlgBase(module) {}

    BEGIN_MSG_MAP(CDlgShowMessageBase)
        CHAIN_MSG_MAP(CMyPopupDlgBase<CDlgShowMessageBase>)
    END_MSG_MAP()
};

class CDlgShowMsgCommon : public CDlgShowMessageBase {
public:
    static constexpr int kWidth = 380;
    static constexpr int kHeight = 211;

    CDlgShowMsgCommon(ModuleContext& module, std::wstring title, std::wstring headline,
                      std::wstring detail, UINT flags);

    BEGIN_MSG_MAP(CDlgShowMsgCommon)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        COMMAND_ID_HANDLER(IDC_BTN_OK, OnFirstButton)
        COMMAND_ID_HANDLER(IDC_BTN_CANCEL, OnSecondButton)
        CHAIN_MSG_MAP(CDlgShowMessageBase)
    END_MSG_MAP()

    // The frame, the icon, the small window icon, the title, then the
    // headline and the detail broken into lines at the text column.
    void DoPaint(HDC dc) override;

    // The display lines, broken at the first paint and kept.
    const std::vector<std::wstring>& HeadlineLines() const { return m_headlineLines; }
    const std::vector<std::wstring>& DetailLines() const { return m_detailLines; }

private:
    LRESULT OnInitDialog(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT OnFirstButton(WORD, WORD, HWND, BOOL&);
    LRESULT OnSecondButton(WORD, WORD, HWND, BOOL&);

    void LayOutButtons(const MessageBoxButtons& buttons);
    // Breaks the headline and the detail into lines once, in their fonts.
    void BreakLines(HDC dc, int columnWidth);

    UINT m_nFlags;
    std::wstring m_strTitle;
    std::wstring m_strHeadline;
    std::wstring m_strDetail;
    std::vector<std::wstring> m_headlineLines;
    std::vector<std::wstring> m_detailLines;
    bool m_bLinesBroken = false;
    CNorvakButton m_btnSecond;  // control 1502
    int m_nFirstResult = 0;
    int m_nSecondResult = 0;
    MessageBoxLook m_look;
};
