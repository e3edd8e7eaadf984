/*
 * Drives a real page window and a model of it through the same list of steps and reports the first
 * point where the two differ. GenerateSteps draws such a list from a seed. RunSequence replays it
 * on a new PageRun: Feasible asks the model whether a step can happen, ApplyToModel changes the
 * model and gives the expected Outcome, PageRun::Perform does the step on the window, and Compare
 * polls until the observed View matches. The model has to change before the window, since Perform
 * reads the new driver, table and setting values from it. After a failure, Shrink reruns shorter
 * lists and FailureReport prints what is left.
 */
#include "PageModelRun.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "PageFixture.h"
#include "PagePaintSupport.h"
#include "PopupTestSupport.h"
#include "FakePlatform.h"
#include "TestClock.h"
#include "controls/SkinRes.h"
#include "peer/PeerContract.h"
#include "settings/NetworkQueries.h"
#include "system/SystemServices.h"

namespace pagemodel {

namespace {

using Clock = std::chrono::steady_clock;

// How long the page may take to become what the model says after a step:
// the feature rows load from a timer once view 1 can be seen.
constexpr DWORD kSettleMs = 3000;

// Indexed by the numeric value of Op, so the order and number of names must follow the enum; a new
// Op needs its name at the same position or Describe prints the wrong one.
const char* const kOpNames[] = {
    "kShow",    "kHide",      "kShowParent", "kHideParent", "kMinimiseFloating", "kRestoreFloating",
    "kNotice",  "kQuery",     "kSetDriver",  "kGetDriver",  "kDriverFile",       "kTables",
    "kSetting", "kMonitorApplies", "kPress", "kEnable",     "kEnableCancel",     "kCounters",
    "kClearLog",
};

// The protection log the monitor starts with: one record of each kind,
// from different neighbours, so that none folds into another.
struct LogStart {
    uint32_t kind;
    uint32_t count;
};
// The kinds feed three counters of the model through StartingLog; kinds 1 and 4 share the first
// one.
const LogStart kLogStart[] = {{1, 3}, {2, 2}, {3, 5}, {4, 4}};

// The monitor's settings that a step may change, by index.
int Settings::*const kSettingKeys[] = {&Settings::autoArp,     &Settings::stateOutApp,
                                       &Settings::stateIpArp,  &Settings::hideMod,
                                       &Settings::defenceType, &Settings::defenceSpeed};

// The address is held in network byte order on a little-endian machine, so the last octet sits in
// the top byte: i = 0 gives 0x0101A8C0, which is 192.168.1.1. i must stay below 255 for the octet
// to fit.
uint32_t RouterAddress(size_t i)
{
    return 0x0001A8C0u | static_cast<uint32_t>(i + 1) << 24;  // 192.168.1.(i + 1)
}

// The monitor's starting log, and the same in the model.
peer::LogRecords StartingLog(PageModel& model)
{
    // Adds to the model's counters as well as building the records, so it is called once for each
    // new model; a second call would double the counts.
    peer::LogRecords records;
    int64_t time = 1700000000;
    for (const LogStart& start : kLogStart) {
        peer::LogRecord record;
        record.time = time++;
        record.kind = start.kind;
        record.address[0] = 192;
        record.address[1] = 168;
        // The kind also sets the last byte of the address and of the MAC, so kind 3 comes from a
        // neighbour ending in 103 with a MAC ending in 03, and no two records share a source.
        record.address[3] = static_cast<uint8_t>(start.kind + 100);
        record.mac[5] = static_cast<uint8_t>(start.kind);
        record.count = start.count;
        records.push_back(record);
        // Kind 2 goes to counter 1, kind 3 to counter 2 and the rest to counter 0, so the start is
        // 3 + 4 = 7, 2 and 5.
        const int counter = start.kind == 2 ? 1 : start.kind == 3 ? 2 : 0;
        model.logCounts[counter] += start.count;
    }
    model.logHasRecords = true;
    return records;
}

// Builds the complete monitor settings from the model's, so a step that changes one value or one
// table sends everything again and nothing from before can linger.
MonitorSettings ToMonitor(const Settings& s)
{
    MonitorSettings m;
    m.AutoARP = s.autoArp;
    m.StateOutAPP = s.stateOutApp;
    m.StateIPARP = s.stateIpArp;
    m.HideMod = s.hideMod;
    m.ActiveDefenseType = s.defenceType;
    m.ActiveDefenseSpeed = s.defenceSpeed;
    for (uint32_t gateway : s.boundGateways) {
        peer::BindingRow row = {};
        row.localIp = 0x6401A8C0;
        row.gatewayIp = gateway;
        row.gatewayMac[5] = static_cast<uint8_t>(gateway >> 24);
        m.IPBindData.push_back(row);
    }
    for (uint32_t address : s.guarded) {
        peer::GuardedPair pair = {};
        pair.ip = address;
        pair.mac[5] = static_cast<uint8_t>(address >> 24);
        m.IPMACData.push_back(pair);
    }
    return m;
}

// The text of the driver's ini file. needUpdate is no part of Driver and comes from the run's
// setup, so it has to be passed in on each rewrite or the file would lose it.
std::wstring DriverIni(const Driver& driver, int needUpdate)
{
    return L"state=" + std::to_wstring(driver.state) + L"\r\ndrvInstall=" +
           std::to_wstring(driver.drvInstall) + L"\r\nsetResult=" +
           std::to_wstring(driver.setResult) + L"\r\nneedUpdate=" + std::to_wstring(needUpdate) +
           L"\r\n";
}

// What a step does to the model, with the page's answer where it has one.
struct Outcome {
    // Both fields start at zero, and a step without a question or an answer leaves them so on the
    // model's side and on the page's side; the comparison then passes without a special case.
    int questions = 0;
    LRESULT reply = 0;
    bool operator==(const Outcome& o) const { return questions == o.questions && reply == o.reply; }
};

// Changes the model by one step and returns what the page should answer. The caller checks
// Feasible first, and calls this before PageRun::Perform, which takes its data from the changed
// model.
Outcome ApplyToModel(PageModel& model, const Step& step)
{
    Outcome out;
    switch (step.op) {
    case Op::kShow: model.Show(); break;
    case Op::kHide: model.Hide(); break;
    case Op::kShowParent: model.ShowParent(); break;
    case Op::kHideParent: model.HideParent(); break;
    case Op::kMinimiseFloating: model.MinimiseFloating(); break;
    case Op::kRestoreFloating: model.RestoreFloating(); break;
    case Op::kNotice:
        model.HostNotice(static_cast<int>(step.a), static_cast<int>(step.b));
        out.reply = 1;
        break;
    case Op::kQuery: out.reply = model.QueryDriverState(step.a != 0); break;
    // The model takes the on flag first and the tag flag second, the reverse of the step, where a
    // is the tag and b is on.
    case Op::kSetDriver: out.reply = model.SetDriverState(step.b != 0, step.a != 0); break;
    case Op::kGetDriver: out.reply = model.GetDriverState(step.a != 0); break;
    case Op::kDriverFile:
        model.driver.state = static_cast<int>(step.a);
        model.driver.drvInstall = static_cast<int>(step.b);
        model.driver.setResult = static_cast<int>(step.c);
        break;
    case Op::kTables:
        model.monitor.boundGateways.clear();
        model.monitor.guarded.clear();
        for (int64_t i = 0; i < step.a; ++i) model.monitor.boundGateways.push_back(RouterAddress(i));
        for (int64_t i = 0; i < step.b; ++i) model.monitor.guarded.push_back(RouterAddress(i + 10));
        break;
    // a indexes kSettingKeys and must be 0 to 5; the index is used as it comes, also from a
    // hand-written step.
    case Op::kSetting: model.monitor.*kSettingKeys[step.a] = static_cast<int>(step.b); break;
    case Op::kMonitorApplies: model.monitorApplies = step.a != 0; break;
    case Op::kPress:
        out.questions = model.Press(static_cast<int>(step.a), step.b != 0);
        // PageRun::Press reports the same fixed 1, so for a press it is the number of questions
        // that is compared.
        out.reply = 1;
        break;
    case Op::kEnable:
        out.questions = model.EnableAndFinish();
        out.reply = 1;
        break;
    case Op::kEnableCancel:
        out.questions = model.EnableAndCancel(static_cast<PageModel::DuringEnable>(step.a));
        out.reply = 1;
        break;
    case Op::kCounters:
        model.CounterNotice(static_cast<uint32_t>(step.a), static_cast<uint32_t>(step.b),
                            static_cast<uint32_t>(step.c), static_cast<uint32_t>(step.d));
        out.reply = 1;
        break;
    case Op::kClearLog:
        model.ClearLog();
        out.reply = 1;
        break;
    }
    // Runs after each step, whatever its kind, so Expected, Feasible and the counts in RunSequence
    // work on a settled model.
    model.Settle();
    return out;
}

// The log dialog of a run: it clears the staged log as the user does with
// its clear button, which works only while the log has records; the other
// dialogs are the module's own.
class ClearingLogDialogs final : public ModuleDialogsBut {
public:
    using ModuleDialogsBut::ModuleDialogsBut;

