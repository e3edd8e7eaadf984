// The buttons as a dialog uses them: members of the dialog object, attached
// to the controls of its template in WM_INITDIALOG, their clicks handled in
// its message map. A modal run is ended by a click from inside its own loop.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "ButtonTestSupport.h"
#include "ModalScript.h"
#include "NorvakButtonTestIds.h"
#include "UiTest.h"
#include "controls/BitmapButtons.h"
#include "controls/NorvakButton.h"
#include "controls/SwitchButton.h"
#include "toolkit/DialogImpl.h"

namespace {

using namespace buttontest;

constexpr COLORREF kOnColour = RGB(0x10, 0x90, 0x40);
constexpr COLORREF kOffColour = RGB(0x90, 0x90, 0x90);

// Strips of the dialog's buttons: flat frames, one colour each.
struct ProbeStrips {
    FlatStrip button{60, 24, {kNormalColour, kHoverColour, kPressedColour, kDisabledColour}};
    FlatStrip close{47, 22, {kNormalColour, kHoverColour, kPressedColour, kDisabledColour}};
    FlatStrip on{76, 22, {kOnColour, kHoverColour, kPressedColour}};
    FlatStrip off{76, 22, {kOffColour, kHoverColour, kPressedColour}};
};

class CButtonProbeDlg : public CDialogImpl<CButtonProbeDlg> {
public:
    enum { IDD = IDD_BUTTON_PROBE };

    explicit CButtonProbeDlg(const ProbeStrips& strips)
        : m_swFeature(strips.on, strips.off), m_strips(strips)
    {
    }

    BEGIN_MSG_MAP(CButtonProbeDlg)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        COMMAND_ID_HANDLER(IDC_PROBE_OK, OnOk)
        COMMAND_ID_HANDLER(IDC_PROBE_CANCEL, OnCancel)
        COMMAND_ID_HANDLER(IDC_PROBE_CLOSE, OnCloseButton)
        COMMAND_ID_HANDLER(IDC_PROBE_SWITCH, OnFeatureSwitch)
    END_MSG_MAP()

    CNorvakButton m_btnOk;
    CNorvakButton m_btnCancel;
    CBitmapButtons m_btnClose;
    CMySwitchBitmapButton m_swFeature;
    bool m_bFeatureOn = true;
    int m_nSwitchClicks = 0;

private:
    // Attaches every control as the page's dialogs do.
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
    {
        for (CNorvakButton* button : {&m_btnOk, &m_btnCancel}) {
            const int id = button == &m_btnOk ? IDC_PROBE_OK : IDC_PROBE_CANCEL;
            button->SubclassWindow(GetDlgItem(id));
            button->SetImageList(m_strips.button);
            button->SetImages(0, 2, 1, 3);
            button->SizeToImage();
            button->SetTextStyle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), 0x000000,
                                 0x666666);
        }
        m_btnClose.SubclassWindow(GetDlgItem(IDC_PROBE_CLOSE));
        m_btnClose.SetDefaultImageList(m_strips.close);
        m_btnClose.SetBarStyle(kBarHover | kBarHorizontal | kBarSizeToImage);
        m_btnClose.SetBackgroundColor(0xFFFFFF);
        BitmapButtonsItem close;
        close.toolTip = L"关闭";
        close.images[kLookNormal] = 0;
        close.images[kLookPushed] = 2;
        close.images[kLookHover] = 1;
        m_btnClose.AddItem(close);
        m_swFeature.SubclassWindow(GetDlgItem(IDC_PROBE_SWITCH));
        // Out of the way of the real cursor and of other programs' windows.
        RECT rc;
        GetWindowRect(&rc);
        SetWindowPos(nullptr, GetSystemMetrics(SM_CXSCREEN) - (rc.right - rc.left), 0, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    }

