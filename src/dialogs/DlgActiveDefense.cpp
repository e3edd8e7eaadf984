/*
 * Lets the user pick one of three defence types and, for one of them, a speed. Set-up places the
 * controls and keeps the radio handles; LoadPopupData later fills the controls from freshly
 * reloaded settings. From then on the buttons themselves hold the choice: a click merely enables
 * or disables the speed field, and OK reads everything back, checks it and sends it to the host.
 * The heading, note and speed unit are painted, not controls, so their positions must be kept in
 * step with the control table.
 */
#include "dialogs/DlgActiveDefense.h"

#include <iterator>

#include "controls/SkinRes.h"
#include "controls/TextMeasure.h"
#include "dialogs/DialogText.h"
#include "frame/HostLink.h"
#include "settings/ProfileValues.h"
#include "toolkit/Gdi.h"
#include "toolkit/Module.h"

namespace {

constexpr wchar_t kHeading[] = L"ARP主动防御方式：";
constexpr wchar_t kNote[] =
    L"当选择自动防御方式仍感到网速较慢时，可尝试使用强力防御方式。"
    L"强力防御方式会对路由器产生一定影响，不建议公司用户使用。";
constexpr wchar_t kSpeedUnit[] = L"个/秒 (范围1～50)";

// COLORREF keeps blue in the high byte: 0xBB6C0D is red 0x0D, green 0x6C, blue 0xBB, a shade of
// blue.
constexpr COLORREF kHeadingColour = 0xBB6C0D;
constexpr COLORREF kNoteColour = 0x666666;
constexpr int kTextLeft = 16;
constexpr int kHeadingTop = 40;
constexpr POINT kNoteOrigin = {44, 132};
constexpr int kNoteLineStep = 19;
// The speed field ends at 166 + 33 = 199, so the unit starts 7 pixels to its right, at the same
// top of 186.
constexpr POINT kSpeedUnitOrigin = {206, 186};

struct ControlPlace {
    int id, x, y, cx, cy;
};
const ControlPlace kPlaces[] = {
    {IDC_RADIO_AUTO, 25, 77, 72, 16},
    {IDC_RADIO_STRONG, 25, 111, 72, 16},
    {IDC_RADIO_ALWAYS, 25, 186, 144, 16},
    {IDC_EDIT_SPEED, 166, 186, 33, 20},
};

}  // namespace

std::vector<std::wstring> CDlgActiveDefense::s_noteLines;
// Shared by all instances and not reset, so the lines keep the width and font of the first paint.
bool CDlgActiveDefense::s_bNoteBroken = false;

CDlgActiveDefense::CDlgActiveDefense(ModuleContext& module, const DialogServices& services)
    : CMyPopupDlgBase(module), m_services(services)
{
    SetPopupTimers(PopupTimers::LoadAndClosingWatch);
}

