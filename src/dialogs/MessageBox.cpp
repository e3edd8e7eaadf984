/*
 * Shows a modal message box whose buttons, icon and colours follow from the flags. ShowMessageBox
 * settles the owner and runs the dialog; OnInitDialog sets up the frame, lays out the buttons and
 * chooses the look that DoPaint later uses. The title, headline and detail are painted straight
 * onto the window, not held in controls. Line breaking waits for the first paint, since it needs a
 * device context to measure with, and its result is kept for later paints. Each button ends the
 * popup with the result that LayOutButtons stored for it.
 */
#include "dialogs/MessageBox.h"

#include <utility>

#include "controls/SkinDraw.h"
#include "controls/SkinRes.h"
#include "controls/TextMeasure.h"
#include "toolkit/Gdi.h"

namespace {

constexpr POINT kIconAt = {25, 49};        // the message icon's top-left
constexpr POINT kSmallIconAt = {6, 9};     // the window icon before the title
constexpr RECT kTitleArea = {25, 9, 0, 0};  // right edge and bottom from the client
constexpr int kTitleRightMargin = 22;
constexpr int kButtonRightMargin = 11;  // right-hand button slot, from the client's right edge
constexpr int kButtonGap = 10;          // between the two buttons
constexpr COLORREF kTitleColor = 0xFFFFFF;

void DrawLine(HDC dc, int x, int y, const std::wstring& line)
{
    // An empty line draws nothing but still has its own entry in the placement, so the lines after
    // it keep their positions.
    if (!line.empty())
        ::ExtTextOutW(dc, x, y, 0, nullptr, line.c_str(), static_cast<UINT>(line.size()), nullptr);
}

}  // namespace

int ShowMessageBox(ModuleContext& module, HWND owner, const std::wstring& title,
                   const std::wstring& headline, const std::wstring& detail, UINT flags)
{
    // A dialog over a window that is gone would not show at all.
    if (!owner || !::IsWindow(owner)) owner = FloatingWindow(module);
    // The replacement owner is checked too; if that window is also gone, the box runs without an
    // owner.
    if (owner && !::IsWindow(owner)) owner = nullptr;
    CDlgShowMsgCommon dlg(module, title, headline, detail, flags);
    return static_cast<int>(dlg.DoModal(owner));
}

CDlgShowMsgCommon::CDlgShowMsgCommon(ModuleContext& module, std::wstring title,
                                     std::wstring headline, std::wstring detail, UINT flags)
    : CDlgShowMessageBase(module),
      m_nFlags(flags),
      m_strTitle(std::move(title)),
      m_strHeadline(std::move(headline)),
      m_strDetail(std::move(detail))
{
}

LRESULT CDlgShowMsgCommon::OnInitDialog(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    // These settings come before the base's OnInitDialog so that they are in place when it runs.
    SetPopupSize(kWidth, kHeight);
    SetToolWindow(false);
    SetSkinMargins(kPopupFrameMargins);
    SetDrawCaption(false);  // the title is drawn by DoPaint below
    SetCloseResult(kMsgResultClosed);
    CDlgShowMessageBase::OnInitDialog(uMsg, wParam, lParam, bHandled);
    // The window's text is what the box shows as its title.
    SetWindowText(m_strTitle);

    SkinPushButton(m_btnOK, GetDlgItem(IDC_BTN_OK));
    SkinPushButton(m_btnSecond, GetDlgItem(IDC_BTN_CANCEL));
    // The buttons are measured and moved here, which needs the client area at its final size.
    LayOutButtons(ChooseMessageButtons(m_nFlags));
    m_look = ChooseMessageLook(m_nFlags);
    return FALSE;  // no default focus
}

