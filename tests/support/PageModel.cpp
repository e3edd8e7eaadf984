/*
 * Predicts what a settings page shows after a sequence of host notices, presses and driver
 * answers, so that a test can compare it with the page itself. Driver states go through
 * ApplyDriverState, SetPageState and ShowControlsOf. A switch press goes through Command into
 * monitor, the settings that Reload reads back, and a Refresh method then sets the switch and
 * texts from what was read. Settle must run for the feature rows to load. Expected turns the state
 * reached into a View, and Differences sets two views against each other.
 */
#include "PageModel.h"

#include <algorithm>
#include <cwchar>
#include <sstream>

namespace pagemodel {

namespace {

constexpr uint32_t kCountLimit = 999999;
constexpr uint32_t kGreen = 0x418D45;
constexpr uint32_t kOrange = 0x0066FF;

const wchar_t kInternetIp[] = L"上网IP：";
const wchar_t kProtectedRouter[] = L"保护中的上网路由器：";

// Dotted text of an address kept first octet first in memory.
std::wstring Dotted(uint32_t address)
{
    std::wstring text;
    for (int i = 0; i < 4; ++i) {
        if (i) text += L'.';
        // The lowest byte is the first octet: 0x0101A8C0 gives 192.168.1.1.
        text += std::to_wstring((address >> (8 * i)) & 0xFF);
    }
    return text;
}

std::wstring Routers(size_t count)
{
    return L"正在保护 " + std::to_wstring(count) + L" 个上网路由器";
}

// Caps a count at the highest one displayed: 1000000 becomes 999999.
uint32_t Limited(uint32_t count)
{
    return count > kCountLimit ? kCountLimit : count;
}

uint32_t Sum(uint32_t a, uint32_t b)
{
    // Compares with the room left above a, so the check itself cannot overflow: with a =
    // 0xFFFFFFF0 the room is 0xF, and b = 0x20 gives UINT32_MAX instead of wrapping to 0x10.
    return b > UINT32_MAX - a ? UINT32_MAX : a + b;
}

// Encodes each UTF-16 unit as one to three bytes of UTF-8, so that the Chinese texts can stand in
// the narrow report lines: U+7F51 becomes E7 BD 91.
std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string Ids(const std::vector<int>& ids)
{
    std::ostringstream out;
    out << "{";
    for (size_t i = 0; i < ids.size(); ++i) out << (i ? " " : "") << ids[i];
    out << "}";
    return out.str();
}

}  // namespace

// Compares the views field by field as text and returns one line for each field that differs; an
// empty result means that they agree.
std::vector<std::string> Differences(const View& expected, const View& seen)
{
    std::vector<std::string> lines;
    auto differ = [&](const char* what, const std::string& e, const std::string& s) {
        if (e != s) lines.push_back(std::string(what) + ": expected " + e + ", seen " + s);
    };
    differ("page state", std::to_string(expected.pageState), std::to_string(seen.pageState));
    differ("page can be seen", std::to_string(expected.pageSeen), std::to_string(seen.pageSeen));
    differ("visible controls", Ids(expected.visible), Ids(seen.visible));
    differ("enable button enabled", std::to_string(expected.enableButtonEnabled),
           std::to_string(seen.enableButtonEnabled));
    differ("status line", "\"" + Narrow(expected.statusText) + "\"",
           "\"" + Narrow(seen.statusText) + "\"");
    // The colour counts only when a status text is expected; without one, whatever colour the page
    // reports is accepted.
    if (!expected.statusText.empty())
        differ("status colour", std::to_string(expected.statusColour),
               std::to_string(seen.statusColour));
    for (int i = 0; i < 5; ++i)
        differ(("switch " + std::to_string(kSwitches[i]) + " on").c_str(),
               std::to_string(expected.switchOn[i]), std::to_string(seen.switchOn[i]));
    differ("link 1079", Narrow(expected.bindModeText), Narrow(seen.bindModeText));
    differ("link 1081", Narrow(expected.defenceModeText), Narrow(seen.defenceModeText));
    differ("link 1082", Narrow(expected.bindDetailText), Narrow(seen.bindDetailText));
    differ("router line", "\"" + Narrow(expected.routerText) + "\"",
           "\"" + Narrow(seen.routerText) + "\"");
    for (int i = 0; i < 3; ++i)
        differ(("count " + std::to_string(i)).c_str(), std::to_string(expected.counts[i]),
               std::to_string(seen.counts[i]));
    return lines;
}

PageModel::PageModel(const Environment& environment) : m_env(environment)
{
    // Kept as a copy because an enable that runs to its end changes it from 1 to 2.
    m_needUpdate = environment.needUpdate;
    // A feature that is not offered counts as satisfied from the start, and the later writes to
    // this flag are made only when it is offered.
    m_outgoingSatisfied = !environment.outgoingOffered;
    // Each control gets an entry up front, hidden: ShowControlsOf hides by walking the map, and
    // CanPress refuses a control that has no entry.
    for (int id : {kBtnAllOn, kBtnEnable, kBtnReboot, kBtnBindManual, kLnkBindMode, kLnkLog,
                   kLnkDefenceMode, kLnkBindDetail, kBtnCancel, kSwAutoBind, kSwDefence,
                   kSwIpConflict, kSwOutgoing, kBtnRetryAfterReboot, kBtnCancelInstall,
                   kSwStealth, kLnkWhiteList})
        m_shown[id] = false;
}

// --- the host's side -------------------------------------------------------

void PageModel::Show()
{
    if (m_pageShown) return;  // a visible window is not shown again
    m_pageShown = true;
    OnShow();
}

void PageModel::Hide()
{
    m_pageShown = false;
}

void PageModel::ShowParent()
{
    m_parentShown = true;
}

void PageModel::HideParent()
{
    m_parentShown = false;
}

void PageModel::MinimiseFloating()
{
    m_floatingMinimised = true;
}

void PageModel::RestoreFloating()
{
    m_floatingMinimised = false;
}

void PageModel::OnShow()
{
    // The first show takes the counts from the log and resets the known driver state, so that the
    // query below finds a change to apply. Later shows leave the counts that notices have brought
    // since.
    if (!m_shownOnce) {
        m_shownOnce = true;
        m_driverState = -1;
        SetCounts(logCounts[0], logCounts[1], logCounts[2]);
    }
    QueryDriverState(true);
}

int PageModel::QueryDriverState(bool rightTag)
{
    // A call with the wrong tag changes nothing, yet returns the same 1 as one that was carried
    // out.
    if (!rightTag) return 1;
    int state = driver.state;
    // A pending update hides the driver's own answer, except for state 6: with driver.state 1 and
    // m_needUpdate 1 the page goes to state 0, with m_needUpdate 2 to state 2.
    if (state != 6) {
        if (m_needUpdate == 1) state = 0;
        if (m_needUpdate == 2) state = 2;
    }
    m_queriedOnce = true;
    // An unchanged state is still applied while the page has none of its own yet (-1).
    if (state != m_driverState || m_pageState == -1) ApplyDriverState(state);
    return 1;
}

int PageModel::SetDriverState(bool on, bool rightTag)
{
    if (!rightTag) return 1;
    if (m_enableRunning) return 1;  // the worker may be inside the library
    // The driver is called even when an update is pending; only its answer is then kept from the
    // page.
    const int result = driver.SetArpState(on);
    if (m_needUpdate != 0) return 1;
    if (result != m_driverState) ApplyDriverState(result);
    return 1;
}

int PageModel::GetDriverState(bool rightTag)
{
    if (!rightTag) return -1;
    // Returns the driver's raw state, also when a pending update or a running enable keeps the
    // page from following it.
    const int state = driver.state;
    if (state != m_driverState && m_needUpdate == 0) ApplyDriverState(state);
    return state;
}

void PageModel::HostNotice(int code, int value)
{
    switch (code) {
    // Value 1 means that the search for a gateway is running, 2 that it has ended and the settings
    // tell how; other values reset the status.
    case 1002:
        if (value == 1)
            m_autoBindStatus = 1;
        else if (value == 2)
            DecideAfterBinding();
        else
            m_autoBindStatus = 0;
        RefreshBind();
        break;
    case 1001:
        DecideAfterBinding();
        // When DecideAfterBinding has moved the page to state 5, the router line it set there
        // stands.
        if (m_pageState == 1) RefreshBind();
        break;
    case 3:
        // The settings are read whole, but only the outgoing switch follows at once; the other
        // rows keep what they show until their own refresh.
        m_settings = Reload();
        RefreshOutgoing();
        break;
    default:
        break;
    }
}

void PageModel::CounterNotice(uint32_t arp, uint32_t outgoing, uint32_t ipConflict, uint32_t dns)
{
    // ARP and DNS attacks share the first count: arp 5 and dns 2 show as 7.
    SetCounts(Sum(arp, dns), outgoing, ipConflict);
}

void PageModel::SetCounts(uint32_t arp, uint32_t outgoing, uint32_t ipConflict)
{
    const uint32_t given[3] = {arp, outgoing, ipConflict};
    for (int i = 0; i < 3; ++i) {
        // The count as given is kept beside the limited one, which is what Expected reports.
        m_received[i] = given[i];
        m_counts[i] = Limited(given[i]);
    }
}

void PageModel::ClearLog()
{
    if (!logHasRecords) return;  // nothing to clear: the dialog only closes
    logHasRecords = false;
    for (uint32_t& count : logCounts) count = 0;
    SetCounts(0, 0, 0);
}

// --- the state model -------------------------------------------------------

void PageModel::ApplyDriverState(int state)
{
    if (m_enableRunning) return;  // the enable's end applies what it finds
    m_driverState = state;
    switch (state) {
    case 1:
        // Driver state 1 leads to two page states. After a failed automatic binding (status 3)
        // with a monitor connection the page goes to 5 and names the local address; in the other
        // cases it goes to 1. The connection is looked at again only for status 3, otherwise the
        // kind found earlier stays.
        if (m_autoBindStatus == 3) m_connectionKind = m_env.monitorConnection ? 2 : 0;
        if (m_autoBindStatus == 3 && m_connectionKind != 0) {
            m_routerText = kInternetIp + m_env.localIp;
            SetPageState(5);
        } else {
            SetPageState(1);
        }
        break;
    case 2:
    case 3:
    case 6:
    case 7:
        SetPageState(state);
        break;
    // Driver states 4 and 5 end here too: as page states they are reached only by the model's own
    // steps, 4 by an enable and 5 by a failed binding.
    default:
        SetPageState(0);
        break;
    }
}

void PageModel::SetPageState(int state)
{
    // Setting the same state again does nothing, so controls shown since, such as those of the
    // rows, stay.
    if (state == m_pageState) return;
    // While the worker runs, the page stays in state 4 whatever the host sends; a cancel or the
    // enable's end clears m_enableRunning first to get past this.
    if (m_enableRunning && m_pageState == 4) return;
    const int old = m_pageState;
    m_pageState = state;
    // Leaving state 1 drops the rows, so that Settle loads them afresh from the settings.
    if (old == 1) m_loaded = false;
    ShowControlsOf(state);
}

void PageModel::ShowControlsOf(int state)
{
    if (state < 0 || state > 7) return;
    // Hides the row controls as well; LoadRows and the refreshes bring those back, not this
    // method.
    for (auto& control : m_shown) control.second = false;
    switch (state) {
    case 0:
        Show(kBtnEnable, true);
        m_enableEnabled = true;
        break;
    case 1:
        // The feature rows' switches and links come with the rows.
        Show(kLnkWhiteList, true);
        Show(kLnkLog, true);
        break;
    case 2:
    case 6:
    case 7:
        Show(kBtnReboot, true);
        break;
    case 3:
        Show(kBtnRetryAfterReboot, true);
        Show(kBtnCancelInstall, true);
        break;
    case 4:
        Show(kBtnCancel, true);
        // The enable button is hidden here, but Expected still reports it as disabled until state
        // 0 enables it again.
        m_enableEnabled = false;
        break;
    case 5:
        Show(kLnkWhiteList, true);
        Show(kLnkLog, true);
        break;
    default:
        break;
    }
}

void PageModel::DecideAfterBinding()
{
    // The notice does not say what was bound, so the settings are read again: a bound gateway
    // means success (status 2), none means failure (status 3). After a failure without a monitor
    // connection the page keeps the state it has.
    m_settings = Reload();
    if (!m_settings.boundGateways.empty()) {
        m_autoBindStatus = 2;
        SetPageState(1);
        return;
    }
    m_autoBindStatus = 3;
    m_connectionKind = m_env.monitorConnection ? 2 : 0;
    if (m_connectionKind != 0) {
        SetPageState(5);
        m_routerText = kInternetIp + m_env.localIp;
    }
}

// The settings file as the page reads it, with the reader's corrections.
Settings PageModel::Reload() const
{
    // Corrects a copy only; monitor keeps the raw values.
    Settings read = monitor;
    if (read.defenceType != 1 && read.defenceType != 2 && read.defenceType != 3)
        read.defenceType = 0;
    // A speed of 50 is kept, while 0 or 51 is read as 5.
    if (read.defenceSpeed < 1 || read.defenceSpeed > 50) read.defenceSpeed = 5;
    return read;
}

void PageModel::Settle()
{
    // The rows load once, when the page can first be seen in a protected view with the floating
    // window not minimised; until then the refreshes change switches and texts but keep the row
    // links hidden.
    if (Seen() && !m_floatingMinimised && InProtectedView() && !m_loaded) LoadRows();
}

void PageModel::LoadRows()
{
    m_settings = Reload();
    // Must be set before the refreshes, which show the detail link, the defence link and the
    // one-click button only when the rows are loaded.
    m_loaded = true;
    RefreshBind();
    RefreshDefence();
    RefreshIpConflict();
    if (m_env.outgoingOffered) RefreshOutgoing();
    if (m_env.stealthOffered) RefreshStealth();
    for (int id : {kLnkBindMode, kSwAutoBind, kSwDefence, kSwIpConflict}) Show(id, true);
    Show(kSwOutgoing, m_env.outgoingOffered);
    Show(kSwStealth, m_env.stealthOffered);
    UpdateBindButtons();
}

void PageModel::RefreshBind()
{
    if (!InProtectedView()) return;
    // Manual mode reads the guarded list and automatic mode the bound gateways. In both, one
    // router is named by address and several by their number; with none, the line falls back to
    // the local address if there is a connection, and to a dash if not.
    m_manualBind = m_settings.autoArp == 0;
    m_switchOn[0] = !m_manualBind;
    if (m_manualBind) {
        m_bindDetailText = L"详情/设置";
        Show(kLnkBindDetail, m_loaded);
        m_bindModeText = L"切换到自动绑定";
        const size_t guarded = m_settings.guarded.size();
        if (guarded == 1)
            m_routerText = kProtectedRouter + Dotted(m_settings.guarded[0]);
        else if (guarded > 1)
            m_routerText = Routers(guarded);
        else if (m_connectionKind != 0)
            m_routerText = kInternetIp + m_env.localIp;
        else
            m_routerText = L"保护中的上网路由器：-";
    } else {
        m_bindDetailText = L"详情";
        m_bindModeText = L"切换到手动绑定";
        const size_t bound = m_settings.boundGateways.size();
        if (bound > 0) {
            // A bound gateway settles the status even without a notice, so an earlier failure (3)
            // no longer brings up the manual-binding button.
            m_autoBindStatus = 2;
            m_routerText = bound == 1 ? kProtectedRouter + Dotted(m_settings.boundGateways[0])
                                      : Routers(bound);
            Show(kLnkBindDetail, m_loaded);
        } else {
            // A search still running goes before the local address.
            if (m_autoBindStatus == 1)
                m_routerText = L"保护中的上网路由器：自动获取中...";
            else if (m_connectionKind != 0)
                m_routerText = kInternetIp + m_env.localIp;
            else
                m_routerText = L"保护中的上网路由器：-";
            Show(kLnkBindDetail, false);
        }
    }
    UpdateBindButtons();
}

void PageModel::RefreshDefence()
{
    if (!InProtectedView()) return;
    m_defenceOn = m_settings.defenceType != 2;
    // Type 2 means off. The last type, speed and mode text are kept while it is off, so that
    // Toggle can send the same type and speed when it is switched on again.
    if (m_defenceOn) {
        m_defenceType = m_settings.defenceType;
        m_defenceSpeed = m_settings.defenceSpeed;
        if (m_defenceType == 1)
            m_defenceModeText =
                L"防御方式：始终启用 | 防御速度 " + std::to_wstring(m_defenceSpeed) + L" 个/秒";
        else if (m_defenceType == 3)
            m_defenceModeText = L"防御方式：强力防御";
        else
            m_defenceModeText = L"防御方式：自动防御";
    }
    m_switchOn[1] = m_defenceOn;
    Show(kLnkDefenceMode, m_loaded && m_defenceOn);
    UpdateBindButtons();
}

void PageModel::RefreshIpConflict()
{
    if (!InProtectedView()) return;
    m_ipConflictOn = m_settings.stateIpArp != 0;
    m_switchOn[2] = m_ipConflictOn;
    UpdateBindButtons();
}

void PageModel::RefreshOutgoing()
{
    if (!InProtectedView()) return;
    m_outgoingOn = m_settings.stateOutApp != 0;
    // Follows the switch only where the feature is offered; elsewhere it stays satisfied.
    if (m_env.outgoingOffered) m_outgoingSatisfied = m_outgoingOn;
    m_switchOn[3] = m_outgoingOn;
    UpdateBindButtons();
}

void PageModel::RefreshStealth()
{
    if (!InProtectedView()) return;
    m_stealthOn = m_settings.hideMod != 0;
    m_switchOn[4] = m_stealthOn;
    UpdateBindButtons();
}

// The one-click button and the manual-binding button share one place.
void PageModel::UpdateBindButtons()
{
    // After a failed automatic binding the manual-binding button takes the place, even if features
    // are off; otherwise the one-click button has it while the rows are loaded and some feature is
    // off.
    if (!m_manualBind && m_autoBindStatus == 3) {
        Show(kBtnAllOn, false);
        Show(kBtnBindManual, true);
        return;
    }
    Show(kBtnBindManual, false);
    Show(kBtnAllOn, m_loaded && !AllFeaturesOn());
}

// --- the user's side -------------------------------------------------------

void PageModel::Command(int code, int value)
{
    // A monitor that does not apply commands leaves the settings as they were; the caller's Reload
    // and refresh then put the switch back.
    if (!monitorApplies) return;
    switch (code) {
    case 1: monitor.autoArp = value; break;
    case 3: monitor.stateOutApp = value; break;
    case 4: monitor.stateIpArp = value; break;
    case 15: monitor.defenceType = value; break;
    case 16: monitor.defenceSpeed = value; break;
    case 18: monitor.hideMod = value; break;
    default: break;
    }
}

// A control can be pressed when the page is seen and the control shown; the enable button must
// also be enabled.
bool PageModel::CanPress(int control) const
{
    auto shown = m_shown.find(control);
    if (!Seen() || shown == m_shown.end() || !shown->second) return false;
    return control != kBtnEnable || m_enableEnabled;
}

// Returns how many questions the press asked; answerOk is the answer given. The enable button does
// nothing here: EnableAndFinish and EnableAndCancel model it.
int PageModel::Press(int control, bool answerOk)
{
    switch (control) {
    case kSwAutoBind:
    case kLnkBindMode:
    case kBtnBindManual:
        return ToggleBinding(true, answerOk);
    case kSwStealth:
        return ToggleStealth(answerOk);
    case kSwDefence:
    case kSwIpConflict:
    case kSwOutgoing:
        Toggle(control);
        return 0;
    case kBtnAllOn:
        // Switches on only what is off, since Toggle would turn a running feature off; binding and
        // stealth are left alone.
        if (!m_defenceOn) Toggle(kSwDefence);
        if (!m_ipConflictOn) Toggle(kSwIpConflict);
        if (m_env.outgoingOffered && !m_outgoingOn) Toggle(kSwOutgoing);
        return 0;
    case kBtnCancel:
    case kBtnCancelInstall:
        // Cleared first, otherwise SetPageState would hold the page in state 4.
        m_enableRunning = false;
        m_driverState = 0;
        SetPageState(0);
        return 0;
    default:
        return 0;
    }
}

int PageModel::ToggleBinding(bool byUser, bool answerOk)
{
    const bool toManual = !m_manualBind;
    int asked = 0;
    // Only a user's change to manual mode with no guarded router asks; a no leaves mode and
    // settings unchanged.
    if (toManual && byUser) {
        m_settings = Reload();
        if (m_settings.guarded.empty()) {
            // The list dialog would follow a yes; only a no is modelled.
            asked = 1;
            if (!answerOk) return asked;
        }
    }
    m_manualBind = toManual;
    // The command carries the automatic setting, the opposite of the manual flag: going manual
    // sends 0.
    Command(1, m_manualBind ? 0 : 1);
    m_settings = Reload();
    RefreshBind();
    return asked;
}

int PageModel::ToggleStealth(bool answerOk)
{
    int asked = 0;
    // Only switching on asks for consent; switching off goes through at once.
    if (!m_stealthOn) {
        asked = 1;
        if (!answerOk) return asked;
    }
    m_stealthOn = !m_stealthOn;
    Command(18, m_stealthOn ? 1 : 0);
    m_settings = Reload();
    RefreshStealth();
    return asked;
}

void PageModel::Toggle(int control)
{
    switch (control) {
    case kSwDefence:
        m_defenceOn = !m_defenceOn;
        if (m_defenceOn) {
            // Sends the remembered type again, and the speed only for type 1, whose text is the
            // one that names it: type 1 at speed 20 sends 15 with 1, then 16 with 20.
            Command(15, m_defenceType);
            if (m_defenceType == 1) Command(16, m_defenceSpeed);
        } else {
            Command(15, 2);
        }
        m_settings = Reload();
        RefreshDefence();
        break;
    case kSwIpConflict:
        m_ipConflictOn = !m_ipConflictOn;
        Command(4, m_ipConflictOn ? 1 : 0);
        m_settings = Reload();
        RefreshIpConflict();
        break;
    case kSwOutgoing:
        m_outgoingOn = !m_outgoingOn;
        if (m_env.outgoingOffered) m_outgoingSatisfied = m_outgoingOn;
        Command(3, m_outgoingOn ? 1 : 0);
        m_settings = Reload();
        RefreshOutgoing();
        break;
    default:
        break;
    }
}

// Makes the same choice as BeginEnable without changing anything, so a test can ask beforehand
// whether an enable will pass through page state 4.
bool PageModel::EnableRunsWorker() const
{
    if (m_needUpdate == 1) return true;
    if (m_needUpdate == 2) return false;
    return driver.drvInstall != 1 && driver.drvInstall != 2 && driver.drvInstall != 6;
}

// The steps of an enable before the worker; >= 0: the press ended there,
// after that many questions.
int PageModel::BeginEnable(bool& runWorker)
{
    // An update decides before the driver does: 1 always needs the worker, 2 goes straight to
    // state 2. Only without an update does drvInstall choose, and for 1 the driver is called here,
    // without a worker.
    runWorker = m_needUpdate == 1;
    if (m_needUpdate == 2) {
        m_driverState = 2;
    } else if (!runWorker) {
        switch (driver.drvInstall) {
        case 1: m_driverState = driver.SetArpState(true); break;
        case 2: m_driverState = 2; break;
        case 6: return 1;  // the restart question, answered no
        default: runWorker = true; break;
        }
    }
    if (runWorker) {
        SetPageState(4);
        m_enableRunning = true;
    }
    return -1;
}

int PageModel::FinishEnable(bool started, bool cancelled)
{
    // Cleared before the state is applied, because ApplyDriverState returns at once while an
    // enable runs.
    m_enableRunning = false;
    ApplyDriverState(m_driverState);
    // The restart question after a fresh install, answered no.
    return m_needUpdate == 0 && m_driverState == 2 && started && !cancelled ? 1 : 0;
}

int PageModel::EnableAndFinish()
{
    bool runWorker = false;
    const int ended = BeginEnable(runWorker);
    if (ended >= 0) return ended;
    if (runWorker) {
        const int result = driver.SetArpState(true);
        // After an update the worker's result is dropped: the page goes to state 2, and
        // m_needUpdate 2 makes later queries answer the same unless the driver reports 6.
        if (m_needUpdate != 0) {
            m_needUpdate = 2;
            m_driverState = 2;
        } else {
            m_driverState = result;
        }
    }
    return FinishEnable(runWorker, false);
}

int PageModel::EnableAndCancel(DuringEnable hostStep)
{
    bool runWorker = false;
    const int ended = BeginEnable(runWorker);
    // Without a worker there is nothing to cancel, so the press ends as in EnableAndFinish.
    if (ended >= 0 || !runWorker) return ended >= 0 ? ended : FinishEnable(false, false);
    driver.SetArpState(true);  // the worker's call; its result is dropped
    // These arrive while the enable runs: the page stays in state 4, but a binding notice still
    // changes the settings and the binding status.
    switch (hostStep) {
    case DuringEnable::kQuery: QueryDriverState(true); break;
    case DuringEnable::kBindingFound: HostNotice(1002, 2); break;
    case DuringEnable::kBindingFailed: HostNotice(1001, 0); break;
    default: break;
    }
    // Sets the driver state to 0, which FinishEnable then applies; a cancelled enable asks no
    // question.
    Press(kBtnCancel, false);
    return FinishEnable(true, true);
}

View PageModel::Expected() const
{
    View view;
    view.pageState = m_pageState;
    for (const auto& control : m_shown)
        if (control.second) view.visible.push_back(control.first);
    // Differences compares the lists as text, so the order of m_shown must not show through.
    std::sort(view.visible.begin(), view.visible.end());
    view.enableButtonEnabled = m_enableEnabled;
    view.pageSeen = Seen();
    // The status line is empty in every other page state, 5 included, and in state 1 until the
    // rows are loaded.
    if (Seen() && m_pageState == 1 && m_loaded) {
        // The failed binding goes first, as in UpdateBindButtons, so the text agrees with the
        // button shown.
        if (!m_manualBind && m_autoBindStatus == 3) {
            view.statusText = L"自动绑定网关失败，建议您手动绑定!";
            view.statusColour = kOrange;
        } else if (AllFeaturesOn()) {
            view.statusText = L"局域网防护已开启，正在保护您的上网安全!";
            view.statusColour = kGreen;
        } else {
            view.statusText = L"部分局域网防护功能未开启，建议立即开启!";
            view.statusColour = kOrange;
        }
    }
    std::copy(m_switchOn, m_switchOn + 5, view.switchOn);
    // The texts are reported even while their links are hidden, as they were last set.
    view.bindModeText = m_bindModeText;
    view.defenceModeText = m_defenceModeText;
    view.bindDetailText = m_bindDetailText;
    view.routerText = m_routerText;
    std::copy(m_counts, m_counts + 3, view.counts);
    return view;
}

}  // namespace pagemodel
