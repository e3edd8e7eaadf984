// The main page's state model: which view the driver state, the upgrade
// flag, the host's binding notices and the connection kind lead to, which
// controls each view shows, and the host's driver-state messages.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "AddressFixtures.h"
#include "PageFixture.h"
#include "RigPlatform.h"
#include "protocol/HostCommands.h"
#include "protocol/PageMessages.h"
#include "settings/NetworkQueries.h"
#include "settings/ProtectionSettings.h"

using namespace uitest;

namespace {

using Ids = std::vector<int>;

LPARAM HandleValue(HWND hwnd)
{
    return static_cast<LPARAM>(static_cast<int32_t>(reinterpret_cast<INT_PTR>(hwnd)));
}

// The controls of view 1 before the feature rows are loaded: the switches
// and the links of the rows tell a feature's state, so they wait for the
// settings.
Ids ProtectedViewControls()
{
    return {IDC_LNK_LOG, IDC_LNK_WHITELIST};
}

// The controls of view 1 once the rows are loaded from the settings that
// the monitor starts with (every feature on, automatic binding, no gateway
// bound).
Ids LoadedProtectedViewControls()
{
    Ids ids = {IDC_LNK_BIND_MODE, IDC_LNK_LOG, IDC_LNK_DEFENCE_MODE, IDC_SW_AUTO_BIND,
               IDC_SW_DEFENCE, IDC_SW_IP_CONFLICT, IDC_LNK_WHITELIST};
    if (RigOffersOutgoingRow()) ids.push_back(IDC_SW_OUTGOING);
    if (RigOffersStealthRow()) ids.push_back(IDC_SW_STEALTH);
    std::sort(ids.begin(), ids.end());
    return ids;
}

struct ViewCase {
    const wchar_t* driverIni;
    const char* what;
    int view;
    Ids controls;  // empty: those of view 1
};

const ViewCase kViewCases[] = {
    {L"state=0\r\n", "off", kPageIntroduction, {IDC_BTN_ENABLE}},
    {L"state=1\r\n", "on", kPageProtected, {}},
    {L"state=2\r\n", "restart needed", kPageRestartNeeded, {IDC_BTN_REBOOT}},
    {L"state=3\r\n", "install failed", kPageInstallFailed,
     {IDC_BTN_RETRY_AFTER_REBOOT, IDC_BTN_CANCEL_INSTALL}},
    {L"state=6\r\n", "uninstalled without restart", kPageUninstalledNoRestart, {IDC_BTN_REBOOT}},
    {L"state=7\r\n", "system upgraded", kPageSystemUpgraded, {IDC_BTN_REBOOT}},
    {L"state=4\r\n", "unknown 4", kPageIntroduction, {IDC_BTN_ENABLE}},
    {L"state=5\r\n", "unknown 5", kPageIntroduction, {IDC_BTN_ENABLE}},
    {L"state=8\r\n", "unknown 8", kPageIntroduction, {IDC_BTN_ENABLE}},
    {L"state=-1\r\n", "negative", kPageIntroduction, {IDC_BTN_ENABLE}},
    // A driver that cannot be asked returns failure and leaves the state
    // the page preset: 0.
    {L"state=1\r\ngetFails=1\r\n", "state query failing", kPageIntroduction, {IDC_BTN_ENABLE}},
    {L"state=1\r\nneedUpdate=1\r\n", "on, upgrade due", kPageIntroduction, {IDC_BTN_ENABLE}},
    {L"state=1\r\nneedUpdate=2\r\n", "on, upgrade done", kPageRestartNeeded, {IDC_BTN_REBOOT}},
    {L"state=6\r\nneedUpdate=1\r\n", "uninstalled, upgrade due", kPageUninstalledNoRestart,
     {IDC_BTN_REBOOT}},
    {L"state=6\r\nneedUpdate=2\r\n", "uninstalled, upgrade done", kPageUninstalledNoRestart,
     {IDC_BTN_REBOOT}},
};

TEST(MainPage, ChoosesTheViewAndItsControlsFromTheDriverState)
{
    for (const ViewCase& c : kViewCases) {
        PageFixture fixture(c.driverIni);
        ASSERT_TRUE(fixture.Ready()) << c.what;
        ASSERT_TRUE(fixture.CreateAndShowHoldingTheRows()) << c.what;
        EXPECT_EQ(c.view, fixture.Page().PageState()) << c.what;
        EXPECT_EQ(c.controls.empty() ? ProtectedViewControls() : c.controls,
                  fixture.VisibleControls())
            << c.what;
    }
}

// The host's binding notices on a computer that is protected: a table of
// bound gateways gives view 1, none on a dial-up or 3G line view 5.
struct NoticeCase {
    const char* what;
    bool bound;
    LRESULT connectionKind;  // the monitor's answer: non-zero is 3G
    int view;
    Ids controls;
};

// View 1 after a failed automatic binding, before the rows are loaded: the
// manual-binding button, and no binding details link.
Ids FailedBindingControls()
{
    Ids ids = ProtectedViewControls();
    ids.push_back(IDC_BTN_BIND_MANUAL);
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST(MainPage, BindingNoticesChooseBetweenProtectedAndNetworkSafe)
{
    const NoticeCase cases[] = {
        {"bound", true, 0, kPageProtected, {}},
        {"nothing bound, 3G", false, 1, kPageNetworkSafe, {IDC_LNK_LOG, IDC_LNK_WHITELIST}},
        {"nothing bound, no special line", false, 0, kPageProtected, FailedBindingControls()},
    };
    for (const NoticeCase& c : cases) {
        MonitorWindow::Options options;
        options.connectionKind = c.connectionKind;
        if (c.bound) options.settings.IPBindData.push_back(peer::BindingRow{{1}, {}, 0x0101A8C0, {2}, {}, 0xFE01A8C0});
        PageFixture fixture(L"state=1\r\n", options);
        ASSERT_TRUE(fixture.Ready()) << c.what;
        ASSERT_TRUE(fixture.CreateAndShowHoldingTheRows()) << c.what;
        SendMessageW(fixture.PageWindow(), kMsgHostCommand, kNoticeAutoBindProgress, kAutoBindFinished);
        EXPECT_EQ(c.view, fixture.Page().PageState()) << c.what;
        EXPECT_EQ(c.controls.empty() ? ProtectedViewControls() : c.controls,
                  fixture.VisibleControls())
            << c.what;
        if (c.view == kPageNetworkSafe) {
            EXPECT_EQ(0u, fixture.Page().RouterText().rfind(L"上网IP：", 0)) << c.what;
        }
    }
}

// The binding row of view 1 after the page reloaded it: the line under the
// network picture, the details link 1082 with its text, the mode link 1079
// and the manual-binding button 1077, for each binding mode and table.
struct BindRowCase {
    const char* what;
    int autoArp;
    size_t bound;    // rows of the binding table the monitor starts with
    size_t guarded;  // rows of the guarded address list
    LRESULT connectionKind;
    // What the host does once the rows are loaded; null: nothing.
    std::function<void(PageFixture&)> host;
    const wchar_t* routerText;  // null: "上网IP：" and the local address
    bool detailShown;
    bool manualButtonShown;
};

void Notice(PageFixture& f, WPARAM code, LPARAM value)
{
    SendMessageW(f.PageWindow(), kMsgHostCommand, code, value);
}

// The binding finds nothing on the 3G line (view 5); then the table fills
// and the host says it changed, which brings view 1 back.
void FailOnA3GLineThenBind(PageFixture& f)
{
    Notice(f, kNoticeAutoBindProgress, kAutoBindFinished);
    MonitorSettings settings = f.Monitor().Settings();
    settings.IPBindData = {ToPeer(fixtures::kBinding)};
    f.Monitor().SetSettings(settings);
    Notice(f, kNoticeBindingTableChanged, 0);
}

// The binding finds nothing on the 3G line (view 5); the host then reports
// no progress and the driver is switched off and on again (view 1).
void FailOnA3GLineThenSwitchOffAndOn(PageFixture& f)
{
    Notice(f, kNoticeAutoBindProgress, kAutoBindFinished);
    Notice(f, kNoticeAutoBindProgress, 0);
    for (const wchar_t* state : {L"state=0\r\n", L"state=1\r\n"}) {
        f.WriteDriverIni(state);
        SendMessageW(f.PageWindow(), kMsgQueryDriverState, 0, kDriverCallerTag);
    }
    // The tick that loads the rows of view 1 again.
    SendMessageW(f.PageWindow(), WM_TIMER, kTimerLoadFeatures, 0);
}

const BindRowCase kBindRowCases[] = {
    {"automatic, one gateway", 1, 1, 0, 0, nullptr, L"保护中的上网路由器：192.168.1.1", true, false},
    {"automatic, two gateways", 1, 2, 0, 0, nullptr, L"正在保护 2 个上网路由器", true, false},
    {"automatic, none reported", 1, 0, 0, 0, nullptr, L"保护中的上网路由器：-", false, false},
    {"automatic, none, looking for the gateway", 1, 0, 0, 0,
     [](PageFixture& f) { Notice(f, kNoticeAutoBindProgress, kAutoBindFinding); },
     L"保护中的上网路由器：自动获取中...", false, false},
    {"automatic, none, binding failed", 1, 0, 0, 0,
     [](PageFixture& f) { Notice(f, kNoticeBindingTableChanged, 0); }, L"保护中的上网路由器：-", false,
     true},
    {"automatic, none, on a 3G line", 1, 0, 0, 2, FailOnA3GLineThenSwitchOffAndOn, nullptr, false, false},
    {"manual, one guarded gateway", 0, 1, 1, 0, nullptr, L"保护中的上网路由器：192.168.1.1", true, false},
    {"manual, three guarded addresses", 0, 1, 3, 0, nullptr, L"正在保护 3 个上网路由器", true, false},
    {"manual, none guarded", 0, 1, 0, 0, nullptr, L"保护中的上网路由器：-", true, false},
    {"manual, none guarded, on a 3G line", 0, 0, 0, 2, FailOnA3GLineThenBind, nullptr, true, false},
};

TEST(MainPage, TheBindingRowShowsTheBindingModeAndItsTable)
{
    BindStatusRecord second = fixtures::kBinding;
    second.gatewayIp = fixtures::Ip(10, 1, 1, 254);
    const GuardedAddressRecord guarded[] = {fixtures::kGateway, fixtures::kDns, fixtures::kOther};
    for (const BindRowCase& c : kBindRowCases) {
        MonitorWindow::Options options;
        options.connectionKind = c.connectionKind;
        options.settings.AutoARP = c.autoArp;
        for (size_t i = 0; i < c.bound; ++i)
            options.settings.IPBindData.push_back(ToPeer(i ? second : fixtures::kBinding));
        for (size_t i = 0; i < c.guarded; ++i) options.settings.IPMACData.push_back(ToPeer(guarded[i]));
        PageFixture fixture(L"state=1\r\n", options);
        ASSERT_TRUE(fixture.Ready()) << c.what;
        ASSERT_TRUE(fixture.CreateAndShow()) << c.what;
        CMainDlg& page = fixture.Page();
        ASSERT_TRUE(PumpUntil([&] { return page.RowsLoaded(); })) << c.what;
        if (c.host) c.host(fixture);
        ASSERT_EQ(kPageProtected, page.PageState()) << c.what;
        // The links of the rows come with the rows, read again on a return to view 1.
        ASSERT_TRUE(PumpUntil([&] { return page.RowsLoaded(); })) << c.what;
        const std::wstring expected = c.routerText ? c.routerText : L"上网IP：" + GetLocalIpText();
        EXPECT_EQ(expected, page.RouterText()) << c.what;
        HWND detail = GetDlgItem(fixture.PageWindow(), IDC_LNK_BIND_DETAIL);
        EXPECT_EQ(c.detailShown, IsShown(detail)) << c.what;
        EXPECT_EQ(c.autoArp ? L"详情" : L"详情/设置", GetText(detail)) << c.what;
        EXPECT_EQ(c.autoArp ? L"切换到手动绑定" : L"切换到自动绑定",
                  GetText(GetDlgItem(fixture.PageWindow(), IDC_LNK_BIND_MODE)))
            << c.what;
        EXPECT_EQ(c.manualButtonShown, IsShown(GetDlgItem(fixture.PageWindow(), IDC_BTN_BIND_MANUAL)))
            << c.what;
    }
}

// View 5 shows only its two panel links: a notice of a changed outgoing
// setting there brings back none of the feature rows' buttons and links.
TEST(MainPage, ANoticeInTheNetworkSafeViewShowsNoFeatureControls)
{
    MonitorWindow::Options options;
    options.connectionKind = 1;
    options.settings.StateIPARP = 0;  // a missing feature would show the one-click button
    PageFixture fixture(L"state=1\r\n", options);
    ASSERT_TRUE(fixture.Ready());
    ASSERT_TRUE(fixture.CreateAndShow());
    SendMessageW(fixture.PageWindow(), kMsgHostCommand, kNoticeAutoBindProgress, kAutoBindFinished);
    ASSERT_EQ(kPageNetworkSafe, fixture.Page().PageState());
    SendMessageW(fixture.PageWindow(), kMsgHostCommand, kNoticeOutgoingChanged, 0);
    SendMessageW(fixture.PageWindow(), kMsgHostCommand, kNoticeBindingTableChanged, 0);
    EXPECT_EQ(kPageNetworkSafe, fixture.Page().PageState());
    EXPECT_EQ((Ids{IDC_LNK_LOG, IDC_LNK_WHITELIST}), fixture.VisibleControls());
}

// The binding progress notices show at once what they change: the line
// under the network picture while the gateway is looked for, and after a
// failure the manual-binding button, which takes the one-click button's
// place, so that the two never show together.
TEST(MainPage, BindingProgressShowsAtOnceAndTheManualButtonTakesTheOneClickButtonsPlace)
{
    MonitorWindow::Options options;
    options.settings.StateIPARP = 0;  // the one-click button shows
    PageFixture fixture(L"state=1\r\n", options);
    ASSERT_TRUE(fixture.Ready());
    ASSERT_TRUE(fixture.CreateAndShow());
    HWND page = fixture.PageWindow();
    ASSERT_TRUE(PumpUntil([&] { return fixture.Page().RowsLoaded(); }));
    const Ids loaded = fixture.VisibleControls();
    ASSERT_NE(loaded.end(), std::find(loaded.begin(), loaded.end(), IDC_BTN_ALL_ON));

    ValidateRect(page, nullptr);
    SendMessageW(page, kMsgHostCommand, kNoticeAutoBindProgress, kAutoBindFinding);
    EXPECT_EQ(L"保护中的上网路由器：自动获取中...", fixture.Page().RouterText());
    EXPECT_TRUE(GetUpdateRect(page, nullptr, FALSE)) << "nothing was repainted";

    ValidateRect(page, nullptr);
    SendMessageW(page, kMsgHostCommand, kNoticeAutoBindProgress, kAutoBindFinished);
    ASSERT_EQ(kPageProtected, fixture.Page().PageState());
    EXPECT_TRUE(GetUpdateRect(page, nullptr, FALSE)) << "nothing was repainted";
    Ids visible = fixture.VisibleControls();
    EXPECT_NE(visible.end(), std::find(visible.begin(), visible.end(), IDC_BTN_BIND_MANUAL));
    EXPECT_EQ(visible.end(), std::find(visible.begin(), visible.end(), IDC_BTN_ALL_ON));

    // A later reload of the rows keeps it so.
    fixture.Page().RefreshFeatureViews();
    visible = fixture.VisibleControls();
    EXPECT_NE(visible.end(), std::find(visible.begin(), visible.end(), IDC_BTN_BIND_MANUAL));
    EXPECT_EQ(visible.end(), std::find(visible.begin(), visible.end(), IDC_BTN_ALL_ON));
}

// The feature rows' tick comes while view 1 cannot be seen: the page hidden
// by the host, the host's window not yet shown, or the floating window
// minimised. The rows are loaded once view 1 can be seen again, and until
// then the status line says nothing.
TEST(MainPage, FeatureRowsSkippedWhileUnseenAreLoadedOnceTheViewIsSeen)
{
    struct Case {
        const char* what;
        std::function<void(PageFixture&)> hide;
        std::function<void(PageFixture&)> show;
    };
    const Case cases[] = {
        {"page hidden", [](PageFixture& f) { ShowWindow(f.PageWindow(), SW_HIDE); },
         [](PageFixture& f) { ShowWindow(f.PageWindow(), SW_SHOW); }},
        {"host window hidden", [](PageFixture& f) { ShowWindow(f.Parent(), SW_HIDE); },
         [](PageFixture& f) { ShowWindow(f.Parent(), SW_SHOWNA); }},
        {"floating window minimised",
         [](PageFixture& f) { ShowWindow(f.Monitor().Floating(), SW_MINIMIZE); },
         [](PageFixture& f) { ShowWindow(f.Monitor().Floating(), SW_RESTORE); }},
    };
    for (const Case& c : cases) {
        MonitorWindow::Options options;
        options.settings.StateIPARP = 0;
        PageFixture fixture(L"state=1\r\n", options);
        ASSERT_TRUE(fixture.Ready()) << c.what;
        ASSERT_TRUE(fixture.CreateAndShowHoldingTheRows()) << c.what;
        ASSERT_FALSE(fixture.Page().RowsLoaded()) << c.what;
        c.hide(fixture);
        // The rows' one tick, while the view cannot be seen.
        fixture.SendRowsTick();
        EXPECT_FALSE(fixture.Page().RowsLoaded()) << c.what;
        c.show(fixture);
        EXPECT_TRUE(PumpUntil([&] { return fixture.Page().RowsLoaded(); })) << c.what;
        EXPECT_FALSE(fixture.Page().FeatureSwitch(IDC_SW_IP_CONFLICT).IsChecked()) << c.what << ": the file says off";
    }
}

// Before the rows are read nothing on the page tells a feature's state:
// the switches and the rows' links appear with the rows, as the file says.
TEST(MainPage, TheFeatureRowControlsComeWithTheRows)
{
    PageFixture fixture(L"state=1\r\n");
    ASSERT_TRUE(fixture.Ready());
    ASSERT_TRUE(fixture.CreateAndShowHoldingTheRows());
    ASSERT_FALSE(fixture.Page().RowsLoaded());
    EXPECT_EQ(ProtectedViewControls(), fixture.VisibleControls());
    fixture.SendRowsTick();
    ASSERT_TRUE(PumpUntil([&] { return fixture.Page().RowsLoaded(); }));
    EXPECT_EQ(LoadedProtectedViewControls(), fixture.VisibleControls());
}

// After a failed automatic binding, switching the driver on shows view 5
// on a 3G line.
TEST(MainPage, ProtectionFoundOnAfterAFailedBindingOnA3GLineIsNetworkSafe)
{
    MonitorWindow::Options options;
    options.connectionKind = 1;
    PageFixture fixture(L"state=0\r\n", options);
    ASSERT_TRUE(fixture.Ready());
    ASSERT_TRUE(fixture.CreateAndShow());
    // The host reports the automatic binding finished with no gateway bound
    // (the page's settings file has none): the binding failed. Then the
    // driver waits for a restart, and then it is found on.
    EXPECT_EQ(1, SendMessageW(fixture.PageWindow(), kMsgHostCommand, kNoticeAutoBindProgress,
                              kAutoBindFinished));
    fixture.WriteDriverIni(L"state=2\r\n");
    EXPECT_EQ(1, SendMessageW(fixture.PageWindow(), kMsgQueryDriverState, 0, kDriverCallerTag));
    ASSERT_EQ(kPageRestartNeeded, fixture.Page().PageState());
    fixture.WriteDriverIni(L"state=1\r\n");
    EXPECT_EQ(1, SendMessageW(fixture.PageWindow(), kMsgQueryDriverState, 0, kDriverCallerTag));
    EXPECT_EQ(kPageNetworkSafe, fixture.Page().PageState());
    EXPECT_EQ(0u, fixture.Page().RouterText().rfind(L"上网IP：", 0));
}

TEST(MainPage, FirstShowAsksForTheLogThenRegistersOnceWithTheHost)
{
    PageFixture fixture(L"state=1\r\n");
    ASSERT_TRUE(fixture.Ready());
    ASSERT_TRUE(fixture.CreateAndShowHoldingTheRows());
    HWND page = fixture.PageWindow();
    EXPECT_EQ((MessageSequence{ReceivedCommand(kCmdUpdateLog, 0), ReceivedCommand(kCmdRegisterPage, HandleValue(page))}),
              fixture.Monitor().Received());

    fixture.Monitor().ClearReceived();
    ShowWindow(page, SW_HIDE);
    ShowWindow(page, SW_SHOW);
    SendMessageW(page, kMsgQueryDriverState, 0, kDriverCallerTag);
    EXPECT_EQ(MessageSequence{}, fixture.Monitor().Received());

    // Going away withdraws the registration.
    fixture.TakeDown();
    EXPECT_EQ((MessageSequence{ReceivedCommand(kCmdUnregisterPage, HandleValue(page))}),
              fixture.Monitor().Received());
}

TEST(MainPage, APageNeverRegisteredDoesNotWithdraw)
{
    PageFixture fixture(L"state=0\r\n");
    ASSERT_TRUE(fixture.Ready());
    ASSERT_TRUE(fixture.CreateAndShow());
    fixture.TakeDown();
    EXPECT_EQ((MessageSequence{ReceivedCommand(kCmdUpdateLog, 0)}), fixture.Monitor().Received());
}

TEST(MainPage, DriverStateMessagesNeedTheCallerTag)
{
    PageFixture fixture(L"state=5\r\n");
    ASSERT_TRUE(fixture.Ready());
    ASSERT_TRUE(fixture.CreateAndShow());
    HWND page = fixture.PageWindow();

    EXPECT_EQ(-1, SendMessageW(page, kMsgGetDriverState, 0, 12345));
    EXPECT_EQ(1, SendMessageW(page, kMsgQueryDriverState, 0, 12345));
    EXPECT_EQ(1, SendMessageW(page, kMsgSetDriverState, 1, 12345));
    EXPECT_EQ(kPageIntroduction, fixture.Page().PageState());

    // The raw state comes back, also when the page cannot show it.
    EXPECT_EQ(5, SendMessageW(page, kMsgGetDriverState, 0, kDriverCallerTag));
    fixture.WriteDriverIni(L"state=3\r\n");
    EXPECT_EQ(3, SendMessageW(page, kMsgGetDriverState, 0, kDriverCallerTag));
    EXPECT_EQ(kPageInstallFailed, fixture.Page().PageState());

    // Switching on through the host registers the page and shows view 1.
    fixture.Monitor().ClearReceived();
    EXPECT_EQ(1, SendMessageW(page, kMsgSetDriverState, 1, kDriverCallerTag));
    EXPECT_EQ(kPageProtected, fixture.Page().PageState());
    EXPECT_EQ((MessageSequence{ReceivedCommand(kCmdRegisterPage, HandleValue(page))}),
              fixture.Monitor().Received());
}

// A state query that fails leaves the state the page preset, 0, which
// the host's queries get back and the page shows as the introduction.
TEST(MainPage, AFailingStateQueryGivesStateZero)
{
    PageFixture fixture(L"state=3\r\ngetFails=1\r\n");
    ASSERT_TRUE(fixture.Ready());
    ASSERT_TRUE(fixture.CreateAndShow());
    HWND page = fixture.PageWindow();
    EXPECT_EQ(kPageIntroduction, fixture.Page().PageState());
    EXPECT_EQ(0, SendMessageW(page, kMsgGetDriverState, 0, kDriverCallerTag));
    EXPECT_EQ(1, SendMessageW(page, kMsgQueryDriverState, 0, kDriverCallerTag));
    EXPECT_EQ(kPageIntroduction, fixture.Page().PageState());
    // Once the driver answers again, the page follows.
    fixture.WriteDriverIni(L"state=3\r\n");
    EXPECT_EQ(3, SendMessageW(page, kMsgGetDriverState, 0, kDriverCallerTag));
    EXPECT_EQ(kPageInstallFailed, fixture.Page().PageState());
}

// The host's window, told by the parent notice that the page window goes
// while UnInitPage takes the page down, asks it for the driver state.
struct DriverStateAsker {
    HWND page = nullptr;
    WNDPROC previous = nullptr;
    bool asked = false;
    LRESULT replies[3] = {};
};
DriverStateAsker* g_asker = nullptr;

LRESULT CALLBACK AskWhenThePageGoes(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    DriverStateAsker& asker = *g_asker;
    if (msg == WM_PARENTNOTIFY && LOWORD(wParam) == WM_DESTROY &&
        reinterpret_cast<HWND>(lParam) == asker.page && !asker.asked) {
        asker.asked = true;
        asker.replies[0] = SendMessageW(asker.page, kMsgQueryDriverState, 0, kDriverCallerTag);
        asker.replies[1] = SendMessageW(asker.page, kMsgSetDriverState, 1, kDriverCallerTag);
        asker.replies[2] = SendMessageW(asker.page, kMsgGetDriverState, 0, kDriverCallerTag);
    }
    return CallWindowProcW(asker.previous, hwnd, msg, wParam, lParam);
}

// Once the module is closing, the driver-state messages are refused and
// the library is not asked.
TEST(MainPage, AClosingModuleRefusesDriverStateMessages)
{
    PageFixture fixture(L"state=1\r\n");
    ASSERT_TRUE(fixture.Ready());
    ASSERT_TRUE(fixture.CreateAndShow());
    DriverStateAsker asker;
    asker.page = fixture.PageWindow();
    g_asker = &asker;
    asker.previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        fixture.Parent(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AskWhenThePageGoes)));
    const size_t callsBefore = fixture.DriverCalls().size();
    fixture.TakeDown();
    SetWindowLongPtrW(fixture.Parent(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(asker.previous));
    g_asker = nullptr;
    ASSERT_TRUE(asker.asked) << "the host's window heard of the page window going";
    EXPECT_EQ(0, asker.replies[0]);
    EXPECT_EQ(0, asker.replies[1]);
    EXPECT_EQ(-1, asker.replies[2]);
    EXPECT_EQ(callsBefore, fixture.DriverCalls().size());
}

TEST(MainPage, TimersOfViewsStartAndStopWithTheirViews)
{
    PageFixture fixture(L"state=0\r\n");
    ASSERT_TRUE(fixture.Ready());
    ASSERT_TRUE(fixture.CreateAndShow());
    CMainDlg& page = fixture.Page();
    // Killing a timer that runs succeeds; one that does not, fails.
    auto running = [&](UINT_PTR id) {
        const bool was = KillTimer(page.m_hWnd, id) != FALSE;
        return was;
    };
    page.SetPageState(kPageEnabling);
    EXPECT_TRUE(running(kTimerProgress));
    page.SetPageState(kPageEnabling);  // no change restarts nothing
    EXPECT_FALSE(running(kTimerProgress));

    page.SetPageState(kPageIntroduction);
    page.SetPageState(kPageEnabling);
    page.SetPageState(kPageNetworkSafe);
    EXPECT_FALSE(running(kTimerProgress));
    EXPECT_TRUE(running(kTimerNetworkAnimation));
    page.SetTimer(kTimerNetworkAnimation, kNetworkAnimationMs);
    page.SetPageState(kPageProtected);  // 5 to 1 keeps it
    page.SetPageState(kPageIntroduction);
    EXPECT_FALSE(running(kTimerNetworkAnimation));
}

}  // namespace

