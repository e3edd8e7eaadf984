// Helpers for the tests of the guarded address list, its add dialog, the
// binding status and the active-defence dialogs: the page module's
// resources, a monitor stand-in on its own thread that writes a staged
// settings file, the page's settings record over that file; the dialogs
// are driven step after step by uitest::ModalScript.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PopupTestSupport.h"
#include "Staging.h"
#include "TestClock.h"
#include "UiTest.h"
#include "PeerConversions.h"
#include "dialogs/DialogServices.h"
#include "frame/HostLink.h"
#include "protocol/HostCommands.h"
#include "monitor/MonitorWindow.h"
#include "settings/ProtectionSettings.h"

namespace guardtest {

using popuptest::ModalScript;

class GuardDialogTest : public testing::Test {
protected:
    // steppedClock: the dialogs read the test's clock, which moves only when
    // the test steps it, rather than the system's.
    explicit GuardDialogTest(bool steppedClock = false)
        : dialogClock(steppedClock ? static_cast<Clock&>(clock) : systemClock)
    {
    }
    void SetUp() override;
    void TearDown() override;

    // Starts the monitor with options (its settings file is the staged one)
    // and makes the page's settings record over that file.
    void StartMonitor(MonitorWindow::Options options = {});
    std::wstring SettingsPath() const { return tree.Ostrel() + L"param.ini"; }

    uitest::TestParent parent{640, 480};
    uitest::StagedTree tree;
    std::unique_ptr<MonitorThread> monitor;
    // The clocks, and the link to the monitor on the one the dialogs read,
    // that the dialogs and the settings record are made with.
    uitest::TestClock clock;
    SystemClock systemClock;
    Clock& dialogClock;
    MonitorHostLink link{dialogClock};
    DialogServices services{link, dialogClock};
    std::unique_ptr<ProtectionSettings> settings;
};

// Posts the click of a dialog's button as its BN_CLICKED command.
void PostCommand(HWND dialog, int id);

// The message box (dialog 1002) of this thread owned by owner, or null.
HWND FindMessageBox(HWND owner);
// The visible message box owned by owner whose headline is string headlineId, or null.
HWND FindMessageBoxSaying(HWND owner, UINT headlineId);
// How many visible message boxes owner has.
int CountMessageBoxes(HWND owner);
// A message box's headline and detail as it shows them, lines joined.
std::wstring MessageBoxHeadline(HWND box);
std::wstring MessageBoxDetail(HWND box);
// What the page's string table holds for id.
std::wstring PageString(UINT id);

// The IPv4 address control's fields: text per field, "" leaves it empty.
void SetAddressFields(HWND control, const std::vector<std::wstring>& fields);
// The control's address in network order and how many fields are filled.
int GetAddress(HWND control, uint32_t& networkOrder);

// Wine's IP address control makes a font for its four fields when it is
// created and never deletes it. A test that counts objects takes the font
// while the control lives and deletes what is left of it once the control
// is gone, so that only the objects of the code under test count. Nothing
// is deleted where the system is not Wine (the control deletes its own).
HFONT IpControlFieldFont(HWND control);
void ReleaseLeftOverIpControlFont(HFONT font);

// What the monitor records for a HostCommand and a data block from the page.
ReceivedMessage Command(WPARAM code, LPARAM value);
ReceivedMessage Block(ULONG_PTR code, const void* payload, size_t size);
// The 312 request of an add dialog for ip (network order).
ReceivedMessage SearchRequest(HWND addDialog, uint32_t ip);

// A header click as the list reports it to its dialog.
void ClickHeader(HWND dialog, HWND list, int column);

// Runs a dialog two hundred times, a warm-up of fifty and three batches of
// fifty (uitest::LeakAcrossBatches); run opens and closes it once and
// returns whether it did. Empty when nothing grew with the last batch and
// every batch did all its runs, else what went wrong.
std::string LeaksOverTwoHundredRuns(const std::function<bool()>& run);

// Sends a WM_COPYDATA block to window as sender would.
LRESULT SendBlock(HWND window, HWND sender, ULONG_PTR code, const void* payload, size_t size);

}  // namespace guardtest