// Captions, results and visibility per the flags. Both buttons stand on the
// footer band, 38 pixels above the bottom; the right-hand slot belongs to
// the second button when it is shown, else to the first, and the first
// stands 10 pixels left of a shown second.
void CDlgShowMsgCommon::LayOutButtons(const MessageBoxButtons& buttons)
{
    RECT client = {};
    GetClientRect(&client);
    const int top = client.bottom - kPopupButtonFromBottom;
    const auto widthOf = [](const CWindow& button) {
        // This rectangle is in screen coordinates, so only its width is used and not its position.
        RECT rc = {};
        button.GetWindowRect(&rc);
        return rc.right - rc.left;
    };
    const auto place = [top](CWindow& button, int left) {
        button.SetWindowPos(nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };

    CWindow first = GetDlgItem(IDC_BTN_OK);
    CWindow second = GetDlgItem(IDC_BTN_CANCEL);
    // Results are stored for both buttons, shown or not; the click handlers read nothing else.
    m_nFirstResult = buttons.first.result;
    m_nSecondResult = buttons.second.result;
    first.SetWindowText(buttons.first.text);
    second.SetWindowText(buttons.second.text);

    // The slot is a right edge that moves left. In a client 400 wide with 70-pixel buttons it
    // starts at 389: a shown second button goes to 319 and the first to 239, while a first button
    // alone goes to 319.
    int slot = client.right - kButtonRightMargin;
    if (buttons.second.shown) {
        slot -= widthOf(second);
        place(second, slot);
        slot -= kButtonGap;
    }
    if (buttons.first.shown) place(first, slot - widthOf(first));
    // SW_SHOWNA shows a button without activating it, in keeping with the missing default focus.
    first.ShowWindow(buttons.first.shown ? SW_SHOWNA : SW_HIDE);
    second.ShowWindow(buttons.second.shown ? SW_SHOWNA : SW_HIDE);
}

LRESULT CDlgShowMsgCommon::OnFirstButton(WORD, WORD, HWND, BOOL&)
{
    EndPopup(m_nFirstResult);
    return 1;
}

LRESULT CDlgShowMsgCommon::OnSecondButton(WORD, WORD, HWND, BOOL&)
{
    EndPopup(m_nSecondResult);
    return 1;
}

void CDlgShowMsgCommon::BreakLines(HDC dc, int columnWidth)
{
    // The texts are wrapped once only, so a later change to them or to the column width would have
    // to clear this flag.
    if (m_bLinesBroken) return;
    m_bLinesBroken = true;
    const CNorvakSkinRes& skin = GetSkinRes();
    SaveDCScope saved(dc);
    // The wrapping measures with the font selected in the device context, so each text needs the
    // font that DoPaint draws it with. A missing font leaves the current one selected.
    if (skin.font16Bold) ::SelectObject(dc, skin.font16Bold);
    WrapHeadlineLines(m_strHeadline, CDCTextMeasurer(dc), columnWidth, m_headlineLines);
    if (skin.font12) ::SelectObject(dc, skin.font12);
    m_detailLines.clear();
    WrapTextLines(m_strDetail, dc, columnWidth, m_detailLines);
}

void CDlgShowMsgCommon::DoPaint(HDC dc)
{
    // The base paints first, so that the icons and texts lie on top of its background.
    CDlgShowMessageBase::DoPaint(dc);

    RECT client = {};
    GetClientRect(&client);
    const CNorvakSkinRes& skin = GetSkinRes();
    if (m_look.iconFrame != kMessageIconNone) {
        DrawPngFrame(skin.pngMessageIcons.get(), dc, kIconAt.x, kIconAt.y, kMessageIconFrames,
                     m_look.iconFrame);
    }
    if (HICON icon = GetSmallIcon()) {
        ::DrawIconEx(dc, kSmallIconAt.x, kSmallIconAt.y, icon, kPopupSmallIconSize,
                     kPopupSmallIconSize, 0, nullptr, DI_NORMAL);
    }

    // From here on fonts, colours and background mode are changed freely; the scope restores them
    // when painting ends.
    SaveDCScope saved(dc);
    ::SetBkMode(dc, TRANSPARENT);
    if (skin.font12Bold) ::SelectObject(dc, skin.font12Bold);
    ::SetTextColor(dc, kTitleColor);
    // The title starts at x = 25, to the right of the small icon drawn at x = 6. DT_NOPREFIX makes
    // an ampersand in it appear as written.
    RECT title = kTitleArea;
    title.right = client.right - kTitleRightMargin;
    title.bottom = client.bottom;
    ::DrawTextW(dc, m_strTitle.c_str(), static_cast<int>(m_strTitle.size()), &title,
                DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);

    // This must run before PlaceMessageText, which works from the line lists filled here.
    // BreakLines restores the font it found, so the headline font is selected again below.
    BreakLines(dc, (client.right - kMsgTextRightMargin) - kMsgTextLeft);
    const MessageTextPlacement placement = PlaceMessageText(m_headlineLines, m_detailLines);
    if (skin.font16Bold) ::SelectObject(dc, skin.font16Bold);
    ::SetTextColor(dc, m_look.headlineColor);
    // The tops are indexed in step with the lines, so the placement must come from these same two
    // lists.
    for (size_t i = 0; i < m_headlineLines.size(); ++i)
        DrawLine(dc, kMsgTextLeft, placement.headlineTops[i], m_headlineLines[i]);
    if (skin.font12) ::SelectObject(dc, skin.font12);
    ::SetTextColor(dc, m_look.detailColor);
    for (size_t i = 0; i < m_detailLines.size(); ++i)
        DrawLine(dc, kMsgTextLeft, placement.detailTops[i], m_detailLines[i]);
}
