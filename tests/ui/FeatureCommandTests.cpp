// What the controls of view 1 do: each switch sends its command to the
// monitor, the page reloads the settings and the switch shows what the file
// says; the questions before manual binding and stealth; the one-click
// button; the links and what follows their dialogs. The detail dialogs are
// fakes that record their runs and change the monitor's settings the way
// the user's work in the real dialog would.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AddressFixtures.h"
#include "PageFixture.h"
#include "PopupTestSupport.h"
#include "RigPlatform.h"
#include "dialogs/MessageBoxLayout.h"
#include "protocol/PageMessages.h"

using namespace uitest;

namespace {

const ReceivedMessage kReload = ReceivedCommand(kCmdWriteSettings, 0);

// The link to the monitor that the page and its dialogs are given: each
// command and data block is recorded as the monitor records it, then sent on
// through the link beneath.
class RecordingLink final : public HostLink {
public:
    explicit RecordingLink(HostLink& next) : m_next(next) {}

    int32_t SendHostCommand(UINT code, int32_t value, HostSendOrigin origin) override
    {
        sent.push_back(ReceivedCommand(code, value));
        return m_next.SendHostCommand(code, value, origin);
    }
    int32_t SendHostData(ULONG_PTR dataCode, const void* payload, size_t size,
                         HostSendOrigin origin) override
    {
        const auto* bytes = static_cast<const uint8_t*>(payload);
        sent.push_back(ReceivedData(dataCode, std::vector<uint8_t>(bytes, bytes + size)));
        return m_next.SendHostData(dataCode, payload, size, origin);
    }
    bool Sent(WPARAM code) const
    {
        return std::any_of(sent.begin(), sent.end(), [code](const ReceivedMessage& m) {
            return m.message == kMsgHostCommand && m.wParam == code;
        });
    }

    MessageSequence sent;

private:
    HostLink& m_next;
};

// The detail dialogs the page is made with: fakes that record their runs,
// dialogs that cannot be created, or the module's own; the questions are
// always the module's own message boxes.
class FakeDialogs final : public ModuleDialogsBut {
public:
    using ModuleDialogsBut::ModuleDialogsBut;

    enum class Kind { kRecording, kNotCreated, kModules };
    struct Run {
        std::string dialog;
        HWND owner;
        ProtectionSettings* settings;
    };
    Kind kind = Kind::kRecording;
    std::vector<Run> runs;
    std::function<void()> userAction;  // what the user does in the dialog
    bool logCleared = false;

