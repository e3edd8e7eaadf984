// A reference model of the main page, free of window code: the page states
// and the controls each one shows, the status line, the switch pictures,
// the binding row's texts and links, and the attack counters, together with
// the driver-control library, the monitor and the settings file around the
// page. It is written from the page's tables, not from the page's code, so
// that a run of the real page can be checked step by step against it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pagemodel {

// The page's child controls.
enum Control : int {
    kBtnAllOn = 1074,
    kBtnEnable = 1075,
    kBtnReboot = 1076,
    kBtnBindManual = 1077,
    kLnkBindMode = 1079,
    kLnkLog = 1080,
    kLnkDefenceMode = 1081,
    kLnkBindDetail = 1082,
    kBtnCancel = 1502,
    kSwAutoBind = 1503,
    kSwDefence = 1504,
    kSwIpConflict = 1505,
    kSwOutgoing = 1506,
    kBtnRetryAfterReboot = 1507,
    kBtnCancelInstall = 1508,
    kSwStealth = 1509,
    kLnkWhiteList = 1617,
};

// The five switches in row order.
constexpr int kSwitches[5] = {kSwAutoBind, kSwDefence, kSwIpConflict, kSwOutgoing, kSwStealth};

// What the settings file says, as the monitor keeps it.
struct Settings {
    int autoArp = 1;
    int stateOutApp = 1;
    int stateIpArp = 1;
    int hideMod = 0;
    int defenceType = 0;
    int defenceSpeed = 5;
    std::vector<uint32_t> boundGateways;  // the gateway address of each binding row
    std::vector<uint32_t> guarded;        // the address of each guarded row
};

// The world around one page: fixed for a run.
struct Environment {
    bool outgoingOffered = false;
    bool stealthOffered = true;
    int needUpdate = 0;         // the driver library's upgrade flag
    int monitorConnection = 0;  // the monitor's answer to the connection query
    std::wstring localIp;       // the computer's address as text
};

// The stand-in driver library's state file.
struct Driver {
    int state = 0;
    int drvInstall = 0;
    int setResult = 1;
    int SetArpState(bool on)
    {
        state = on ? setResult : 0;
        return state;
    }
};

// What can be seen of the page after a step.
struct View {
    int pageState = -1;
    std::vector<int> visible;  // ids of the visible controls, sorted
    bool enableButtonEnabled = true;
    bool pageSeen = false;       // the page and its parents are visible
    std::wstring statusText;     // the status line of view 1; empty when blank
    uint32_t statusColour = 0;
    bool switchOn[5] = {true, true, true, true, true};  // in row order
    std::wstring bindModeText, defenceModeText, bindDetailText;
    std::wstring routerText;
    uint32_t counts[3] = {0, 0, 0};  // ARP attacks, outgoing attacks, IP conflicts
};

// The lines where two views differ, empty when they are the same.
std::vector<std::string> Differences(const View& expected, const View& seen);

class PageModel {
public:
    explicit PageModel(const Environment& environment);

    // The world's side.
    Driver driver;
    Settings monitor;
    bool monitorApplies = true;
    uint32_t logCounts[3] = {0, 0, 0};  // the protection log's sums by kind
    bool logHasRecords = false;

    // The host's side.
    void Show();
    void Hide();
    void ShowParent();
    void HideParent();
    void MinimiseFloating();
    void RestoreFloating();
    void HostNotice(int code, int value);
    int QueryDriverState(bool rightTag);
    int SetDriverState(bool on, bool rightTag);
    int GetDriverState(bool rightTag);
    void CounterNotice(uint32_t arp, uint32_t outgoing, uint32_t ipConflict, uint32_t dns);

    // The user's side. Each returns how many questions the page asks;
    // answerOk is the answer to them.
    int Press(int control, bool answerOk);
    // Button 1075 with the worker's wait running out; or cancelled while
    // the page waits, after the host did one thing (hostStep) meanwhile.
    enum class DuringEnable { kNothing, kQuery, kBindingFound, kBindingFailed };
    int EnableAndFinish();
    int EnableAndCancel(DuringEnable hostStep);
    // The log dialog from link 1080, whose user empties the log when it has
    // records; the page then counts the log again.
    void ClearLog();

    // What a press of control can do now: it is visible (and enabled).
    bool CanPress(int control) const;
    bool Seen() const { return m_pageShown && m_parentShown; }
    int PageState() const { return m_pageState; }
    // Whether the settling after a step ends with the feature rows loaded.
    bool RowsLoaded() const { return m_loaded; }
    // What an enable press would do: run the worker.
    bool EnableRunsWorker() const;

    // After every step: what the page does by itself before it is quiet
    // (loading the feature rows once view 1 can be seen).
    void Settle();
    View Expected() const;

private:
    void OnShow();
    void ApplyDriverState(int state);
    void SetPageState(int state);
    void ShowControlsOf(int state);
    void DecideAfterBinding();
    Settings Reload() const;
    bool InProtectedView() const { return m_driverState == 1 && m_pageState == 1; }
    bool AllFeaturesOn() const { return m_defenceOn && m_ipConflictOn && m_outgoingSatisfied; }
    void LoadRows();
    void RefreshBind();
    void RefreshDefence();
    void RefreshIpConflict();
    void RefreshOutgoing();
    void RefreshStealth();
    void UpdateBindButtons();
    void Command(int code, int value);
    int ToggleBinding(bool byUser, bool answerOk);
    int ToggleStealth(bool answerOk);
    void Toggle(int control);
    int FinishEnable(bool started, bool cancelled);
    int BeginEnable(bool& runWorker);
    void SetCounts(uint32_t arp, uint32_t outgoing, uint32_t ipConflict);
    void Show(int control, bool shown) { m_shown[control] = shown; }

    Environment m_env;
    Settings m_settings;  // the page's copy, as last reloaded
    bool m_pageShown = false;
    bool m_parentShown = true;
    bool m_floatingMinimised = false;
    bool m_shownOnce = false;
    bool m_queriedOnce = false;
    int m_needUpdate = 0;
    int m_pageState = -1;
    int m_driverState = -1;
    int m_autoBindStatus = 0;
    int m_connectionKind = 0;
    bool m_loaded = false;
    bool m_enableRunning = false;
    bool m_manualBind = false;
    bool m_defenceOn = false;
    bool m_ipConflictOn = false;
    bool m_outgoingOn = false;
    bool m_outgoingSatisfied = true;
    bool m_stealthOn = false;
    int m_defenceType = 0;
    int m_defenceSpeed = 0;
    std::map<int, bool> m_shown;  // every control, shown or hidden
    bool m_enableEnabled = true;
    bool m_switchOn[5] = {true, true, true, true, true};
    std::wstring m_bindModeText = L"切换到手动绑定";
    std::wstring m_defenceModeText = L"防御方式：自动防御";
    std::wstring m_bindDetailText = L"详情";
    std::wstring m_routerText;
    uint32_t m_counts[3] = {0, 0, 0};
    uint32_t m_received[3] = {0, 0, 0};
};

}  // namespace pagemodel
