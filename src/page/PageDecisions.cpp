/*
 * Turns plain facts about the platform, driver, binding, feature rows and attack counters into
 * decisions that the page then carries out. Each function works from its arguments and keeps
 * nothing between calls, so the caller owns the state and must store what comes back. Some pairs
 * belong together: one function says whether a costly fact such as the connection kind or install
 * state is needed, and the next uses that fact only in those cases. Commands for the host are
 * returned as lists and not sent from here.
 */
#include "page/PageDecisions.h"

#include <cwchar>

#include "page/NetworkAnimation.h"

#include "page/PageTexts.h"
#include "settings/AddressText.h"
#include "settings/NetworkQueries.h"

namespace {

// Indexed by the number of optional rows offered, 0 to 2, so the order of the entries matters.
constexpr int kRowHeightsByOptionalRows[] = {kRowHeightNoOptional, kRowHeightOneOptional,
                                             kRowHeightAllRows};

// The pattern must take exactly one int, and the finished line must fit in 127 characters and the
// terminator.
std::wstring FormatNumber(const wchar_t* pattern, int number)
{
    wchar_t line[128];
    swprintf(line, 128, pattern, number);
    return line;
}

std::wstring FormatText(const wchar_t* pattern, const std::wstring& text)
{
    wchar_t line[256];
    swprintf(line, 256, pattern, text.c_str());
    return line;
}

bool Animated(int state)
{
    return state == kPageProtected || state == kPageNetworkSafe;
}

int32_t OnOff(bool on)
{
    return on ? 1 : 0;
}

uint32_t Limited(uint32_t count)
{
    return count > kAttackCountLimit ? kAttackCountLimit : count;
}

// Counts are summed without wrapping: a sum past the range of uint32 would
// otherwise come out as a small number.
uint32_t AddCounts(uint32_t a, uint32_t b)
{
    // The test subtracts first because a + b could wrap before it was compared: with a at
    // UINT32_MAX - 1 and b at 3, 3 > 1 holds and the result is UINT32_MAX.
    return b > UINT32_MAX - a ? UINT32_MAX : a + b;
}

// Putting the value together byte by byte lets the data start at any address, aligned or not. Four
// bytes must be readable.
uint32_t ReadLittleEndian32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

PlatformRows DecidePlatformRows(const PlatformFacts& facts)
{
    // An unknown version counts as 0.0. On 64-bit Windows that leaves out the stealth row; on
    // 32-bit both optional rows are offered whatever the version.
    const uint32_t major = facts.versionKnown ? facts.major : 0;
    const uint32_t minor = facts.versionKnown ? facts.minor : 0;
    PlatformRows rows;
    rows.windows7 = major == 6 && minor == 1;
    rows.outgoingOffered = !facts.is64BitWindows;
    rows.stealthOffered = !facts.is64BitWindows || major > 6 || (major == 6 && minor != 0);
    // 64-bit 6.1 offers stealth but not outgoing, so index 1 gives the height for one optional
    // row. 64-bit 6.0 gives index 0, any 32-bit system index 2.
    rows.rowHeight = kRowHeightsByOptionalRows[(rows.outgoingOffered ? 1 : 0) +
                                               (rows.stealthOffered ? 1 : 0)];
    // Where the outgoing row is not offered the user cannot switch it on, so it counts as
    // satisfied; otherwise AllFeaturesOn could not become true there.
    rows.outgoingSatisfied = facts.is64BitWindows;
    return rows;
}

int DriverStateShown(int reported, int needUpdate)
{
    // This state must be tested before the upgrade flag, which would otherwise hide it. For the
    // other states a set flag wins: with kUpgradeNeeded even a reported kDriverOn is shown as
    // kDriverOff.
    if (reported == kDriverUninstalledNoRestart) return reported;
    if (needUpdate == kUpgradeNeeded) return kDriverOff;
    if (needUpdate == kUpgradeRestartPending) return kDriverRestartNeeded;
    return reported;
}

// Must match the test for networkSafe in DecideViewOfDriverState. When this is false, that
// function's result does not depend on the connection kind.
bool ViewNeedsConnectionKind(int driverState, int autoBindStatus)
{
    return driverState == kDriverOn && autoBindStatus == kAutoBindFailed;
}

ViewOfDriverState DecideViewOfDriverState(int driverState, int autoBindStatus, int connectionKind)
{
    ViewOfDriverState view;
    switch (driverState) {
    case kDriverOn: {
        const bool networkSafe =
            autoBindStatus == kAutoBindFailed && connectionKind != kConnectionNone;
        view.pageState = networkSafe ? kPageNetworkSafe : kPageProtected;
        view.routerShowsInternetIp = networkSafe;
        view.loadFeatureRows = true;
        break;
    }
    case kDriverRestartNeeded:
    case kDriverInstallFailed:
    case kDriverUninstalledNoRestart:
    case kDriverSystemUpgraded:
        // Holds only while the driver states and the page states share these values; renumbering
        // one enum alone would show the wrong view.
        view.pageState = driverState;  // these states are their views' numbers
        break;
    // Covers the driver being off as well as values not listed above, such as the -1 the page
    // starts with.
    default:
        view.pageState = kPageIntroduction;
        break;
    }
    return view;
}

TimerChanges DecideTimers(int oldState, int newState)
{
    TimerChanges timers;
    // Setting the same state again must not restart a running timer.
    if (oldState == newState) return timers;
    timers.startProgress = newState == kPageEnabling;
    timers.stopProgress = oldState == kPageEnabling;
    // A move between the two animated views sets neither flag, so the animation timer simply runs
    // on.
    timers.startAnimation = Animated(newState) && !Animated(oldState);
    timers.stopAnimation = Animated(oldState) && !Animated(newState);
    return timers;
}

ViewControls DecideViewControls(int pageState, bool enableWorkerAlive)
{
    ViewControls view;
    // A state outside the range returns before decided is set, so the caller can tell it from a
    // view that has controls to show.
    if (pageState < kPageIntroduction || pageState > kPageSystemUpgraded) return view;
    view.decided = true;
    const bool restartView = pageState == kPageRestartNeeded ||
                             pageState == kPageUninstalledNoRestart ||
                             pageState == kPageSystemUpgraded;
    if (pageState == kPageIntroduction) view.shown |= kCtlEnable;
    if (pageState == kPageEnabling) view.shown |= kCtlCancelEnable;
    if (restartView) view.shown |= kCtlReboot;
    if (pageState == kPageInstallFailed) view.shown |= kCtlRetryAfterReboot | kCtlCancelInstall;
    if (Animated(pageState)) view.shown |= kCtlLog | kCtlWhiteList;
    view.setsEnableButton = pageState == kPageIntroduction || pageState == kPageEnabling;
    // After a cancel the page is back in the introduction while the old worker may still be inside
    // a driver call. The button stays disabled until that worker has ended, so that no second
    // enable starts beside it.
    view.enableButtonEnabled = pageState == kPageIntroduction && !enableWorkerAlive;
    return view;
}

bool BindDetailShown(bool manualBind, int boundGateways)
{
    return manualBind || boundGateways > 0;
}

// The mode link depends on the defence being on and the detail link on the binding, so this has to
// be asked again when either changes, not just when the rows are loaded.
PageControls FeatureRowControlsShown(const FeatureRowFacts& facts)
{
    PageControls shown = kCtlBindMode | kCtlSwAutoBind | kCtlSwDefence | kCtlSwIpConflict;
    if (BindDetailShown(facts.manualBind, facts.boundGateways)) shown |= kCtlBindDetail;
    if (facts.defenceOn) shown |= kCtlDefenceMode;
    if (facts.outgoingOffered) shown |= kCtlSwOutgoing;
    if (facts.stealthOffered) shown |= kCtlSwStealth;
    return shown;
}

bool AllFeaturesOn(bool defenceOn, bool ipConflictOn, bool outgoingSatisfied)
{
    return defenceOn && ipConflictOn && outgoingSatisfied;
}

PageControls DecideBindButtons(bool manualBind, int autoBindStatus, bool rowsLoaded,
                               bool allFeaturesOn)
{
    // The two buttons exclude each other, and the offer to bind by hand comes first. It does not
    // wait for the rows, as it depends on the binding alone.
    if (!manualBind && autoBindStatus == kAutoBindFailed) return kCtlBindManual;
    // Which features are missing is known only once the rows are loaded.
    return rowsLoaded && !allFeaturesOn ? PageControls(kCtlAllOn) : PageControls(0);
}

StatusLine DecideStatusLine(bool rowsLoaded, bool manualBind, int autoBindStatus,
                            bool allFeaturesOn)
{
    if (!rowsLoaded) return StatusLine::kNone;
    // A failed automatic binding outranks the features: even with all of them on, the line reports
    // the failure. In manual mode the automatic status is ignored.
    if (!manualBind && autoBindStatus == kAutoBindFailed) return StatusLine::kAutoBindFailed;
    return allFeaturesOn ? StatusLine::kAllProtected : StatusLine::kSomeFeaturesOff;
}

RouterLineDecision DecideRouterLine(const ProtectionSettings& settings, int autoBindStatus,
                                    int connectionKind)
{
    RouterLineDecision decision;
    // The two modes keep separate gateway lists, so count and address must come from the same one:
    // CntIPMAC with IPMACData, or CntIPBind with IPBindData.
    const bool manual = settings.AutoARP == 0;
    const int gateways = manual ? settings.CntIPMAC : settings.CntIPBind;
    if (gateways == 1) {
        decision.line = RouterLine::kOneRouter;
        decision.address = manual ? settings.IPMACData[0].ip : settings.IPBindData[0].gatewayIp;
    } else if (gateways > 1) {
        decision.line = RouterLine::kRouters;
        decision.count = gateways;
    } else if (!manual && autoBindStatus == kAutoBindSearching) {
        // Reached with no gateway in the list. Manual mode skips this case, so an empty manual
        // list goes straight on to the connection kind.
        decision.line = RouterLine::kFindingRouter;
    } else if (connectionKind != kConnectionNone) {
        decision.line = RouterLine::kInternetIp;
    } else {
        decision.line = RouterLine::kNoRouter;
    }
    return decision;
}

std::wstring InternetIpText(const std::wstring& localIp)
{
    return FormatText(kTextInternetIp, localIp);
}

std::wstring RouterLineText(const RouterLineDecision& decision, const std::wstring& localIp)
{
    switch (decision.line) {
    case RouterLine::kInternetIp: return InternetIpText(localIp);
    case RouterLine::kOneRouter:
        return FormatText(kTextProtectedRouter, FormatIpAddress(decision.address));
    case RouterLine::kRouters: return FormatNumber(kTextProtectedRouters, decision.count);
    case RouterLine::kFindingRouter: return kTextFindingRouter;
    // Leaves the switch for the return below, which also serves a value outside the enum.
    case RouterLine::kNoRouter: break;
    }
    return kTextNoProtectedRouter;
}

const wchar_t* BindDetailText(bool manualBind)
{
    return manualBind ? kTextBindDetailManual : kTextBindDetail;
}

const wchar_t* BindModeText(bool manualBind)
{
    return manualBind ? kTextSwitchToAutoBind : kTextSwitchToManualBind;
}

std::wstring DefenceModeText(int defenceType, int defenceSpeed)
{
    if (defenceType == kDefenseAlwaysOn) return FormatNumber(kTextDefenceAlwaysOn, defenceSpeed);
    return defenceType == kDefenseStrong ? kTextDefenceStrong : kTextDefenceAutomatic;
}

// A press is a toggle: press.on is the state after it, and the commands carry that state to the
// host. Nothing is changed here, so the caller may still drop the press after a refused question.
FeaturePress DecideFeaturePress(FeatureRow pressed, const FeaturePressFacts& facts)
{
    FeaturePress press;
    switch (pressed) {
    case FeatureRow::kBinding:
        press.on = !facts.features.manualBind;
        press.needsGuardedAddress = press.on && facts.byUser;
        press.question = PageQuestion::kBindManually;
        // The command's sense is reversed: 1 means automatic. Going from automatic to manual makes
        // press.on true and sends 0.
        press.commands = {{kCmdBindMode, OnOff(!press.on)}};
        break;
    case FeatureRow::kDefence:
        // Switched on again, the defence takes the mode (and speed) last
        // seen while it was on.
        press.on = !facts.features.defenceOn;
        // Switching off sends the type alone, so the caller's remembered mode and speed are still
        // there for the next press. Switching on in always-on mode sends two commands, the type
        // and then the speed.
        if (!press.on) {
            press.commands = {{kCmdDefenceType, kDefenseOff}};
            break;
        }
        press.commands = {{kCmdDefenceType, facts.defenceType}};
        if (facts.defenceType == kDefenseAlwaysOn)
            press.commands.push_back({kCmdDefenceSpeed, facts.defenceSpeed});
        break;
    case FeatureRow::kIpConflict:
        press.on = !facts.features.ipConflictOn;
        press.commands = {{kCmdIpConflictIntercept, OnOff(press.on)}};
        break;
    case FeatureRow::kOutgoing:
        press.on = !facts.features.outgoingOn;
        // Only an offered row may change the satisfied flag; where the row is missing, the flag
        // must keep the value from DecidePlatformRows.
        press.setsOutgoingSatisfied = facts.outgoingOffered;
        press.commands = {{kCmdOutgoingIntercept, OnOff(press.on)}};
        break;
    case FeatureRow::kStealth:
        // Stealth hides the computer from the network: switching it on is
        // confirmed first, with a warning about a gateway bound by hand.
        press.on = !facts.features.stealthOn;
        press.asks = press.on;
        // The question is filled in even when switching off, so it counts only together with
        // press.asks.
        press.question =
            facts.features.manualBind ? PageQuestion::kCheckManualGateway : PageQuestion::kStealth;
        press.commands = {{kCmdStealth, OnOff(press.on)}};
        break;
    }
    return press;
}

// Since each press toggles, only rows that are off may be listed; a row already on would be
// switched off. Binding and stealth are left out, as AllFeaturesOn does not count them.
std::vector<FeatureRow> DecideTurnAllOn(const FeaturePressFacts& facts)
{
    std::vector<FeatureRow> presses;
    if (!facts.features.defenceOn) presses.push_back(FeatureRow::kDefence);
    if (!facts.features.ipConflictOn) presses.push_back(FeatureRow::kIpConflict);
    if (facts.outgoingOffered && !facts.features.outgoingOn) presses.push_back(FeatureRow::kOutgoing);
    return presses;
}

GuardedListEdit DecideAfterGuardedListEdit(int guardedAddresses)
{
    GuardedListEdit edit;
    // Manual binding with an empty list would guard nothing, so the mode goes back to automatic.
    // With one address or more no command is added.
    edit.backToAutomatic = guardedAddresses <= 0;
    if (edit.backToAutomatic) edit.commands = {{kCmdBindMode, 1}};
    return edit;
}

bool BindingChangeNeedsConnectionKind(int boundGateways)
{
    return boundGateways <= 0;
}

// With a bound gateway the page goes to the protected view. Without one the status becomes failed,
// but the view changes only if there is a connection; with kConnectionNone the current view stays.
BindingChange DecideAfterBindingChange(int boundGateways, int connectionKind)
{
    BindingChange change;
    if (boundGateways > 0) {
        change.autoBindStatus = kAutoBindBound;
        change.changesView = true;
        change.pageState = kPageProtected;
        return change;
    }
    change.autoBindStatus = kAutoBindFailed;
    if (connectionKind != kConnectionNone) {
        change.changesView = true;
        change.pageState = kPageNetworkSafe;
        change.loadFeatureRows = true;
        change.routerShowsInternetIp = true;
    }
    return change;
}

// Matches the branches of DecideEnableStart: for the two upgrade flags excluded here, the install
// state passed there is not read.
bool EnableNeedsInstallState(int needUpdate)
{
    return needUpdate != kUpgradeNeeded && needUpdate != kUpgradeRestartPending;
}

EnableStart DecideEnableStart(int needUpdate, int installState, bool windows7, bool is64Bit)
{
    EnableStart start;
    if (needUpdate == kUpgradeRestartPending) {
        start.step = EnableStartStep::kRestartPending;
    } else if (needUpdate != kUpgradeNeeded) {
        // Reached only when no upgrade flag decides the step. With kUpgradeNeeded no branch
        // assigns one, and the step that EnableStart begins with stands.
        switch (installState) {
        case 1: start.step = EnableStartStep::kSwitchOn; break;
        case 2: start.step = EnableStartStep::kRestartNeeded; break;
        case 6: start.step = EnableStartStep::kAskRestartAfterUninstall; break;
        default: start.step = EnableStartStep::kRunWorker; break;
        }
    }
    start.asksBrieflyOffline = start.step == EnableStartStep::kRunWorker && windows7 && is64Bit &&
                               needUpdate == kNoUpgrade;
    return start;
}

EnableWorkerReport DecideWorkerReport(int needUpdate, int switchOnResult)
{
    EnableWorkerReport report;
    // With an upgrade flag set, the report asks for a restart whatever the driver call returned.
    if (needUpdate != kNoUpgrade) {
        report.needUpdate = kUpgradeRestartPending;
        report.driverState = kDriverRestartNeeded;
    } else {
        report.needUpdate = needUpdate;
        report.driverState = switchOnResult;
    }
    // Judged by the raw result, not by the state reported above: if an upgrade's switch-on fails,
    // the report says kDriverRestartNeeded but does not settle.
    report.settles = switchOnResult == kDriverOn || switchOnResult == kDriverRestartNeeded;
    return report;
}

bool EnableStepShowsOutcome(int driverState)
{
    return driverState == kDriverOn || driverState == kDriverRestartNeeded;
}

EnableEnd DecideEnableEnd(int needUpdate, int driverState, bool workerStarted, bool cancelled)
{
    EnableEnd end;
    end.registersWithHost = driverState == kDriverOn;
    // The question is only for a restart that this enable's own worker brought about. After an
    // upgrade the flag is kUpgradeRestartPending, so it is not asked.
    end.asksRestartAfterInstall = needUpdate == kNoUpgrade &&
                                  driverState == kDriverRestartNeeded && workerStarted &&
                                  !cancelled;
    return end;
}

// Expects at least 16 bytes and does not check the length; the caller has to. The order is ARP,
// outgoing, IP conflict, DNS spoofing.
AttackCounts ReadCounterNotice(const uint8_t* bytes)
{
    AttackCounts counts;
    // DNS spoofing counts as an ARP attack.
    counts.arp = AddCounts(ReadLittleEndian32(bytes), ReadLittleEndian32(bytes + 12));
    counts.outgoing = ReadLittleEndian32(bytes + 4);
    counts.ipConflict = ReadLittleEndian32(bytes + 8);
    return counts;
}

// Uses the same grouping as ReadCounterNotice, so that a recount from the log and a notice can be
// compared. Records of other kinds are skipped.
AttackCounts CountLogRecords(const ArpLogList& records)
{
    AttackCounts counts;
    for (const ArpLogRecord& record : records) {
        switch (record.kind) {
        case kArpLogKindArpInbound:
        case kArpLogKindDnsSpoofing:
            counts.arp = AddCounts(counts.arp, record.count);
            break;
        case kArpLogKindArpOutbound:
            counts.outgoing = AddCounts(counts.outgoing, record.count);
            break;
        case kArpLogKindIpConflict:
            counts.ipConflict = AddCounts(counts.ipConflict, record.count);
            break;
        default:
            break;
        }
    }
    return counts;
}

AttackCounts LimitedCounts(const AttackCounts& counts)
{
    AttackCounts shown;
    shown.arp = Limited(counts.arp);
    shown.outgoing = Limited(counts.outgoing);
    shown.ipConflict = Limited(counts.ipConflict);
    return shown;
}

// The picture shows one kind, so when several counts differ the first test wins: ARP, then
// conflict, then outgoing. If ARP stays at 5 and conflicts go from 2 to 3, the kind becomes
// kInterceptIpConflict. Any difference counts, also a fall, and with none the old kind stays.
CounterNotice DecideCounterNotice(const AttackCounts& lastReceived, const AttackCounts& received,
                                  int eventKind)
{
    CounterNotice notice;
    notice.eventKind = eventKind;
    // A count that stays above the limit is no new attack: the counts as
    // received count, not those shown.
    if (received.arp != lastReceived.arp)
        notice.eventKind = kInterceptArpAttack;
    else if (received.ipConflict != lastReceived.ipConflict)
        notice.eventKind = kInterceptIpConflict;
    else if (received.outgoing != lastReceived.outgoing)
        notice.eventKind = kInterceptOutgoingAttack;
    // A further attack of the same kind gives new counts but leaves the picture as it is.
    notice.repaintsPicture = notice.eventKind != eventKind;
    notice.shown = LimitedCounts(received);
    return notice;
}