    INT_PTR ActiveDefense(HWND o, ProtectionSettings* s) override
    {
        return kind == Kind::kModules ? ModuleDialogsBut::ActiveDefense(o, s)
                                      : Record("activeDefense", o, s);
    }
    INT_PTR IpMac(HWND o, ProtectionSettings* s) override
    {
        return kind == Kind::kModules ? ModuleDialogsBut::IpMac(o, s) : Record("ipMac", o, s);
    }
    INT_PTR ViewBind(HWND o, ProtectionSettings* s) override
    {
        return kind == Kind::kModules ? ModuleDialogsBut::ViewBind(o, s) : Record("viewBind", o, s);
    }
    INT_PTR WhiteList(HWND o, ProtectionSettings* s) override
    {
        return kind == Kind::kModules ? ModuleDialogsBut::WhiteList(o, s)
                                      : Record("whiteList", o, s);
    }
    INT_PTR Log(HWND o, ProtectionSettings* s, bool& cleared) override
    {
        if (kind == Kind::kModules) return ModuleDialogsBut::Log(o, s, cleared);
        if (kind == Kind::kRecording) cleared = logCleared;
        return Record("log", o, s);
    }

private:
    INT_PTR Record(const char* dialog, HWND owner, ProtectionSettings* settings)
    {
        if (kind == Kind::kNotCreated) return -1;
        runs.push_back({dialog, owner, settings});
        if (userAction) userAction();
        return 1;
    }
};

// The page's questions: each one's first button text is noted and the
// button with the given id pressed.
struct Answers {
    explicit Answers(int pressed) : button(pressed) {}
    int button;  // IDC_BTN_OK or IDC_BTN_CANCEL
    std::vector<std::wstring> firstButtons;
    std::vector<std::wstring> secondButtons;
    std::function<void()> whileAsked;  // runs inside the question's modal loop
};

// A protected page with its feature rows loaded from the monitor's settings.
class FeaturePage : public testing::Test {
protected:
    void Start(const MonitorSettings& settings = MonitorSettings(), bool applyCommands = true)
    {
        MonitorWindow::Options options;
        options.settings = settings;
        options.applyCommands = applyCommands;
        PageServices services = system.Services();
        services.host = &link;
        services.dialogs = &dialogs;
        fixture = std::make_unique<PageFixture>(L"state=1\r\n", options, services);
        ASSERT_TRUE(fixture->Ready());
        ASSERT_TRUE(fixture->CreateAndShow());
        ASSERT_TRUE(PumpUntil([&] { return page().RowsLoaded(); })) << "feature rows not loaded";
        fixture->Monitor().ClearReceived();
        link.sent.clear();
    }
    CMainDlg& page() { return fixture->Page(); }
    HWND hwnd() { return page().m_hWnd; }
    MessageSequence Received() { return fixture->Monitor().Received(); }

    // withSource false: the command comes without the control's window.
    LRESULT Press(int id, bool withSource = true)
    {
        return SendMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                            withSource ? reinterpret_cast<LPARAM>(GetDlgItem(hwnd(), id)) : 0);
    }
    // Presses the control while the script answers every question it asks.
    LRESULT PressAnswering(int id, Answers& answers, bool withSource = true)
    {
        popuptest::ModalScript script(fixture->Parent(), [&answers](HWND box) {
            answers.firstButtons.push_back(GetText(GetDlgItem(box, IDC_BTN_OK)));
            answers.secondButtons.push_back(GetText(GetDlgItem(box, IDC_BTN_CANCEL)));
            if (answers.whileAsked) answers.whileAsked();
            PostMessageW(GetDlgItem(box, answers.button), BM_CLICK, 0, 0);
            return false;  // keep answering: a second question would be a fault to see
        });
        const LRESULT result = Press(id, withSource);
        EXPECT_FALSE(script.WatchdogFired()) << "a question stayed open";
        return result;
    }
    const CMySwitchBitmapButton& Switch(int id) { return page().FeatureSwitch(static_cast<UINT>(id)); }
    void SetMonitor(const std::function<void(MonitorSettings&)>& change)
    {
        MonitorSettings settings = fixture->Monitor().Settings();
        change(settings);
        fixture->Monitor().SetSettings(settings);
    }

    SystemPageServices system;
    RecordingLink link{system.Host()};  // the page's and its dialogs' link
    FakeDialogs dialogs{{link, system.ForDialogs().clock}};
    std::unique_ptr<PageFixture> fixture;
};

// One press of a switch: what the monitor must receive, and the picture
// the switch shows before and after when the monitor applies the command.
struct SwitchCase {
    const char* what;
    int control;
    std::function<void(MonitorSettings&)> settings;
    // The file as the service changed it after the page was shown; null: unchanged.
    std::function<void(MonitorSettings&)> later;
    MessageSequence sent;
    bool onBefore;
    bool onAfter;
    bool asks;  // a question comes first and is answered with its first button
};

