// The active-defence dialog against the monitor stand-in: what it shows
// for each stored type and speed, which commands 确定 sends and in which
// order, and the speeds it refuses.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "GuardDialogSupport.h"
#include "ResourceCounts.h"
#include "dialogs/DlgActiveDefense.h"
#include "res/resource.h"

namespace {

using namespace guardtest;

// Each case seeds the monitor with a type and a speed through StartWith, then opens the dialog
// against it. Steps that touch the controls come after one that waits on Loaded(), because before
// the load the controls need not show the stored values.
class ActiveDefenseDialog : public GuardDialogTest {
protected:
    void StartWith(int32_t type, int32_t speed)
    {
        MonitorWindow::Options options;
        options.settings.ActiveDefenseType = type;
        options.settings.ActiveDefenseSpeed = speed;
        StartMonitor(options);
    }
    // The load has run once the monitor was asked to write the settings.
    bool Loaded() const { return !monitor->Received().empty(); }
};

bool Checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

bool SpeedEnabled(HWND dialog)
{
    return IsWindowEnabled(GetDlgItem(dialog, IDC_EDIT_SPEED)) != FALSE;
}

// Checks the first display and the live switching in one pass: the stored pair decides the checked
// button, the speed text and whether the speed can be edited, then clicks on two of the types must
// switch the editing on and off.
TEST_F(ActiveDefenseDialog, ShowsTheStoredTypeAndSpeedAndEnablesTheSpeedOnlyForAlwaysOn)
{
    struct Case {
        int32_t type, speed;
        int checked;
        bool speedEnabled;
        const wchar_t* speedText;
    };
    const Case cases[] = {
        {kDefenseAlwaysOn, 5, IDC_RADIO_ALWAYS, true, L"5"},
        {kDefenseAlwaysOn, 50, IDC_RADIO_ALWAYS, true, L"50"},
        {kDefenseOff, 7, IDC_RADIO_AUTO, false, L"7"},  // 2 is shown as automatic
        {kDefenseStrong, 12, IDC_RADIO_STRONG, false, L"12"},
        {kDefenseAutomatic, 51, IDC_RADIO_AUTO, false, L"5"},  // the reader corrects 51
    };
    for (const Case& c : cases) {
        // The monitor is started anew for each case, so what it has received starts empty and
        // Loaded() cannot be satisfied by the case before.
        StartWith(c.type, c.speed);
        CDlgActiveDefense dlg(PageModuleContext(), services);
        dlg.SetSettings(settings.get());
        ModalScript script(parent, {
            [&](HWND) { return Loaded(); },
            [&](HWND d) {
                EXPECT_TRUE(Checked(d, c.checked)) << c.type;
                // Each call counts as 0 or 1, so a sum of 1 proves that exactly one of the three
                // buttons is checked.
                EXPECT_EQ(1, Checked(d, IDC_RADIO_AUTO) + Checked(d, IDC_RADIO_ALWAYS) +
                                 Checked(d, IDC_RADIO_STRONG)) << c.type;
                EXPECT_EQ(c.speedEnabled, SpeedEnabled(d)) << c.type;
                EXPECT_EQ(c.speedText, uitest::GetText(GetDlgItem(d, IDC_EDIT_SPEED))) << c.type;
                // Choosing a type switches the speed with it.
                SendMessageW(GetDlgItem(d, IDC_RADIO_ALWAYS), BM_CLICK, 0, 0);
                EXPECT_TRUE(SpeedEnabled(d)) << c.type;
                SendMessageW(GetDlgItem(d, IDC_RADIO_STRONG), BM_CLICK, 0, 0);
                EXPECT_FALSE(SpeedEnabled(d)) << c.type;
                PostCommand(d, IDC_BTN_CLOSE);
                return true;
            },
        });
        // The dialog returns 2 when it is closed without OK, and 1 after an accepted OK, as the
        // next test expects.
        EXPECT_EQ(2, dlg.DoModal(parent)) << c.type;
        EXPECT_TRUE(script.Finished()) << c.type;
        // Closing sends nothing but the settings read.
        EXPECT_EQ((MessageSequence{Command(kCmdWriteSettings, 0)}), monitor->Received());
        monitor.reset();
    }
}

// Runs OK over the edges of the speed range: 1 and 50 are accepted, 0 and 51 refused, as are
// empty, negative and overlong entries. With the other two types the speed text plays no part, so
// even "abc" or 99 is accepted and only the type is sent.
TEST_F(ActiveDefenseDialog, OkSendsTheTypeAndForAlwaysOnTheSpeedRightAfterItOrRefusesTheSpeed)
{
    struct Case {
        int radio;
        const wchar_t* speed;
        MessageSequence sent;  // empty: refused with 50106/50107
    };
    const Case cases[] = {
        {IDC_RADIO_ALWAYS, L"50", {Command(15, 1), Command(16, 50)}},
        {IDC_RADIO_ALWAYS, L"1", {Command(15, 1), Command(16, 1)}},
        {IDC_RADIO_STRONG, L"", {Command(15, 3)}},
        {IDC_RADIO_STRONG, L"99", {Command(15, 3)}},
        {IDC_RADIO_AUTO, L"abc", {Command(15, 0)}},
        {IDC_RADIO_ALWAYS, L"0", {}},
        {IDC_RADIO_ALWAYS, L"51", {}},
        {IDC_RADIO_ALWAYS, L"", {}},
        {IDC_RADIO_ALWAYS, L"-3", {}},
        {IDC_RADIO_ALWAYS, L"99999999999", {}},
    };
    for (const Case& c : cases) {
        const std::wstring what = std::to_wstring(c.radio) + L" " + c.speed;
        StartWith(kDefenseAutomatic, 5);
        CDlgActiveDefense dlg(PageModuleContext(), services);
        dlg.SetSettings(settings.get());
        // An empty list of expected commands marks a case that must be refused; it selects the
        // extra steps and the expected result below.
        const bool refused = c.sent.empty();
        std::vector<ModalScript::Step> stages = {
            [&](HWND) { return Loaded(); },
            [&](HWND d) {
                // Drops the settings request that came with the load, so that the comparison at
                // the end sees only what OK sends.
                monitor->ClearReceived();
                SendMessageW(GetDlgItem(d, c.radio), BM_CLICK, 0, 0);
                SetDlgItemTextW(d, IDC_EDIT_SPEED, c.speed);
                PostCommand(d, IDC_BTN_OK);
                return true;
            },
        };
        // A refused speed leaves the dialog open, so two more steps are needed: one answers the
        // message box, the other closes the dialog. The steps capture locals by reference, which
        // is fine as the script runs within this iteration.
        if (refused) {
            stages.push_back([&](HWND d) {
                HWND box = FindMessageBox(d);
                if (!box) return false;
                EXPECT_EQ(PageString(IDS_BAD_DEFENCE_SPEED), MessageBoxHeadline(box)) << what;
                EXPECT_EQ(PageString(IDS_BAD_DEFENCE_SPEED_DETAIL), MessageBoxDetail(box)) << what;
                PostCommand(box, IDC_BTN_OK);
                return true;
            });
            stages.push_back([&](HWND d) {
                // While the box is still up the focus is not the dialog's to judge, so the step
                // reports that it is not done yet.
                if (FindMessageBox(d)) return false;
                // The speed gets the focus back for a new try.
                EXPECT_EQ(GetDlgItem(d, IDC_EDIT_SPEED), GetFocus()) << what;
                PostCommand(d, IDC_BTN_CLOSE);
                return true;
            });
        }
        ModalScript script(parent, stages);
        EXPECT_EQ(refused ? 2 : 1, dlg.DoModal(parent)) << what;
        EXPECT_TRUE(script.Finished()) << what;
        // For a refused case this expects an empty sequence: neither the failed OK nor the closing
        // may send anything. For always-on it also fixes the order, type before speed.
        EXPECT_EQ(c.sent, monitor->Received()) << what;
        // The monitor took the commands: the next read shows them.
        if (!refused) {
            ReloadProtectionSettings(*settings);
            // The first command carries the type in its lParam, so after {15, 3} the settings read
            // back must hold type 3.
            EXPECT_EQ(c.sent[0].lParam, settings->ActiveDefenseType) << what;
        }
        monitor.reset();
    }
}

TEST_F(ActiveDefenseDialog, OpeningAndClosingItTwoHundredTimesLeaksNothing)
{
    StartWith(kDefenseAlwaysOn, 9);
    // One complete open, load, paint and close. It returns whether the dialog ended as expected
    // and the script reached its end, so that a run cut short does not count as done.
    auto run = [&] {
        CDlgActiveDefense dlg(PageModuleContext(), services);
        dlg.SetSettings(settings.get());
        // One monitor serves all the runs. Without this, the request of an earlier run would make
        // Loaded() true before this dialog had loaded anything.
        monitor->ClearReceived();
        ModalScript script(parent, {
            [&](HWND) { return Loaded(); },
            [&](HWND d) {
                // The picture is not looked at. Taking it makes the dialog paint, so that objects
                // made while painting are part of what is measured.
                uitest::CaptureWindow(d);
                PostCommand(d, IDC_BTN_CLOSE);
                return true;
            },
        });
        const INT_PTR result = dlg.DoModal(parent);
        EXPECT_EQ(2, result);
        return result == 2 && script.Finished();
    };
    // An empty text is the pass; otherwise the failure message shows the text that came back.
    EXPECT_EQ("", LeaksOverTwoHundredRuns(run));
}

}  // namespace