    // Set by PageRun once the fixture exists, because the path lies in the fixture's own directory
    // tree.
    std::wstring logPath;

    // Empties the log down to its version bytes. cleared becomes true when the file held more than
    // those bytes and both the cut and the write worked; if the file can't be opened or has no
    // records, cleared is left as the caller set it. The result is 1 on each path.
    INT_PTR Log(HWND, ProtectionSettings*, bool& cleared) override
    {
        // A log without records is exactly these bytes, so a larger file means that there is
        // something to clear.
        const std::vector<uint8_t> empty = peer::LogVersionBytes();
        HANDLE file = CreateFileW(logPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return 1;
        LARGE_INTEGER size = {};
        DWORD written = 0;
        // The file pointer is still at 0 after opening, so SetEndOfFile cuts the file to nothing
        // and the write then puts the version bytes at its start. Done the other way round, the
        // cut would come after the bytes and the order of checks would no longer guard the write.
        if (GetFileSizeEx(file, &size) && size.QuadPart > static_cast<LONGLONG>(empty.size()) &&
            SetEndOfFile(file) &&
            WriteFile(file, empty.data(), static_cast<DWORD>(empty.size()), &written, nullptr))
            cleared = true;
        CloseHandle(file);
        return 1;
    }
};

// The real page around the model: the fixture, and what it takes to see
// the page's drawing.
class PageRun {
public:
    explicit PageRun(const RunSetup& setup)
        : m_setup(setup), m_model(EnvironmentOf(setup))
    {
        // Set before the fixture is made, so that no wait of the page begins under the other mode.
        m_clock.EndWaitsAtOnce(true);
        m_model.driver = setup.driver;
        MonitorWindow::Options options;
        options.connectionKind = setup.monitorConnection;
        options.settings = ToMonitor(m_model.monitor);
        // One call fills the monitor's log and the model's counters, which keeps the two in step
        // from the start.
        options.log.records = StartingLog(m_model);
        PageServices services = m_system.Services();
        // The platform and the dialogs replace those of the system's services; the remaining
        // services stay as m_system gives them.
        services.platform = &m_platform;
        services.dialogs = &m_dialogs;
        m_fixture =
            std::make_unique<PageFixture>(DriverIni(setup.driver, setup.needUpdate), options, services);
        // The log dialog reads this path when link 1080 is pressed, so it must be set before the
        // first step.
        m_dialogs.logPath = m_fixture->Tree().Ostrel() + L"arp.log";
    }

