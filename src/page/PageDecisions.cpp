#include "page/PageDecisions.h"

#include <cwchar>

#include "page/PageTexts.h"
#include "settings/AddressText.h"
#include "settings/NetworkQueries.h"

namespace {

constexpr int kRowHeightsByOptionalRows[] = {kRowHeightNoOptional, kRowHeightOneOptional,
                                             kRowHeightAllRows};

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

}  // namespace

PlatformRows DecidePlatformRows(const PlatformFacts& facts)
{
    const uint32_t major = facts.versionKnown ? facts.major : 0;
    const uint32_t minor = facts.versionKnown ? facts.minor : 0;
    PlatformRows rows;
    rows.windows7 = major == 6 && minor == 1;
    rows.outgoingOffered = !facts.is64BitWindows;
    rows.stealthOffered = !facts.is64BitWindows || major > 6 || (major == 6 && minor != 0);
    rows.rowHeight = kRowHeightsByOptionalRows[(rows.outgoingOffered ? 1 : 0) +
                                               (rows.stealthOffered ? 1 : 0)];
    rows.outgoingSatisfied = facts.is64BitWindows;
    return rows;
}

int DriverStateShown(int reported, int needUpdate)
{
    if (reported == kDriverUninstalledNoRestart) return reported;
    if (needUpdate == kUpgradeNeeded) return kDriverOff;
    if (needUpdate == kUpgradeRestartPending) return kDriverRestartNeeded;
    return reported;
}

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
        view.pageState = driverState;  // these states are their views' numbers
        break;
    default:
        view.pageState = kPageIntroduction;
        break;
    }
    return view;
}

TimerChanges DecideTimers(int oldState, int newState)
{
    TimerChanges timers;
    if (oldState == newState) return timers;
    timers.startProgress = newState == kPageEnabling;
    timers.stopProgress = oldState == kPageEnabling;
    timers.startAnimation = Animated(newState) && !Animated(oldState);
    timers.stopAnimation = Animated(oldState) && !Animated(newState);
    return timers;
}

ViewControls DecideViewControls(int pageState, bool enableWorkerAlive)
{
    ViewControls view;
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
    view.enableButtonEnabled = pageState == kPageIntroduction && !enableWorkerAlive;
    return view;
}

bool BindDetailShown(bool manualBind, int boundGateways)
{
    return manualBind || boundGateways > 0;
}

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
    if (!manualBind && autoBindStatus == kAutoBindFailed) return kCtlBindManual;
    // Which features are missing is known only once the rows are loaded.
    return rowsLoaded && !allFeaturesOn ? PageControls(kCtlAllOn) : PageControls(0);
}

StatusLine DecideStatusLine(bool rowsLoaded, bool manualBind, int autoBindStatus,
                            bool allFeaturesOn)
{
    if (!rowsLoaded) return StatusLine::kNone;
    if (!manualBind && autoBindStatus == kAutoBindFailed) return StatusLine::kAutoBindFailed;
    return allFeaturesOn ? StatusLine::kAllProtected : StatusLine::kSomeFeaturesOff;
}

RouterLineDecision DecideRouterLine(const ProtectionSettings& settings, int autoBindStatus,
                                    int connectionKind)
{
    RouterLineDecision decision;
    const bool manual = settings.AutoARP == 0;
    const int gateways = manual ? settings.CntIPMAC : settings.CntIPBind;
    if (gateways == 1) {
        decision.line = RouterLine::kOneRouter;
        decision.address = manual ? settings.IPMACData[0].ip : settings.IPBindData[0].gatewayIp;
    } else if (gateways > 1) {
        decision.line = RouterLine::kRouters;
        decision.count = gateways;
    } else if (!manual && autoBindStatus == kAutoBindSearching) {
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