const SwitchCase kSwitchCases[] = {
    {"IP conflict off", IDC_SW_IP_CONFLICT, [](MonitorSettings& s) { s.StateIPARP = 1; }, nullptr,
     {ReceivedCommand(kCmdIpConflictIntercept, 0), kReload}, true, false, false},
    {"IP conflict on", IDC_SW_IP_CONFLICT, [](MonitorSettings& s) { s.StateIPARP = 0; }, nullptr,
     {ReceivedCommand(kCmdIpConflictIntercept, 1), kReload}, false, true, false},
    {"outgoing off", IDC_SW_OUTGOING, [](MonitorSettings& s) { s.StateOutAPP = 1; }, nullptr,
     {ReceivedCommand(kCmdOutgoingIntercept, 0), kReload}, true, false, false},
    {"outgoing on", IDC_SW_OUTGOING, [](MonitorSettings& s) { s.StateOutAPP = 0; }, nullptr,
     {ReceivedCommand(kCmdOutgoingIntercept, 1), kReload}, false, true, false},
    {"defence off", IDC_SW_DEFENCE, [](MonitorSettings& s) { s.ActiveDefenseType = kDefenseStrong; }, nullptr,
     {ReceivedCommand(kCmdDefenceType, kDefenseOff), kReload}, true, false, false},
    {"defence on, never seen on: automatic", IDC_SW_DEFENCE,
     [](MonitorSettings& s) { s.ActiveDefenseType = kDefenseOff; }, nullptr,
     {ReceivedCommand(kCmdDefenceType, kDefenseAutomatic), kReload}, false, true, false},
    {"defence on again: always on at the speed last seen", IDC_SW_DEFENCE,
     [](MonitorSettings& s) {
         s.ActiveDefenseType = kDefenseAlwaysOn;
         s.ActiveDefenseSpeed = 12;
     },
     [](MonitorSettings& s) { s.ActiveDefenseType = kDefenseOff; },
     {ReceivedCommand(kCmdDefenceType, kDefenseAlwaysOn), ReceivedCommand(kCmdDefenceSpeed, 12), kReload},
     false, true, false},
    {"stealth on, automatic binding", IDC_SW_STEALTH, [](MonitorSettings& s) { s.HideMod = 0; }, nullptr,
     {ReceivedCommand(kCmdStealth, 1), kReload}, false, true, true},
    {"stealth off", IDC_SW_STEALTH, [](MonitorSettings& s) { s.HideMod = 1; }, nullptr,
     {ReceivedCommand(kCmdStealth, 0), kReload}, true, false, false},
    {"manual binding back to automatic", IDC_SW_AUTO_BIND,
     [](MonitorSettings& s) {
         s.AutoARP = 0;
         s.IPMACData = {ToPeer(fixtures::kGateway)};
     },
     nullptr, {ReceivedCommand(kCmdBindMode, 1), kReload}, false, true, false},
    {"automatic binding to manual with a guarded gateway", IDC_SW_AUTO_BIND,
     [](MonitorSettings& s) { s.IPMACData = {ToPeer(fixtures::kGateway)}; }, nullptr,
     {kReload, ReceivedCommand(kCmdBindMode, 0), kReload}, true, false, false},
};

TEST_F(FeaturePage, EachSwitchSendsItsCommandThenShowsWhatTheFileSays)
{
    for (bool apply : {true, false}) {
        for (const SwitchCase& c : kSwitchCases) {
            // A row the system does not offer is never loaded from the file.
            if (c.control == IDC_SW_OUTGOING && !RigOffersOutgoingRow()) continue;
            if (c.control == IDC_SW_STEALTH && !RigOffersStealthRow()) continue;
            const std::string what = std::string(c.what) + (apply ? "" : ", monitor ignores it");
            MonitorSettings settings;
            c.settings(settings);
            Start(settings, apply);
            if (c.later) {
                SetMonitor(c.later);
                page().RefreshFeatureViews();
                fixture->Monitor().ClearReceived();
            }
            ASSERT_EQ(c.onBefore, Switch(c.control).IsChecked()) << what;

            Answers answers{IDC_BTN_OK};
            EXPECT_EQ(1, PressAnswering(c.control, answers)) << what;
            EXPECT_EQ(c.asks ? 1u : 0u, answers.firstButtons.size()) << what;
            EXPECT_EQ(c.sent, Received()) << what;
            EXPECT_EQ(apply ? c.onAfter : c.onBefore, Switch(c.control).IsChecked()) << what;
            fixture.reset();
        }
    }
}

