/*
 * Runs the modal dialog that collects one program path and an optional description, and defines
 * two helpers, the warning box and the skinned button placement. Initialisation sets the frame,
 * places the controls and limits both edits to the size of the member buffers. Browsing writes
 * only to the path edit; the buffers are filled when the user presses OK. A path that passes the
 * check sets the confirmed flag and ends the dialog, while a bad one empties the buffers and
 * leaves the dialog open.
 */
#include "dialogs/DlgWhiteListAdd.h"

#include <commdlg.h>
#include <shlwapi.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "controls/SkinRes.h"
#include "dialogs/MessageBox.h"
#include "dialogs/MessageBoxLayout.h"
#include "toolkit/Module.h"

namespace {

// Where the controls go.
constexpr POINT kBrowseButton = {300, 69};
constexpr int kOkButtonLeft = 105;
constexpr int kCancelButtonLeft = 205;
// Left, top, right, bottom: the edit is 210 wide and 23 high, so this gives {84, 70, 294, 93}.
constexpr RECT kPathEdit = {84, 70, 84 + 210, 70 + 23};
constexpr RECT kDescriptionEdit = {84, 102, 84 + 210, 102 + 23};

// The texts: from x = 16 to 22 pixels short of the right edge.
constexpr int kTextLeft = 16;
constexpr int kTextRightGap = 22;
constexpr int kPromptTop = 36;
constexpr int kPathLabelTop = 73;
constexpr int kDescriptionLabelTop = 105;
constexpr COLORREF kTextColour = 0x000000;

constexpr int kFileTitleCapacity = 256;
constexpr wchar_t kProgramPattern[] = L"*.exe";

// The open-file dialog's hook: the dialog does all the work itself.
UINT_PTR CALLBACK OpenFileHook(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

void PlaceControl(HWND control, const RECT& rc)
{
    ::SetWindowPos(control, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

bool SkinPushButtonAt(CNorvakButton& button, HWND control, int x, int y)
{
    if (!SkinPushButton(button, control)) return false;
    button.SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

int ShowWhitelistNotice(ModuleContext& module, HWND owner, UINT headlineId, UINT detailId)
{
    return ShowMessageBox(module, owner, toolkit::LoadResourceString(IDS_PRODUCT_NAME),
                          toolkit::LoadResourceString(headlineId),
                          toolkit::LoadResourceString(detailId), MSGF_OK | MSGF_ICON_WARNING);
}

CDlgWhiteListAdd::CDlgWhiteListAdd(ModuleContext& module) : CMyPopupDlgBase(module)
{
    SetPopupTimers(PopupTimers::ClosingWatch);
}

LRESULT CDlgWhiteListAdd::OnInitDialog(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    // The frame size is given before the base handler runs, and the client rectangle is read after
    // both, because the lower buttons are measured from its bottom.
    UseStandardFrame(kWidth, kHeight);
    CMyPopupDlgBase::OnInitDialog(uMsg, wParam, lParam, bHandled);
    SetWindowText(toolkit::LoadResourceString(IDS_WHITELIST_ADD_CAPTION));

    RECT client = {};
    GetClientRect(&client);
    const int buttonTop = client.bottom - kPopupButtonFromBottom;
    SkinPushButtonAt(m_btnBrowse, GetDlgItem(IDC_BTN_BROWSE), kBrowseButton.x, kBrowseButton.y);
    SkinPushButtonAt(m_btnOK, GetDlgItem(IDC_BTN_OK), kOkButtonLeft, buttonTop);
    SkinPushButtonAt(m_btnCancel, GetDlgItem(IDC_BTN_CANCEL), kCancelButtonLeft, buttonTop);

    // The edits take no more than their buffers hold, so that nothing the
    // user typed is cut without being seen.
    PlaceControl(GetDlgItem(IDC_EDIT_PATH), kPathEdit);
    PlaceControl(GetDlgItem(IDC_EDIT_DESCRIPTION), kDescriptionEdit);
    // Each buffer holds 260 units with its closing zero, so 259 can be typed. The message limits
    // typing only, not text set by the program; OnBrowse keeps to the same bound through nMaxFile.
    SendDlgItemMessage(IDC_EDIT_PATH, EM_LIMITTEXT, kTextCapacity - 1);
    SendDlgItemMessage(IDC_EDIT_DESCRIPTION, EM_LIMITTEXT, kTextCapacity - 1);
    return TRUE;
}

void CDlgWhiteListAdd::DoPaint(HDC dc)
{
    CMyPopupDlgBase::DoPaint(dc);
    RECT client = {};
    GetClientRect(&client);
    SaveDCScope saved(dc);
    ::SelectObject(dc, GetSkinRes().font12);
    ::SetTextColor(dc, kTextColour);
    ::SetBkMode(dc, TRANSPARENT);
    const struct { UINT id; int top; } texts[] = {
        {IDS_WHITELIST_ADD_PROMPT, kPromptTop},
        {IDS_WHITELIST_ADD_PATH, kPathLabelTop},
        {IDS_WHITELIST_ADD_DESCRIPTION, kDescriptionLabelTop},
    };
    for (const auto& text : texts) {
        const std::wstring line = toolkit::LoadResourceString(text.id);
        RECT area = {kTextLeft, text.top, client.right - kTextRightGap, client.bottom};
        ::DrawTextW(dc, line.c_str(), static_cast<int>(line.size()), &area,
                    DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
}

// 浏览: the system's open-file dialog for programs; the path edit shows the
// file chosen, or nothing when the user cancels.
LRESULT CDlgWhiteListAdd::OnBrowse(WORD, WORD, HWND, BOOL&)
{
    std::wstring filter = toolkit::LoadResourceString(IDS_EXE_FILTER);
    // Appended as a character, because a zero inside a string literal would end the append. The
    // filter becomes label, zero, pattern, zero.
    filter += L'\0';
    filter += kProgramPattern;
    filter += L'\0';  // the list ends with an empty entry; c_str adds the last zero

    wchar_t file[kTextCapacity] = {};
    wchar_t fileTitle[kFileTitleCapacity] = {};
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_hWnd ? m_hWnd : ::GetActiveWindow();
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = file;
    ofn.nMaxFile = kTextCapacity;
    ofn.lpstrFileTitle = fileTitle;
    ofn.nMaxFileTitle = kFileTitleCapacity;
    // With a hook set, the Explorer-style dialog can be resized only if OFN_ENABLESIZING is given
    // too. No flag demands an existing file, so OnOk has to test the path itself.
    ofn.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_ENABLEHOOK;
    ofn.lpfnHook = &OpenFileHook;
    // A failure, such as a path that does not fit the 260 units, also returns FALSE and so empties
    // the edit just as a cancel does.
    const bool chosen = ::GetOpenFileNameW(&ofn) != FALSE;
    ::SetDlgItemTextW(m_hWnd, IDC_EDIT_PATH, chosen ? file : L"");
    return 1;
}

// 确定: accepts the path of any existing file that is not a folder, with
// the description as typed.
LRESULT CDlgWhiteListAdd::OnOk(WORD, WORD, HWND, BOOL&)
{
    ::GetDlgItemTextW(m_hWnd, IDC_EDIT_PATH, m_szPath, kTextCapacity);
    // PathFileExistsW also accepts folders, hence the second test. The description is read only
    // after the path has passed, while the edits still exist.
    if (m_szPath[0] && ::PathFileExistsW(m_szPath) && !::PathIsDirectoryW(m_szPath)) {
        ::GetDlgItemTextW(m_hWnd, IDC_EDIT_DESCRIPTION, m_szDescription, kTextCapacity);
        m_bConfirmed = true;
        EndPopup(kResultConfirmed);
        return 1;
    }
    ShowWhitelistNotice(PopupModule(), m_hWnd, IDS_BAD_PROGRAM_PATH, IDS_BAD_PROGRAM_PATH_DETAIL);
    ::SetFocus(GetDlgItem(IDC_EDIT_PATH));
    // The edits keep what was typed, so the user can correct it, but the buffers are emptied so
    // that GetPath and GetDescription return nothing from a refused attempt.
    std::fill(std::begin(m_szPath), std::end(m_szPath), L'\0');
    std::fill(std::begin(m_szDescription), std::end(m_szDescription), L'\0');
    return 1;
}

LRESULT CDlgWhiteListAdd::OnCancel(WORD, WORD, HWND, BOOL&)
{
    EndPopup(kResultCancelled);
    return 1;
}