namespace {

// The host sets a notification flag (1 means on, anything else off) and the
// page passes it on; a get reads all four from the settings file.
TEST(MainPage, NotificationFlagsAreSetThroughTheMonitorAndReadFromTheFile)
{
    struct FlagCase {
        UINT set;
        WPARAM value;
        WPARAM command;
        LPARAM sent;
    };
    const FlagCase cases[] = {
        {kMsgSetTipInArp, 2, kCmdTipInArp, 0},
        {kMsgSetTipInArp, 1, kCmdTipInArp, 1},
        {kMsgSetTipProcOutArp, 0, kCmdTipProcOutArp, 0},
        {kMsgSetTipIpConflict, 1, kCmdTipIpConflict, 1},
        {kMsgSetTipAttackCount, 0, kCmdTipAttackCount, 0},
    };
    MonitorWindow::Options options;
    options.settings.TipInARP = 1;
    options.settings.TipProcOutARP = 1;
    options.settings.TipIPConflict = 1;
    options.settings.TipAttackCount = 1;
    PageFixture fixture(L"state=1\r\n", options);
    ASSERT_TRUE(fixture.Ready());
    ASSERT_TRUE(fixture.CreateAndShow());
    HWND page = fixture.PageWindow();
    for (const FlagCase& c : cases) {
        fixture.Monitor().ClearReceived();
        EXPECT_EQ(1, SendMessageW(page, c.set, c.value, 0)) << c.set;
        EXPECT_EQ((MessageSequence{ReceivedCommand(c.command, c.sent)}), fixture.Monitor().Received()) << c.set;
        // The monitor applied it; the get reads the file again.
        EXPECT_EQ(c.sent, SendMessageW(page, c.set + 1, 0, 0)) << c.set;
    }
    // A monitor that ignores the command leaves the file, and so the flag, as it was.
    MonitorSettings settings = fixture.Monitor().Settings();
    settings.TipIPConflict = 1;
    fixture.Monitor().SetSettings(settings);
    EXPECT_EQ(1, SendMessageW(page, kMsgGetTipIpConflict, 0, 0));
}

}  // namespace