LRESULT CDlgActiveDefense::OnInitDialog(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    UseStandardFrame(kWidth, kHeight);
    // The WM_INITDIALOG entry comes before the chain to the base in the message map, so the base's
    // set-up has to be called here.
    CMyPopupDlgBase::OnInitDialog(uMsg, wParam, lParam, bHandled);
    SetWindowText(toolkit::LoadResourceString(IDS_ACTIVE_DEFENSE_CAPTION));

    m_hRadioAuto = GetDlgItem(IDC_RADIO_AUTO);
    m_hRadioAlways = GetDlgItem(IDC_RADIO_ALWAYS);
    m_hRadioStrong = GetDlgItem(IDC_RADIO_STRONG);
    const HFONT font = GetSkinRes().font12;
    for (HWND radio : {m_hRadioAuto, m_hRadioStrong, m_hRadioAlways})
        if (radio) ::SendMessageW(radio, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    for (const ControlPlace& place : kPlaces) {
        if (HWND control = GetDlgItem(place.id))
            ::SetWindowPos(control, nullptr, place.x, place.y, place.cx, place.cy,
                           SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SetUpOkButton();
    return TRUE;
}

bool CDlgActiveDefense::IsRadio(HWND control) const
{
    // The null test keeps a null control from matching members that are still null before
    // OnInitDialog.
    return control && (control == m_hRadioAuto || control == m_hRadioAlways ||
                       control == m_hRadioStrong);
}

// The radio buttons sit on the skin: no background of their own. Every
// other control keeps the frame's white.
LRESULT CDlgActiveDefense::OnCtlColorRadio(UINT, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    if (!IsRadio(reinterpret_cast<HWND>(lParam))) {
        bHandled = FALSE;
        return 0;
    }
    ::SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
    return reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
}

void CDlgActiveDefense::DoPaint(HDC dc)
{
    // The base paints first; the texts go on top of its frame.
    CMyPopupDlgBase::DoPaint(dc);
    const CNorvakSkinRes& skin = GetSkinRes();
    DrawDialogLineAt(dc, m_hWnd, kHeading, kTextLeft, kHeadingTop, skin.font14, kHeadingColour);

    RECT client = {};
    GetClientRect(&client);
    const int noteRight = client.right - kDialogTextRightGap;
    if (!s_bNoteBroken) {
        SaveDCScope saved(dc);
        ::SelectObject(dc, skin.font12);
        // With a client width of 433 the note wraps at 433 - 22 - 44 = 367 pixels.
        WrapTextLines(kNote, dc, noteRight - kNoteOrigin.x, s_noteLines);
        s_bNoteBroken = true;
    }
    int y = kNoteOrigin.y;
    for (const std::wstring& line : s_noteLines) {
        DrawDialogLine(dc, line, {kNoteOrigin.x, y, noteRight, client.bottom}, skin.font12,
                       kNoteColour);
        // Lines start at 132, 151 and 170; a fourth would start at 189, in the speed row that
        // begins at 186.
        y += kNoteLineStep;
    }
    DrawDialogLineAt(dc, m_hWnd, kSpeedUnit, kSpeedUnitOrigin.x, kSpeedUnitOrigin.y,
                     skin.font12);
}

void CDlgActiveDefense::LoadPopupData()
{
    if (!m_settings) return;
    ReloadProtectionSettings(*m_settings);
    m_nType = m_settings->ActiveDefenseType;
    // A stored type that is neither always on nor strong shows as automatic. CheckRadioButton
    // clears the whole id range it is given, so IDC_RADIO_ALWAYS must stay between the other two
    // ids.
    const int checked = m_nType == kDefenseAlwaysOn ? IDC_RADIO_ALWAYS
                        : m_nType == kDefenseStrong ? IDC_RADIO_STRONG
                                                    : IDC_RADIO_AUTO;
    ::CheckRadioButton(m_hWnd, IDC_RADIO_AUTO, IDC_RADIO_STRONG, checked);
    ::EnableWindow(GetDlgItem(IDC_EDIT_SPEED), m_nType == kDefenseAlwaysOn);
    ::SetDlgItemInt(m_hWnd, IDC_EDIT_SPEED, static_cast<UINT>(m_settings->ActiveDefenseSpeed),
                    TRUE);
}

LRESULT CDlgActiveDefense::OnChooseType(WORD, WORD wID, HWND, BOOL&)
{
    ::EnableWindow(GetDlgItem(IDC_EDIT_SPEED), wID == IDC_RADIO_ALWAYS);
    return 1;
}

// Sends the type, and for "always on" the speed right after it; a speed
// outside 1..50 is refused and nothing is sent.
LRESULT CDlgActiveDefense::OnOk(WORD, WORD, HWND, BOOL&)
{
    // Read from the buttons because OnChooseType does not store the choice in m_nType.
    const int32_t type = ::IsDlgButtonChecked(m_hWnd, IDC_RADIO_ALWAYS) == BST_CHECKED
                             ? kDefenseAlwaysOn
                         : ::IsDlgButtonChecked(m_hWnd, IDC_RADIO_STRONG) == BST_CHECKED
                             ? kDefenseStrong
                             : kDefenseAutomatic;
    wchar_t text[64] = {};
    ::GetDlgItemTextW(m_hWnd, IDC_EDIT_SPEED, text, static_cast<int>(std::size(text)));
    const int32_t speed = ProfileTextToInt(text);

    // The speed counts for always on alone: 51 is refused there, but with strong selected it is
    // ignored and the type is still sent.
    if (type == kDefenseAlwaysOn && (speed < kMinDefenseSpeed || speed > kMaxDefenseSpeed)) {
        ShowDialogNotice(PopupModule(), m_hWnd, IDS_BAD_DEFENCE_SPEED, IDS_BAD_DEFENCE_SPEED_DETAIL,
                         kNoticeWarning);
        ::SetFocus(GetDlgItem(IDC_EDIT_SPEED));
        return 1;
    }
    m_nType = type;
    m_services.host.SendHostCommand(kCmdDefenceType, type, HostSendOrigin::kUser);
    if (type == kDefenseAlwaysOn)
        m_services.host.SendHostCommand(kCmdDefenceSpeed, speed, HostSendOrigin::kUser);
    EndPopup(kResultChosen);
    return 1;
}