    // Must succeed before Perform or Compare is called: both work on m_page, which is null until
    // here. On failure error holds the reason.
    bool Start(std::string& error)
    {
        if (!m_fixture->Ready() || !m_fixture->Create()) {
            error = "the page could not be made";
            return false;
        }
        m_page = m_fixture->PageWindow();
        MakeSwitchPictures();
        return true;
    }

    PageModel& Model() { return m_model; }

    // The step on the page; false with the reason when it went wrong.
    bool Perform(const Step& step, const Outcome& expected, std::string& error)
    {
        // Collects the page's answer; kinds of step that give none leave it at zeros, as
        // ApplyToModel does.
        Outcome seen;
        switch (step.op) {
        case Op::kShow: ShowWindow(m_page, SW_SHOW); break;
        case Op::kHide: ShowWindow(m_page, SW_HIDE); break;
        case Op::kShowParent: ShowWindow(m_fixture->Parent(), SW_SHOW); break;
        case Op::kHideParent: ShowWindow(m_fixture->Parent(), SW_HIDE); break;
        case Op::kMinimiseFloating: ShowWindow(m_fixture->Monitor().Floating(), SW_MINIMIZE); break;
        case Op::kRestoreFloating: ShowWindow(m_fixture->Monitor().Floating(), SW_RESTORE); break;
        case Op::kNotice:
            seen.reply = SendMessageW(m_page, peer::kMsgHostCommand, static_cast<WPARAM>(step.a),
                                      static_cast<LPARAM>(step.b));
            break;
        case Op::kQuery:
            seen.reply = SendMessageW(m_page, peer::kMsgQueryDriverState, 0, Tag(step.a));
            break;
        case Op::kSetDriver:
            seen.reply = SendMessageW(m_page, peer::kMsgSetDriverState, static_cast<WPARAM>(step.b),
                                      Tag(step.a));
            break;
        case Op::kGetDriver:
            seen.reply = SendMessageW(m_page, peer::kMsgGetDriverState, 0, Tag(step.a));
            break;
        // The step's own numbers are not used here: ApplyToModel has already put them into the
        // model's driver, and the file is written from there.
        case Op::kDriverFile: m_fixture->WriteDriverIni(DriverIni(m_model.driver, m_setup.needUpdate)); break;
        // A change of tables and a change of one setting are the same act for the monitor: it gets
        // the whole settings anew from the model.
        case Op::kTables:
        case Op::kSetting: m_fixture->Monitor().SetSettings(ToMonitor(m_model.monitor)); break;
        case Op::kMonitorApplies: m_fixture->Monitor().SetApplyCommands(step.a != 0); break;
        case Op::kPress: seen = Press(static_cast<int>(step.a), step.b != 0); break;
        case Op::kEnable: seen = Enable(); break;
        case Op::kEnableCancel: seen = EnableAndCancel(static_cast<PageModel::DuringEnable>(step.a)); break;
        case Op::kCounters: seen.reply = SendCounters(step); break;
        case Op::kClearLog: seen = ClearLog(); break;
        }
        // A wrong count of questions or a wrong reply ends the step at once, before the page's
        // looks are compared.
        if (!(seen == expected)) {
            std::ostringstream out;
            out << "questions: expected " << expected.questions << ", seen " << seen.questions
                << "; reply: expected " << expected.reply << ", seen " << seen.reply;
            error = out.str();
            return false;
        }
        return true;
    }

    // What the page shows now, polled for a while until it matches the
    // model (the page loads its feature rows from a timer).
    std::vector<std::string> Compare()
    {
        // The expected view is taken once, since the model stands still while the page catches up;
        // the observed view is taken anew on each poll. PumpUntil keeps messages flowing, so the
        // page's timers can fire. An empty result means a match; otherwise these are the
        // differences of the last poll.
        const View expected = m_model.Expected();
        std::vector<std::string> differences;
        uitest::PumpUntil([&] {
            differences = Differences(expected, Observe(expected));
            return differences.empty();
        }, kSettleMs);
        return differences;
    }

private:
    // Turns the step's flag into a caller tag: non-zero gives the agreed one, zero gives a value
    // one higher, which is a wrong tag and tests how the page answers a stranger.
    static LPARAM Tag(int64_t right) { return right ? peer::kDriverCallerTag : peer::kDriverCallerTag + 1; }

    HWND Control(int id) const { return GetDlgItem(m_page, id); }

    // Answers the question that the action asks, if any, and counts it.
    template <typename Action>
    int AnsweringQuestions(bool answerOk, Action action)
    {
        // The script lives for the length of this function, so it covers boxes that open while the
        // action runs. The action must therefore not return before its question is answered; the
        // callers use SendMessage, which waits for the page.
        int asked = 0;
        popuptest::ModalScript script(m_fixture->Parent(), [&](HWND box) {
            ++asked;
            // Posted, not sent, so that the callback can return and the box takes the click from
            // its own message loop.
            PostMessageW(GetDlgItem(box, answerOk ? IDC_BTN_OK : IDC_BTN_CANCEL), BM_CLICK, 0, 0);
            return true;
        });
        action();
        return asked;
    }