// The link 1079 and the button 1077 change the binding as the switch does.
TEST_F(FeaturePage, BindModeLinkAndManualButtonToggleTheBinding)
{
    for (int control : {IDC_LNK_BIND_MODE, IDC_BTN_BIND_MANUAL}) {
        MonitorSettings settings;
        settings.IPMACData = {ToPeer(fixtures::kGateway)};
        Start(settings);
        EXPECT_EQ(1, Press(control));
        EXPECT_EQ((MessageSequence{kReload, ReceivedCommand(kCmdBindMode, 0), kReload}), Received())
            << control;
        EXPECT_TRUE(page().Features().manualBind) << control;
        EXPECT_EQ(L"切换到自动绑定", GetText(GetDlgItem(hwnd(), IDC_LNK_BIND_MODE))) << control;
        fixture.reset();
    }
}

// Manual binding with an empty list asks first, then opens the list; only
// an address left in it makes the binding manual.
TEST_F(FeaturePage, ManualBindingWithAnEmptyListNeedsAnAddressFromTheDialog)
{
    struct Case {
        const char* what;
        int answer;
        bool addsAddress;
        size_t dialogRuns;
        MessageSequence sent;
        bool manual;
        bool withSource;
    };
    const Case cases[] = {
        {"declined", IDC_BTN_CANCEL, false, 0, {kReload}, false, true},
        {"dialog adds nothing", IDC_BTN_OK, false, 1, {kReload, kReload}, false, true},
        {"dialog adds a gateway", IDC_BTN_OK, true, 1,
         {kReload, kReload, ReceivedCommand(kCmdBindMode, 0), kReload}, true, true},
        {"a command without the control's window asks too", IDC_BTN_OK, false, 1,
         {kReload, kReload}, false, false},
    };
    for (const Case& c : cases) {
        Start();
        dialogs.runs.clear();
        dialogs.userAction = [&] {
            if (c.addsAddress) SetMonitor([](MonitorSettings& s) { s.IPMACData = {ToPeer(fixtures::kGateway)}; });
        };
        Answers answers{c.answer};
        PressAnswering(IDC_SW_AUTO_BIND, answers, c.withSource);
        ASSERT_EQ(1u, answers.firstButtons.size()) << c.what;
        EXPECT_EQ(L"继续绑定", answers.firstButtons[0]) << c.what;
        EXPECT_EQ(L"暂不绑定", answers.secondButtons[0]) << c.what;
        ASSERT_EQ(c.dialogRuns, dialogs.runs.size()) << c.what;
        if (c.dialogRuns) {
            EXPECT_EQ("ipMac", dialogs.runs[0].dialog) << c.what;
            EXPECT_EQ(hwnd(), dialogs.runs[0].owner) << c.what;
            EXPECT_EQ(&page().Settings(), dialogs.runs[0].settings) << c.what;
        }
        EXPECT_EQ(c.sent, Received()) << c.what;
        EXPECT_EQ(c.manual, page().Features().manualBind) << c.what;
        EXPECT_EQ(!c.manual, page().FeatureSwitch(IDC_SW_AUTO_BIND).IsChecked()) << c.what;
        fixture.reset();
    }
}