    LRESULT OnOk(WORD, WORD, HWND, BOOL&)
    {
        EndDialog(1);
        return 1;
    }
    LRESULT OnCancel(WORD, WORD, HWND, BOOL&)
    {
        EndDialog(2);
        return 1;
    }
    LRESULT OnCloseButton(WORD, WORD, HWND, BOOL&)
    {
        EndDialog(3);
        return 1;
    }
    // The switch only reports; the dialog decides what it shows.
    LRESULT OnFeatureSwitch(WORD, WORD, HWND, BOOL&)
    {
        ++m_nSwitchClicks;
        m_bFeatureOn = !m_bFeatureOn;
        m_swFeature.SetChecked(m_bFeatureOn);
        return 1;
    }

    const ProbeStrips& m_strips;
};

struct ModalCase {
    const char* what;
    int id;
    INT_PTR result;
};

const ModalCase kModalRuns[] = {
    {"确定", IDC_PROBE_OK, 1},
    {"取消", IDC_PROBE_CANCEL, 2},
    {"the close bar", IDC_PROBE_CLOSE, 3},
};

TEST(ButtonsInADialog, AClickOnEachButtonEndsTheModalRunWithItsResult)
{
    ProbeStrips strips;
    uitest::TestParent owner(300, 200);
    for (const ModalCase& c : kModalRuns) {
        CButtonProbeDlg dlg(strips);
        uitest::ModalScript clicker(owner, [&](HWND dialog) {
            SendMessageW(GetDlgItem(dialog, c.id), BM_CLICK, 0, 0);
            return true;
        });
        EXPECT_EQ(c.result, dlg.DoModal(owner)) << c.what;
        EXPECT_TRUE(clicker.Finished()) << c.what;
        EXPECT_FALSE(clicker.WatchdogFired()) << c.what;
    }
}

TEST(ButtonsInADialog, AttachedControlsAreSkinnedAndTheSwitchShowsWhatTheDialogSays)
{
    ProbeStrips strips;
    uitest::TestParent owner(300, 200);
    CButtonProbeDlg dlg(strips);
    ASSERT_TRUE(dlg.Create(owner));
    ShowWindow(dlg, SW_SHOWNOACTIVATE);
    uitest::PumpPending();

    HWND ok = GetDlgItem(dlg, IDC_PROBE_OK), close = GetDlgItem(dlg, IDC_PROBE_CLOSE),
         feature = GetDlgItem(dlg, IDC_PROBE_SWITCH);
    RECT rc;
    GetClientRect(ok, &rc);
    EXPECT_EQ(60, rc.right);
    EXPECT_EQ(24, rc.bottom);
    GetClientRect(close, &rc);
    EXPECT_EQ(47, rc.right);
    GetClientRect(feature, &rc);
    EXPECT_EQ(76, rc.right);
    EXPECT_EQ(kNormalColour, ColourAt(OnScreen(ok), 1, 1));
    EXPECT_TRUE(AllOf(OnScreen(close), kNormalColour));
    EXPECT_TRUE(AllOf(OnScreen(feature), kOnColour));

    uitest::Click(feature);
    MouseLeave(feature);
    EXPECT_EQ(1, dlg.m_nSwitchClicks);
    uitest::PumpPending();
    EXPECT_TRUE(AllOf(OnScreen(feature), kOffColour)) << "the dialog switched it off";
    uitest::Click(feature);
    MouseLeave(feature);
    uitest::PumpPending();
    EXPECT_TRUE(AllOf(OnScreen(feature), kOnColour));

    // The dialog manager's default-button handling leaves owner-drawn buttons alone.
    SendMessageW(dlg, DM_SETDEFID, IDC_PROBE_CANCEL, 0);
    EXPECT_EQ(static_cast<LONG>(BS_OWNERDRAW), GetWindowLongW(ok, GWL_STYLE) & BS_TYPEMASK);
    uitest::PumpPending();
    EXPECT_EQ(kNormalColour, ColourAt(OnScreen(ok), 1, 1));
    DestroyWindow(dlg);
}

}  // namespace