    // Presses a control as the user would and reports the questions asked. answerOk picks the
    // button for each of them. It waits for a worker that the press may have started, so the next
    // step begins from rest.
    Outcome Press(int control, bool answerOk)
    {
        Outcome out;
        HWND window = Control(control);
        out.questions = AnsweringQuestions(answerOk, [&] {
            if (std::find(std::begin(kSwitches), std::end(kSwitches), control) != std::end(kSwitches)) {
                // A switch clicks on a press and a release inside it.
                SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
                // The release carries no button flag, and both messages use the same point, which
                // lies inside the 76 by 22 switch.
                SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
            } else {
                // Buttons and links are told to the page directly. BN_CLICKED and STN_CLICKED are
                // both 0, so this one form also serves the links among the controls.
                SendMessageW(m_page, WM_COMMAND, MAKEWPARAM(control, BN_CLICKED),
                             reinterpret_cast<LPARAM>(window));
            }
        });
        out.reply = 1;
        WaitForWorkerGone();
        return out;
    }

    // Link 1080 with a log dialog that stands for a user who clears the
    // log: the protection service empties the file, the dialog says so.
    Outcome ClearLog()
    {
        // No script answers questions here, so questions stays 0; the reply is the page's own and
        // must be 1.
        Outcome out;
        out.reply = SendMessageW(m_page, WM_COMMAND, MAKEWPARAM(kLnkLog, STN_CLICKED),
                                 reinterpret_cast<LPARAM>(Control(kLnkLog)));
        return out;
    }

    // Blocks until the page has handled the command, which includes the loop that it runs during
    // an enable.
    LRESULT PressEnable()
    {
        return SendMessageW(m_page, WM_COMMAND, MAKEWPARAM(kBtnEnable, BN_CLICKED),
                            reinterpret_cast<LPARAM>(Control(kBtnEnable)));
    }

    Outcome Enable()
    {
        Outcome out;
        // A question would be declined, so that an unexpected box shows up as a count that differs
        // and doesn't hang the run.
        out.questions = AnsweringQuestions(false, [&] { out.reply = PressEnable(); });
        WaitForWorkerGone();
        return out;
    }

    // A host thread waits for view 4 and the worker's driver call, does its
    // step while the page runs the enable's loop, then presses "取消".
    Outcome EnableAndCancel(PageModel::DuringEnable hostStep)
    {
        // The worker waits for the cancel, however long the host takes.
        m_clock.EndWaitsAtOnce(false);
        // Earlier enables of the same run have left their calls in the list, so the host waits for
        // a count above this one, not for the first such call.
        const size_t callsBefore = SwitchOnCalls();
        // Copied before the thread starts, so the host thread needn't touch the model.
        const int setResult = m_model.driver.setResult;
        std::atomic<bool> hostDone{false};
        std::thread host([&] {
            // Nothing sets this event; waiting on it is a pause of 5 ms between two looks at the
            // page.
            HANDLE tick = CreateEventW(nullptr, FALSE, FALSE, nullptr);
            // The wait is bounded: after 10 s the host goes on with its step and the cancel even
            // if the page never got that far, and the comparison afterwards shows the difference.
            const ULONGLONG deadline = GetTickCount64() + 10000;
            while (GetTickCount64() < deadline &&
                   !(IsWindowVisible(Control(kBtnCancel)) && SwitchOnCalls() > callsBefore &&
                     DriverStateInFile() == setResult))
                WaitForSingleObject(tick, 5);
            CloseHandle(tick);
            DWORD_PTR reply = 0;
            switch (hostStep) {
            case PageModel::DuringEnable::kQuery:
                SendMessageTimeoutW(m_page, peer::kMsgQueryDriverState, 0, peer::kDriverCallerTag,
                                    SMTO_BLOCK, 5000, &reply);
                break;
            case PageModel::DuringEnable::kBindingFound:
                SendMessageTimeoutW(m_page, peer::kMsgHostCommand, peer::kNoticeAutoBindProgress, 2,
                                    SMTO_BLOCK, 5000, &reply);
                break;
            case PageModel::DuringEnable::kBindingFailed:
                SendMessageTimeoutW(m_page, peer::kMsgHostCommand, peer::kNoticeBindingTableChanged, 0,
                                    SMTO_BLOCK, 5000, &reply);
                break;
            default:
                break;
            }
            // Sent for each kind of host step, also for the one that does nothing before, since
            // this cancel is what ends the page's loop.
            SendMessageTimeoutW(m_page, WM_COMMAND, MAKEWPARAM(kBtnCancel, BN_CLICKED),
                                reinterpret_cast<LPARAM>(Control(kBtnCancel)), SMTO_BLOCK, 5000, &reply);
            hostDone = true;
        });
        Outcome out;
        out.questions = AnsweringQuestions(false, [&] { out.reply = PressEnable(); });
        // The press returns only once the cancel has ended the loop; a page
        // that kept no loop leaves the host's sends to its own pumping.
        uitest::PumpUntil([&] { return hostDone.load(); }, 20000);
        // The pump before this must come first: the host's sends are handled by this thread, and
        // joining at once would leave them stuck until they time out. Its 20 s cover the host's
        // longest path: 10 s of waiting and two sends of 5 s each.
        host.join();
        // Back to the mode of all other steps before waiting for the worker, so that a wait it
        // still begins ends at once.
        m_clock.EndWaitsAtOnce(true);
        WaitForWorkerGone();
        return out;
    }