// The press asked for manual binding; a host notice handled while the list
// dialog runs reads the mode again, and the page still sets what the user
// chose instead of turning it around.
TEST_F(FeaturePage, ANoticeDuringTheListDialogDoesNotTurnTheChoiceAround)
{
    Start();
    dialogs.userAction = [&] {
        // The service made the binding manual as the address was added.
        SetMonitor([](MonitorSettings& s) {
            s.IPMACData = {ToPeer(fixtures::kGateway)};
            s.AutoARP = 0;
        });
        SendMessageW(hwnd(), kMsgHostCommand, kNoticeBindingTableChanged, 0);
    };
    Answers answers{IDC_BTN_OK};
    PressAnswering(IDC_SW_AUTO_BIND, answers);
    ASSERT_EQ(1u, dialogs.runs.size());
    const MessageSequence sent = Received();
    EXPECT_NE(sent.end(), std::find(sent.begin(), sent.end(), ReceivedCommand(kCmdBindMode, 0)));
    EXPECT_EQ(sent.end(), std::find(sent.begin(), sent.end(), ReceivedCommand(kCmdBindMode, 1)))
        << "the page asked for automatic binding";
    EXPECT_TRUE(page().Features().manualBind);
}

// Stealth asks about the bound gateway when it was bound by hand, else
// about the neighbourhood; a question not answered with its first button
// changes nothing.
TEST_F(FeaturePage, StealthAsksTheQuestionOfTheBindingModeAndHonoursTheAnswer)
{
    struct Case {
        const char* what;
        bool manual;
        int answer;
        const wchar_t* firstButton;
        const wchar_t* secondButton;
        bool on;
    };
    const Case cases[] = {
        {"manual, OK", true, IDC_BTN_OK, L"确定", L"取消", true},
        {"manual, cancel", true, IDC_BTN_CANCEL, L"确定", L"取消", false},
        {"automatic, continue", false, IDC_BTN_OK, L"继续开启", L"暂不开启", true},
        {"automatic, not now", false, IDC_BTN_CANCEL, L"继续开启", L"暂不开启", false},
    };
    for (const Case& c : cases) {
        MonitorSettings settings;
        if (c.manual) {
            settings.AutoARP = 0;
            settings.IPMACData = {ToPeer(fixtures::kGateway)};
        }
        Start(settings);
        Answers answers{c.answer};
        PressAnswering(IDC_SW_STEALTH, answers);
        ASSERT_EQ(1u, answers.firstButtons.size()) << c.what;
        EXPECT_EQ(c.firstButton, answers.firstButtons[0]) << c.what;
        EXPECT_EQ(c.secondButton, answers.secondButtons[0]) << c.what;
        const MessageSequence sent =
            c.on ? MessageSequence{ReceivedCommand(kCmdStealth, 1), kReload} : MessageSequence{};
        EXPECT_EQ(sent, Received()) << c.what;
        EXPECT_EQ(c.on, page().FeatureSwitch(IDC_SW_STEALTH).IsChecked()) << c.what;
        fixture.reset();
    }
}

// The toggle lock is held across the question; a second toggle started
// from within its modal loop runs at once.
TEST_F(FeaturePage, AToggleFromWithinAQuestionRunsAtOnce)
{
    Start();
    Answers answers{IDC_BTN_CANCEL};
    MessageSequence duringQuestion;
    answers.whileAsked = [&] {
        Press(IDC_SW_IP_CONFLICT);
        duringQuestion = Received();
    };
    PressAnswering(IDC_SW_STEALTH, answers);
    EXPECT_EQ((MessageSequence{ReceivedCommand(kCmdIpConflictIntercept, 0), kReload}), duringQuestion);
    EXPECT_FALSE(page().FeatureSwitch(IDC_SW_IP_CONFLICT).IsChecked());
}

// The host may take the page down while a question is open; the answer
// then changes nothing and nothing more is sent.
TEST_F(FeaturePage, APageTakenDownDuringAQuestionSendsNothingAfterIt)
{
    Start();
    Answers answers{IDC_BTN_OK};
    // The host destroys the page window; its end makes the module closing.
    answers.whileAsked = [&] { DestroyWindow(hwnd()); };
    fixture->Monitor().ClearReceived();
    PressAnswering(IDC_SW_STEALTH, answers);
    EXPECT_FALSE(page().IsWindow());
    for (const ReceivedMessage& m : Received()) EXPECT_NE(WPARAM(kCmdStealth), m.wParam) << m;
}