    // A cancelled worker leaves the library by itself; the enable button
    // comes back once it has.
    void WaitForWorkerGone()
    {
        // Gives the worker up to 10 s to go, then handles the messages still queued, so that what
        // it posted last has reached the page before the comparison.
        CMainDlg& page = m_fixture->Page();
        uitest::PumpUntil([&] { return !page.EnableState().workerAlive; }, 10000);
        uitest::PumpPending();
    }

    // Matches the whole text of a call, so switching off or any other driver call isn't counted.
    // EnableAndCancel calls it from the host thread too.
    size_t SwitchOnCalls() const
    {
        const std::vector<std::string> calls = m_fixture->DriverCalls();
        return static_cast<size_t>(std::count(calls.begin(), calls.end(), "SetArpState 1"));
    }

    // Reads the file itself, not the page's idea of it. A missing file or key gives -99, which
    // equals none of the results that steps set, so the host keeps waiting.
    int DriverStateInFile() const
    {
        const std::wstring ini = m_fixture->Tree().Ostrel() + L"Norvakwebpro.ini";
        return static_cast<int>(GetPrivateProfileIntW(L"driver", L"state", -99, ini.c_str()));
    }

    // The notice is four 32-bit numbers in 16 bytes. The buffer may live on the stack because
    // SendMessage returns after the page has handled it.
    LRESULT SendCounters(const Step& step)
    {
        uint8_t bytes[16];
        const uint32_t values[4] = {static_cast<uint32_t>(step.a), static_cast<uint32_t>(step.b),
                                    static_cast<uint32_t>(step.c), static_cast<uint32_t>(step.d)};
        // Writes each number with its lowest byte first, whatever the machine's own order: 999999
        // is 0x000F423F and becomes 3F 42 0F 00.
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 4; ++k) bytes[i * 4 + k] = static_cast<uint8_t>(values[i] >> (8 * k));
        COPYDATASTRUCT data = {peer::kDataAttackCounters, sizeof bytes, bytes};
        return SendMessageW(m_page, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    }


    // The three frames of the on and the off pictures as a switch draws them.
    void MakeSwitchPictures()
    {
        // Start calls this once; SwitchPicture then compares whole pixel lists, so the size of 76
        // by 22 must equal that of the switch windows or no switch would match.
        const CNorvakSkinRes& skin = GetSkinRes();
        for (int frame = 0; frame < 3; ++frame) {
            m_onFrames.push_back(uitest::Render(76, 22, [&](HDC dc) {
                ImageList_Draw(skin.ilSwitchOn, frame, dc, 0, 0, ILD_NORMAL);
            }).pixels);
            m_offFrames.push_back(uitest::Render(76, 22, [&](HDC dc) {
                ImageList_Draw(skin.ilSwitchOff, frame, dc, 0, 0, ILD_NORMAL);
            }).pixels);
        }
    }

    // 1 on, 0 off, -1 neither picture.
    int SwitchPicture(int id) const
    {
        // The match is exact to the pixel, and any of the three frames will do, so a switch counts
        // as on or off whichever frame it happens to show.
        const std::vector<uint32_t> pixels = uitest::CaptureWindow(Control(id)).pixels;
        if (std::find(m_onFrames.begin(), m_onFrames.end(), pixels) != m_onFrames.end()) return 1;
        if (std::find(m_offFrames.begin(), m_offFrames.end(), pixels) != m_offFrames.end()) return 0;
        return -1;
    }

    // Whether text is painted into rc of the picture, as the page draws it.
    bool Painted(const uitest::Capture& picture, const RECT& rc, const RECT& drawn, HFONT font,
                 COLORREF colour, const std::wstring& text, UINT format) const
    {
        // Text can't be read back from pixels, so the text is drawn alone on a picture of the same
        // size and the pixels of its colour are compared inside rc. drawn is the rectangle for the
        // layout, rc the part compared. Missing text fails, and so does extra ink of that colour
        // in rc.
        const uitest::Capture alone = uitest::TextAlone(picture.width, picture.height, font, colour,
                                                        text.c_str(), drawn, format);
        return uitest::Ink(alone, rc, colour) == uitest::Ink(picture, rc, colour);
    }