// Button 1074 switches on what counts for "all on", in the order defence,
// IP conflict, outgoing (only where offered); then it goes away.
TEST_F(FeaturePage, OneClickTurnsOnEveryMissingFeatureInOrder)
{
    MonitorSettings settings;
    settings.ActiveDefenseType = kDefenseOff;
    settings.StateIPARP = 0;
    settings.StateOutAPP = 0;
    settings.HideMod = 0;
    settings.AutoARP = 1;
    Start(settings);
    ASSERT_TRUE(IsShown(GetDlgItem(hwnd(), IDC_BTN_ALL_ON)));
    EXPECT_EQ(1, Press(IDC_BTN_ALL_ON));
    MessageSequence expected = {ReceivedCommand(kCmdDefenceType, kDefenseAutomatic), kReload,
                                ReceivedCommand(kCmdIpConflictIntercept, 1), kReload};
    if (RigOffersOutgoingRow())
        expected.insert(expected.end(), {ReceivedCommand(kCmdOutgoingIntercept, 1), kReload});
    EXPECT_EQ(expected, Received());
    EXPECT_FALSE(IsShown(GetDlgItem(hwnd(), IDC_BTN_ALL_ON)));
    EXPECT_FALSE(page().FeatureSwitch(IDC_SW_STEALTH).IsChecked());

    // With everything on, a press sends nothing.
    fixture->Monitor().ClearReceived();
    Press(IDC_BTN_ALL_ON);
    EXPECT_EQ(MessageSequence{}, Received());
}

// The host's notice that outgoing interception changed: the page rereads
// the settings and its switch shows the new state; where the row is offered
// (32-bit Windows) the feature counts for "all on", so the one-click button
// comes back.
TEST_F(FeaturePage, TheOutgoingNoticeRereadsTheSettingsAndShowsTheSwitch)
{
    Start();
    ASSERT_FALSE(IsShown(GetDlgItem(hwnd(), IDC_BTN_ALL_ON)));
    SetMonitor([](MonitorSettings& s) { s.StateOutAPP = 0; });
    EXPECT_EQ(1, SendMessageW(hwnd(), kMsgHostCommand, kNoticeOutgoingChanged, 0));
    EXPECT_EQ(MessageSequence{kReload}, Received());
    EXPECT_FALSE(page().FeatureSwitch(IDC_SW_OUTGOING).IsChecked());
    EXPECT_EQ(RigOffersOutgoingRow(), IsShown(GetDlgItem(hwnd(), IDC_BTN_ALL_ON)));
}

// Each link runs its dialog over the page with the page's settings, and
// what follows the dialog shows what the settings file says then.
TEST_F(FeaturePage, LinksRunTheirDialogsAndShowWhatFollows)
{
    struct Case {
        const char* what;
        int link;
        bool manual;
        std::function<void(MonitorSettings&)> userChange;  // null: the user changes nothing
        const char* dialog;
        MessageSequence sent;
    };
    const auto toAlwaysOn = [](MonitorSettings& s) {
        s.ActiveDefenseType = kDefenseAlwaysOn;
        s.ActiveDefenseSpeed = 20;
    };
    const auto emptyList = [](MonitorSettings& s) { s.IPMACData.clear(); };
    const Case cases[] = {
        {"defence mode", IDC_LNK_DEFENCE_MODE, false, toAlwaysOn, "activeDefense", {kReload}},
        {"binding status, automatic", IDC_LNK_BIND_DETAIL, false, nullptr, "viewBind", {}},
        {"guarded list kept", IDC_LNK_BIND_DETAIL, true, nullptr, "ipMac", {kReload}},
        {"guarded list emptied", IDC_LNK_BIND_DETAIL, true, emptyList, "ipMac",
         {kReload, ReceivedCommand(kCmdBindMode, 1), kReload}},
        {"whitelist", IDC_LNK_WHITELIST, false, nullptr, "whiteList", {}},
        {"log, not cleared", IDC_LNK_LOG, false, nullptr, "log", {}},
    };
    for (const Case& c : cases) {
        MonitorSettings settings;
        settings.IPBindData = {ToPeer(fixtures::kBinding)};
        if (c.manual) {
            settings.AutoARP = 0;
            settings.IPMACData = {ToPeer(fixtures::kGateway)};
        }
        Start(settings);
        dialogs.runs.clear();
        dialogs.userAction = [&] {
            if (c.userChange) SetMonitor(c.userChange);
        };
        EXPECT_EQ(1, Press(c.link)) << c.what;
        ASSERT_EQ(1u, dialogs.runs.size()) << c.what;
        EXPECT_EQ(c.dialog, dialogs.runs[0].dialog) << c.what;
        EXPECT_EQ(hwnd(), dialogs.runs[0].owner) << c.what;
        EXPECT_EQ(&page().Settings(), dialogs.runs[0].settings) << c.what;
        EXPECT_EQ(c.sent, Received()) << c.what;
        if (c.link == IDC_LNK_DEFENCE_MODE) {
            EXPECT_EQ(L"防御方式：始终启用 | 防御速度 20 个/秒",
                      GetText(GetDlgItem(hwnd(), IDC_LNK_DEFENCE_MODE)));
        }
        if (c.link == IDC_LNK_BIND_DETAIL) {
            EXPECT_EQ(c.manual && !c.userChange, page().Features().manualBind) << c.what;
        }
        fixture.reset();
    }
}

// The defence link names the mode of the defence while it is on, and is
// hidden while it is off.
TEST_F(FeaturePage, TheDefenceLinkNamesTheModeAndGoesWithTheDefence)
{
    struct Case {
        int type;
        int speed;
        const wchar_t* text;  // null: hidden
    };
    const Case cases[] = {
        {kDefenseAutomatic, 5, L"防御方式：自动防御"},
        {kDefenseAlwaysOn, 37, L"防御方式：始终启用 | 防御速度 37 个/秒"},
        {kDefenseStrong, 5, L"防御方式：强力防御"},
        {kDefenseOff, 5, nullptr},
    };
    for (const Case& c : cases) {
        MonitorSettings settings;
        settings.ActiveDefenseType = c.type;
        settings.ActiveDefenseSpeed = c.speed;
        Start(settings);
        HWND link = GetDlgItem(hwnd(), IDC_LNK_DEFENCE_MODE);
        EXPECT_EQ(c.text != nullptr, IsShown(link)) << c.type;
        if (c.text) {
            EXPECT_EQ(c.text, GetText(link)) << c.type;
        }
        // Switched off by its switch, the link goes; on again, it comes back.
        Press(IDC_SW_DEFENCE);
        EXPECT_EQ(c.text == nullptr, IsShown(link)) << c.type;
        fixture.reset();
    }
}

// A dialog whose window cannot be created (result -1) leaves the page going
// as after a closed dialog.
TEST_F(FeaturePage, ADialogThatCannotBeCreatedCountsAsClosed)
{
    dialogs.kind = FakeDialogs::Kind::kNotCreated;
    MonitorSettings settings;
    settings.AutoARP = 0;
    settings.IPMACData = {ToPeer(fixtures::kGateway)};
    Start(settings);
    for (int link : {IDC_LNK_DEFENCE_MODE, IDC_LNK_BIND_DETAIL, IDC_LNK_LOG, IDC_LNK_WHITELIST})
        EXPECT_EQ(1, Press(link)) << link;
    EXPECT_EQ((MessageSequence{kReload, kReload}), Received());
    EXPECT_TRUE(page().Features().manualBind);
}