    // Reads the page into a View. expected is needed for what can't be read as such: the router
    // line is tested against the expected text, and a switch with an unknown picture is given the
    // opposite of the expected state.
    View Observe(const View& expected)
    {
        CMainDlg& page = m_fixture->Page();
        View seen;
        seen.pageState = page.PageState();
        seen.visible = m_fixture->VisibleControls();
        seen.enableButtonEnabled = IsWindowEnabled(Control(kBtnEnable)) != FALSE;
        seen.pageSeen = IsWindowVisible(m_page) != FALSE;
        for (int i = 0; i < 5; ++i) {
            const int picture = SwitchPicture(kSwitches[i]);
            seen.switchOn[i] = picture == 1;
            if (picture < 0) seen.switchOn[i] = !expected.switchOn[i];  // neither: never equal
        }
        seen.bindModeText = uitest::GetText(Control(kLnkBindMode));
        seen.defenceModeText = uitest::GetText(Control(kLnkDefenceMode));
        seen.bindDetailText = uitest::GetText(Control(kLnkBindDetail));
        seen.counts[0] = page.Picture().arpCount;
        seen.counts[1] = page.Picture().outgoingCount;
        seen.counts[2] = page.Picture().ipConflictCount;

        // The painted lines can be seen only while the page can.
        seen.routerText = expected.routerText;
        // These are the two states whose painted lines are compared. In the others, or with the
        // page hidden, routerText keeps the expected value and so causes no difference.
        const bool panelView = seen.pageState == 1 || seen.pageState == 5;
        if (!seen.pageSeen || !panelView) return seen;
        const uitest::Capture picture = uitest::CaptureWindow(m_page);
        // The right edges below are measured from the page's width, so they move with it.
        const int R = picture.width;
        const CNorvakSkinRes& skin = GetSkinRes();
        const UINT oneLine = DT_SINGLELINE | DT_NOPREFIX;
        if (seen.pageState == 1) {
            const RECT status = {23, 190, R - 220, 212};
            // Same left, top and right edges, but open to the bottom of the page, so the sample
            // text isn't clipped at the 22 pixels that are compared.
            const RECT drawn = {23, 190, R - 220, picture.height};
            const std::pair<const wchar_t*, uint32_t> lines[] = {
                {L"局域网防护已开启，正在保护您的上网安全!", 0x418D45},
                {L"部分局域网防护功能未开启，建议立即开启!", 0x0066FF},
                {L"自动绑定网关失败，建议您手动绑定!", 0x0066FF},
            };
            // Stays true when neither of the two status colours has a pixel in the strip, and the
            // status then counts as empty.
            bool blank = true;
            for (uint32_t colour : {0x418D45u, 0x0066FFu}) {
                const std::vector<bool> ink = uitest::Ink(picture, status, colour);
                if (std::find(ink.begin(), ink.end(), true) != ink.end()) blank = false;
            }
            // Stands unless one of the three lines matches in both text and colour, so an unknown
            // or badly drawn line can't pass for a known one.
            seen.statusText = blank ? L"" : L"<something else>";
            for (const auto& line : lines) {
                if (!blank && Painted(picture, status, drawn, skin.font16Bold, line.second, line.first,
                                      oneLine | DT_END_ELLIPSIS)) {
                    seen.statusText = line.first;
                    seen.statusColour = line.second;
                }
            }
        }
        // The line under the network picture, left of the binding mark.
        const int left = seen.pageState == 1 ? 14 + 22 : 14 + 230;
        // The compared part ends 218 pixels before the edge that the text is laid out to: on a
        // page 900 wide, the layout reaches 666 and the comparison stops at 448.
        const RECT router = {left, 150, R - 234 - 218, 166};
        const RECT drawn = {left, 150, R - 234, picture.height};
        if (!Painted(picture, router, drawn, skin.font12, 0x333333, expected.routerText, oneLine))
            seen.routerText = L"<painted otherwise; the page holds \"" + page.RouterText() + L"\">";
        return seen;
    }

    // Kept for needUpdate, which goes into the ini file again at each change of the driver.
    RunSetup m_setup;
    // Before the fixture: version 10.0 asks no question before an enable,
    // and a restart is only counted.
    uitest::FakePlatform m_platform;
    // The page's time: the worker's waits end as soon as they begin,
    // except while a host step runs during an enable.
    uitest::TestClock m_clock;
    // Holds the address of the clock above and hands out what the dialogs below are built from, so
    // these three must keep their order.
    SystemPageServices m_system{&m_clock};  // the page's link to the monitor and its dialogs
    ClearingLogDialogs m_dialogs{m_system.ForDialogs()};  // the page's log dialog clears the log
    PageModel m_model;
    // Was given the addresses of the platform and the dialogs, so it stays below them: members are
    // destroyed from the last to the first, and the page is gone before what it uses.
    std::unique_ptr<PageFixture> m_fixture;
    HWND m_page = nullptr;
    // Pixels of the on and the off picture, one entry for each frame, filled by Start.
    std::vector<std::vector<uint32_t>> m_onFrames, m_offFrames;
};


}  // namespace

// Prints all four numbers, zeros too, so the text is a valid initialiser of Step, such as
// {Op::kNotice, 1002, 2, 0, 0}.
std::string Describe(const Step& step)
{
    std::ostringstream out;
    out << "{Op::" << kOpNames[static_cast<int>(step.op)] << ", " << step.a << ", " << step.b << ", "
        << step.c << ", " << step.d << "}";
    return out.str();
}

// Plain arithmetic on the seed, with no random draw, so neighbouring seeds mix the conditions.
// Seed 7 gives needUpdate 2, connection 1 and state 7; seed 40 meets both needUpdate conditions,
// and the first one wins with 1.
RunSetup SetupOfSeed(uint32_t seed)
{
    RunSetup setup;
    setup.needUpdate = seed % 7 == 5 ? 1 : seed % 11 == 7 ? 2 : 0;
    setup.monitorConnection = seed % 3 == 1 ? 1 : 0;
    // State 1 fills three of the eight places, so it starts three of every eight consecutive
    // seeds.
    const int states[] = {1, 1, 1, 0, 2, 3, 6, 7};
    setup.driver.state = states[seed % 8];
    setup.driver.drvInstall = 0;
    setup.driver.setResult = 1;
    return setup;
}

// Part of this comes from the machine: its bitness and its local address. The same seed can
// therefore meet a different model, and so different expectations, elsewhere.
Environment EnvironmentOf(const RunSetup& setup)
{
    Environment env;
    env.outgoingOffered = !Is64BitWindows();
    // Has to agree with the version that the run's fake platform reports.
    env.stealthOffered = true;  // Windows 10
    env.needUpdate = setup.needUpdate;
    env.monitorConnection = setup.monitorConnection;
    env.localIp = GetLocalIpText();
    return env;
}

// Judged from the model alone, before the step is applied. GenerateSteps uses it to reject a draw
// and RunSequence to skip a step, so both decide alike.
bool Feasible(const PageModel& model, const Step& step)
{
    switch (step.op) {
    case Op::kPress: return model.CanPress(static_cast<int>(step.a));
    case Op::kEnable: return model.CanPress(kBtnEnable);
    // An enable that starts no worker makes no driver call, and the host thread would wait out its
    // 10 s for one.
    case Op::kEnableCancel: return model.CanPress(kBtnEnable) && model.EnableRunsWorker();
    case Op::kClearLog: return model.CanPress(kLnkLog);
    default: return true;
    }
}

std::vector<Step> GenerateSteps(uint32_t seed, const RunSetup& setup, size_t count)
{
    std::mt19937 random(seed);
    // The numbers of mt19937 are fixed by the standard, and the remainder keeps them so, while the
    // results of the library's distributions may differ between implementations. n must be above
    // 0; the result is 0 to n - 1.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    PageModel model(EnvironmentOf(setup));
    model.driver = setup.driver;
    // Called for what it does to the model; the records themselves aren't needed here.
    StartingLog(model);
    // The same start as in RunSequence, which shows the page before the first step. If the two
    // differed, steps could be drawn that the replay then skips.
    model.Show();
    model.Settle();

    const int presses[] = {kSwAutoBind, kSwDefence, kSwIpConflict, kSwOutgoing, kSwStealth,
                           kLnkBindMode, kBtnAllOn, kBtnBindManual, kBtnCancelInstall};
    // Repeated entries are weights: state 1 is drawn three times in nine.
    const int states[] = {0, 1, 1, 1, 2, 3, 5, 6, 7};
    // Includes the largest 32-bit value; Step holds it as a positive 64-bit number, and it is cast
    // back to 32 bits when applied.
    const uint32_t bigCounts[] = {0, 1, 7, 999999, 1000000, 0xFFFFFFFFu};
    std::vector<Step> steps;
    while (steps.size() < count) {
        Step step{Op::kShow};
        // The limits below are running totals out of 100, so each branch has the distance to the
        // one before it: a press takes 62 to 81, which is 20 in 100. Rejected draws shift the
        // shares of the steps that are kept.
        const int kind = pick(100);
        if (kind < 6) step = {Op::kShow};
        else if (kind < 10) step = {Op::kHide};
        else if (kind < 12) step = {Op::kShowParent};
        else if (kind < 14) step = {Op::kHideParent};
        else if (kind < 16) step = {Op::kMinimiseFloating};
        else if (kind < 19) step = {Op::kRestoreFloating};
        else if (kind < 31) {
            const int codes[] = {1001, 1002, 1002, 1002, 3, 7};
            // Values in braces are evaluated from left to right, so the code is drawn before the
            // value and a seed gives the same steps with each compiler.
            step = {Op::kNotice, codes[pick(6)], pick(4)};
        } else if (kind < 37) step = {Op::kQuery, pick(8) != 0};
        else if (kind < 41) step = {Op::kSetDriver, pick(8) != 0, pick(3) != 0};
        else if (kind < 45) step = {Op::kGetDriver, pick(8) != 0};
        else if (kind < 51) {
            const int installs[] = {0, 0, 1, 2, 6};
            const int results[] = {1, 1, 2, 3, 0, 6};
            step = {Op::kDriverFile, states[pick(9)], installs[pick(5)], results[pick(6)]};
        } else if (kind < 55) step = {Op::kTables, pick(3), pick(3)};
        else if (kind < 60) {
            const int key = pick(6);
            // The range follows the setting: key 4, the defence type, gets 0 to 4, key 5, the
            // defence speed, gets 0 to 51, and the others are switches with 0 or 1.
            const int value = key == 4 ? pick(5) : key == 5 ? pick(52) : pick(2);
            step = {Op::kSetting, key, value};
        } else if (kind < 62) step = {Op::kMonitorApplies, pick(4) != 0};
        else if (kind < 82) {
            const int control = presses[pick(9)];
            // The list dialog that a yes to the binding question opens is
            // left to the dialog's own tests.
            const bool binding = control == kSwAutoBind || control == kLnkBindMode ||
                                 control == kBtnBindManual;
            step = {Op::kPress, control, binding ? 0 : pick(2)};
        } else if (kind < 87) step = {Op::kEnable};
        else if (kind < 90) step = {Op::kEnableCancel, pick(4)};
        else if (kind < 92) step = {Op::kClearLog};
        else {
            // The third number is zero in three of four draws, the fourth in four of five at
            // least, so most notices carry their news in the first two.
            step = {Op::kCounters, bigCounts[pick(6)], pick(3), pick(4) == 0 ? pick(5) : 0,
                    pick(5) == 0 ? bigCounts[pick(6)] : 0};
            // In a third of the notices the first number is replaced by an ordinary one, 0 to 39.
            if (pick(3) == 0) step.a = pick(40);
        }
        // A rejected draw isn't counted, so the loop goes on until count steps are kept. It can
        // always go on, because kinds such as kShow are feasible in any state.
        if (!Feasible(model, step)) continue;
        // Keeps the model at the point reached, so the next draw is judged in the state where it
        // will run.
        ApplyToModel(model, step);
        steps.push_back(step);
    }
    return steps;
}

// Each call builds its own page and model, so runs don't influence each other and Shrink can
// repeat them at will. passed stays true unless a check fails; seconds is filled in once the loop
// over the steps has been reached.
RunResult RunSequence(const RunSetup& setup, const std::vector<Step>& steps)
{
    RunResult result;
    const Clock::time_point started = Clock::now();
    PageRun run(setup);
    std::string error;
    if (!run.Start(error)) {
        result.passed = false;
        result.details.push_back(error);
        return result;
    }
    // Compares the page with the model after a step; a difference is recorded under the step's
    // index and returns false, which tells the caller to stop.
    auto check = [&](size_t index) {
        const std::vector<std::string> differences = run.Compare();
        if (differences.empty()) return true;
        result.passed = false;
        result.failedStep = index;
        result.details = differences;
        return false;
    };
    // The host shows the page once it has made it.
    const Step show{Op::kShow};
    // The first show isn't part of steps, so a failure in it is reported as kAtFirstShow and not
    // as an index.
    const Outcome shown = ApplyToModel(run.Model(), show);
    if (!run.Perform(show, shown, error)) {
        result.passed = false;
        result.failedStep = kAtFirstShow;
        result.details.push_back("first show: " + error);
        return result;
    }
    if (!check(kAtFirstShow)) {
        result.details.insert(result.details.begin(), "after the first show");
        return result;
    }
    for (size_t i = 0; i < steps.size(); ++i) {
        // A skipped step isn't counted in stepsRun, but i still moves on, so failedStep is the
        // position in the list that was given. Skips are normal while shrinking, when the step
        // that made a later one possible has been dropped.
        if (!Feasible(run.Model(), steps[i])) continue;
        const Outcome expected = ApplyToModel(run.Model(), steps[i]);
        // Counted before it is performed, so the failing step is included.
        ++result.stepsRun;
        if (!run.Perform(steps[i], expected, error)) {
            result.passed = false;
            result.failedStep = i;
            result.details.push_back(error);
            break;
        }
        if (!check(i)) break;
        const int state = run.Model().PageState();
        // States begin at -1, so the slot is the state plus one: view 1 is counted in slot 2, and
        // 7 takes the last of the nine.
        if (state >= -1 && state <= 7) ++result.afterStepInView[state + 1];
        if (run.Model().RowsLoaded()) ++result.withRowsLoaded;
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    return result;
}

// Returns the shortest failing list found within the budget. Any failure counts, even one that
// differs from the first, so the details of the short list may not be those of the original run.
std::vector<Step> Shrink(const RunSetup& setup, const std::vector<Step>& steps, size_t failedStep,
                         double budgetSeconds)
{
    // The first show comes before all steps, so the empty list already fails. It also keeps the
    // sentinel out of failedStep + 1 below, which would wrap to 0.
    if (failedStep == kAtFirstShow) return {};
    const Clock::time_point started = Clock::now();
    auto left = [&] {
        return std::chrono::duration<double>(Clock::now() - started).count() < budgetSeconds;
    };
    // Every earlier prefix passed, since each step is checked: the prefix
    // up to the failing step is the shortest prefix that fails.
    std::vector<Step> shortest(steps.begin(), steps.begin() + std::min(failedStep + 1, steps.size()));
    // Then drop runs of steps, halving their length down to single steps.
    for (size_t chunk = std::max<size_t>(shortest.size() / 2, 1); chunk >= 1 && left(); chunk /= 2) {
        // The last step is the failing one and is left out of the range. The budget is checked
        // between runs, so a run under way is finished and may go past it.
        for (size_t at = 0; at + 1 < shortest.size() && left();) {
            std::vector<Step> fewer = shortest;
            // With 8 steps and a chunk of 4, the first try drops steps 0 to 3; if that passes, the
            // next drops 4 to 6 and keeps 7.
            const size_t end = std::min(at + chunk, fewer.size() - 1);  // keep the failing step
            fewer.erase(fewer.begin() + static_cast<long>(at), fewer.begin() + static_cast<long>(end));
            const RunResult tried = RunSequence(setup, fewer);
            if (!tried.passed) {
                // The shorter list may fail sooner, so what follows the new failing step is cut
                // off and the last step is again the one that fails. A failure at the first show
                // wraps to 0 and leaves an empty list. at stays where it is, since the following
                // steps have moved up to it.
                fewer.resize(std::min(tried.failedStep + 1, fewer.size()));
                shortest = fewer;
            } else {
                // These steps are needed for the failure as the list stands, so they are kept and
                // the next ones are tried.
                at += chunk;
            }
        }
        if (chunk == 1) break;
    }
    return shortest;
}

// The step index and details come from result, while the list printed is shrunk, so the index
// refers to the list that result was run on and not to the printed one.
std::string FailureReport(uint32_t seed, const RunSetup& setup, const RunResult& result,
                          const std::vector<Step>& shrunk)
{
    std::ostringstream out;
    out << "seed " << seed << " (needUpdate " << setup.needUpdate << ", monitor connection "
        << setup.monitorConnection << ", driver state " << setup.driver.state
        << ") diverged ";
    // Tested apart because the sentinel is the largest size_t and would print as a huge step
    // number.
    if (result.failedStep == kAtFirstShow)
        out << "at the first show:\n";
    else
        out << "at step " << result.failedStep << ":\n";
    for (const std::string& line : result.details) out << "  " << line << "\n";
    out << "shortest failing sequence (" << shrunk.size() << " steps):\n";
    // Each line ends in a comma, so the block can be pasted into a table of steps.
    for (const Step& step : shrunk) out << "    " << Describe(step) << ",\n";
    return out.str();
}

}  // namespace pagemodel