// The module's own runners: each link opens its real dialog over the page,
// which the test closes again as a user would.
struct LinkDialogCase {
    int link;
    int autoArp;  // 0: manual binding, with one guarded gateway
    const wchar_t* caption;
};

const LinkDialogCase kLinkDialogs[] = {
    {IDC_LNK_DEFENCE_MODE, 1, L"主动防御方式"},
    {IDC_LNK_BIND_DETAIL, 1, L"本地IP绑定状态"},
    {IDC_LNK_LOG, 1, L"防护日志"},
    {IDC_LNK_WHITELIST, 1, L"程序白名单"},
    {IDC_LNK_BIND_DETAIL, 0, L"添加保护网关IP/MAC"},
};

TEST_F(FeaturePage, EachLinkOpensItsDetailDialogOverThePage)
{
    dialogs.kind = FakeDialogs::Kind::kModules;
    for (int autoArp : {1, 0}) {
        MonitorSettings settings;
        settings.AutoARP = autoArp;
        settings.IPMACData = {ToPeer(fixtures::kGateway)};
        Start(settings);
        for (const LinkDialogCase& c : kLinkDialogs) {
            if (c.autoArp != autoArp) continue;
            std::wstring shown;
            popuptest::ModalScript script(fixture->Parent(), [&shown](HWND dialog) {
                shown = GetText(dialog);
                PostMessageW(dialog, WM_CLOSE, 0, 0);
                return true;
            });
            EXPECT_EQ(1, Press(c.link)) << c.link;
            EXPECT_FALSE(script.WatchdogFired()) << c.caption;
            EXPECT_EQ(std::wstring(c.caption), shown) << c.link;
        }
        fixture.reset();
    }
}

// What the page, its rereads of the settings and its dialogs send to the
// monitor all goes through the link the page was given, in the order the
// monitor gets it: a switch, a notice, the loads of the log and the
// whitelist and the defence dialog's 确定.
TEST_F(FeaturePage, ThePageAndItsDialogsSendOnlyThroughTheLinkTheyAreGiven)
{
    struct DialogCase {
        int link;
        WPARAM waitFor;  // sent before the dialog is ended; 0: none
        int button;      // what ends it; 0: WM_CLOSE
        WPARAM sent;     // sent by the end
    };
    const DialogCase cases[] = {
        {IDC_LNK_LOG, kCmdUpdateLog, 0, kCmdUpdateLog},
        {IDC_LNK_WHITELIST, kCmdUpdateWhitelist, 0, kCmdUpdateWhitelist},
        {IDC_LNK_DEFENCE_MODE, 0, IDC_BTN_OK, kCmdDefenceType},
    };
    dialogs.kind = FakeDialogs::Kind::kModules;
    Start();
    Answers answers{IDC_BTN_OK};
    PressAnswering(IDC_SW_IP_CONFLICT, answers);
    SendMessageW(hwnd(), kMsgHostCommand, kNoticeOutgoingChanged, 0);
    for (const DialogCase& c : cases) {
        popuptest::ModalScript script(fixture->Parent(), [&](HWND dialog) {
            if (c.waitFor && !link.Sent(c.waitFor)) return false;
            if (c.button)
                PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(dialog, c.button)));
            else
                PostMessageW(dialog, WM_CLOSE, 0, 0);
            return true;
        });
        Press(c.link);
        EXPECT_FALSE(script.WatchdogFired()) << c.link;
        EXPECT_TRUE(link.Sent(c.sent)) << c.link;
    }
    MessageSequence received;
    for (const ReceivedMessage& m : Received())
        if (m.message == kMsgHostCommand || m.message == WM_COPYDATA) received.push_back(m);
    EXPECT_TRUE(link.Sent(kCmdIpConflictIntercept));
    EXPECT_TRUE(link.Sent(kCmdWriteSettings)) << "the settings rereads";
    EXPECT_EQ(received, link.sent);
}

}  // namespace
