// The main page's decisions, free of window code (it compiles natively too):
// from the platform's facts, the driver state, the upgrade flag, the
// binding status, the connection kind, the settings record, the switches
// pressed, the enable's steps and the host's counter notices to the view,
// the controls it shows, the timers it runs, the host commands it sends,
// the questions it asks, the texts of its links and the line under the
// network picture. The page applies them to its windows and its host link.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/ArpLog.h"
#include "frame/DriverStates.h"
#include "page/PageQuestions.h"
#include "page/PageStates.h"
#include "protocol/HostCommandCodes.h"
#include "settings/ProtectionSettings.h"

// What the page reads of its platform once, when it is made.
struct PlatformFacts {
    bool is64BitWindows = false;
    bool versionKnown = false;  // a failed version query counts as older than 6.1
    uint32_t major = 0;
    uint32_t minor = 0;
};

// The feature rows a platform offers and what follows from them for the
// page's life: outgoing interception on 32-bit Windows only, stealth on
// 32-bit Windows or a version later than 6.0; the fewer rows, the taller.
struct PlatformRows {
    bool windows7 = false;
    bool outgoingOffered = false;
    bool stealthOffered = false;
    int rowHeight = 0;
    // Whether the missing outgoing row counts as on for the one-click
    // button (it is not offered on 64-bit Windows).
    bool outgoingSatisfied = false;
};
PlatformRows DecidePlatformRows(const PlatformFacts& facts);

// The driver state the page takes from the one the library reports: the
// introduction offers a due upgrade, a finished one waits for the restart.
int DriverStateShown(int reported, int needUpdate);

// Whether deciding the view of this driver state needs the connection kind
// asked afresh: only when the automatic binding failed with the driver on.
bool ViewNeedsConnectionKind(int driverState, int autoBindStatus);

// The view of a driver state. With the driver on, the feature rows load
// shortly after; view 5 (no gateway bound, online through dial-up or 3G)
// shows the computer's address under the network picture.
struct ViewOfDriverState {
    int pageState = kPageIntroduction;
    bool loadFeatureRows = false;
    bool routerShowsInternetIp = false;
};
ViewOfDriverState DecideViewOfDriverState(int driverState, int autoBindStatus, int connectionKind);

// The timers a change of view starts and stops: the progress step while
// enabling, the animated link in views 1 and 5.
struct TimerChanges {
    bool startProgress = false;
    bool stopProgress = false;
    bool startAnimation = false;
    bool stopAnimation = false;
};
TimerChanges DecideTimers(int oldState, int newState);

// The page's controls as bits of a set.
enum PageControl : uint32_t {
    kCtlEnable = 1u << 0,
    kCtlCancelEnable = 1u << 1,
    kCtlReboot = 1u << 2,
    kCtlRetryAfterReboot = 1u << 3,
    kCtlCancelInstall = 1u << 4,
    kCtlAllOn = 1u << 5,
    kCtlBindManual = 1u << 6,
    kCtlLog = 1u << 7,
    kCtlWhiteList = 1u << 8,
    kCtlBindMode = 1u << 9,
    kCtlBindDetail = 1u << 10,
    kCtlDefenceMode = 1u << 11,
    kCtlSwAutoBind = 1u << 12,
    kCtlSwDefence = 1u << 13,
    kCtlSwIpConflict = 1u << 14,
    kCtlSwOutgoing = 1u << 15,
    kCtlSwStealth = 1u << 16,
};
using PageControls = uint32_t;

// The controls of the feature rows; the rest are the views' own.
constexpr PageControls kFeatureRowControls = kCtlBindMode | kCtlBindDetail | kCtlDefenceMode |
                                             kCtlSwAutoBind | kCtlSwDefence | kCtlSwIpConflict |
                                             kCtlSwOutgoing | kCtlSwStealth;
// The controls a view shows when it comes, and whether its enable button
// can be pressed. The feature rows and the two buttons of their place come
// later, once the settings have been read in view 1.
struct ViewControls {
    bool decided = false;  // a view 0..7: the page shows its controls
    PageControls shown = 0;
    // Only the views that show the enable button change whether it can be
    // pressed: view 0 while no worker of a cancelled enable runs, never in view 4.
    bool setsEnableButton = false;
    bool enableButtonEnabled = false;
};
ViewControls DecideViewControls(int pageState, bool enableWorkerAlive);

// The controls of the feature rows once they are shown: link 1082 belongs
// to a manual binding or to gateways bound automatically, the defence link
// to a defence that is on, the optional switches to their platform.
struct FeatureRowFacts {
    bool manualBind = false;
    int boundGateways = 0;  // CntIPBind
    bool defenceOn = false;
    bool outgoingOffered = false;
    bool stealthOffered = false;
};
bool BindDetailShown(bool manualBind, int boundGateways);
PageControls FeatureRowControlsShown(const FeatureRowFacts& facts);

// The manual-binding button after a failed automatic binding, else the
// one-click button while a feature is missing, once the rows are loaded;
// both share one place, so at most one of them shows.
PageControls DecideBindButtons(bool manualBind, int autoBindStatus, bool rowsLoaded,
                               bool allFeaturesOn);
bool AllFeaturesOn(bool defenceOn, bool ipConflictOn, bool outgoingSatisfied);

// The status line of view 1: nothing before the rows are loaded, then the
// failed automatic binding, else whether every feature is on.
enum class StatusLine { kNone, kSomeFeaturesOff, kAutoBindFailed, kAllProtected };
StatusLine DecideStatusLine(bool rowsLoaded, bool manualBind, int autoBindStatus,
                            bool allFeaturesOn);

// The line under the network picture in view 1, from the settings record.
enum class RouterLine {
    kInternetIp,        // the computer's own address
    kOneRouter,         // the one guarded or bound gateway's address
    kRouters,           // how many gateways are guarded or bound
    kNoRouter,
    kFindingRouter,
};
struct RouterLineDecision {
    RouterLine line = RouterLine::kNoRouter;
    uint32_t address = 0;  // kOneRouter
    int count = 0;         // kRouters
};
RouterLineDecision DecideRouterLine(const ProtectionSettings& settings, int autoBindStatus,
                                    int connectionKind);
// The line's text; the computer's own address is asked only for kInternetIp.
std::wstring RouterLineText(const RouterLineDecision& decision, const std::wstring& localIp);
std::wstring InternetIpText(const std::wstring& localIp);

// The texts of the binding links and of the defence link.
const wchar_t* BindDetailText(bool manualBind);
const wchar_t* BindModeText(bool manualBind);
std::wstring DefenceModeText(int defenceType, int defenceSpeed);

// A host command the page sends: its HostCommand code and value.
struct HostCommandToSend {
    uint32_t code = 0;
    int32_t value = 0;
};
using HostCommandList = std::vector<HostCommandToSend>;

// The switches of the feature rows; the binding switch also stands for the
// manual-binding button and the binding-mode link.
enum class FeatureRow { kBinding, kDefence, kIpConflict, kOutgoing, kStealth };

// The features as the page last read them from the settings file, and the
// four notification flags.
struct FeatureStates {
    bool manualBind = false;
    bool defenceOn = false;
    bool ipConflictOn = false;
    bool outgoingOn = false;
    bool stealthOn = false;
    bool tipInArp = false;
    bool tipProcOutArp = false;
    bool tipIpConflict = false;
    bool tipAttackCount = false;
};

// What a press of a feature switch reads: the features as the page holds
// them, the defence mode and speed last seen while the defence was on.
struct FeaturePressFacts {
    FeatureStates features;
    int defenceType = kDefenseAutomatic;
    int defenceSpeed = 0;
    bool outgoingOffered = false;
    // A press of the user; the page's own toggles (the one-click button)
    // ask nothing.
    bool byUser = false;
};

// What a press does. The page does not flip the switch's picture itself:
// it keeps the feature's new state, sends the commands, asks the monitor to
// write the settings file (HostCommand 101) and reads it, then shows the
// pressed row as the file now says.
struct FeaturePress {
    // Binding by hand, pressed by the user: the settings are read first,
    // and with no guarded address the page asks `question` and opens the
    // guarded list, which must leave one behind; else the press ends.
    bool needsGuardedAddress = false;
    // Switching the stealth on: the press goes on only once the user
    // confirms `question`.
    bool asks = false;
    PageQuestion question = PageQuestion::kStealth;
    bool on = false;  // the pressed feature's new state (binding: manual)
    // Whether the missing-feature check follows the outgoing row's state
    // (only where the row is offered).
    bool setsOutgoingSatisfied = false;
    HostCommandList commands;
    bool requestsSettings = true;  // every press: the row shows what the file says
};
FeaturePress DecideFeaturePress(FeatureRow pressed, const FeaturePressFacts& facts);

// The one-click button: each missing feature of those that count for "all
// on", in this order; binding mode and stealth stay as they are.
std::vector<FeatureRow> DecideTurnAllOn(const FeaturePressFacts& facts);

// After the guarded list of a manual binding was edited: an emptied list
// goes back to automatic binding.
struct GuardedListEdit {
    bool backToAutomatic = false;
    HostCommandList commands;
};
GuardedListEdit DecideAfterGuardedListEdit(int guardedAddresses);

// After the host reports the binding finished or the binding table changed,
// from the settings as read then. A bound gateway brings view 1; with none
// the automatic binding failed, and on a dial-up or 3G connection (asked
// only then) the network counts as safe: view 5, its rows loaded shortly,
// the computer's address under the network picture. Otherwise the view stays.
bool BindingChangeNeedsConnectionKind(int boundGateways);
struct BindingChange {
    int autoBindStatus = kAutoBindUnknown;
    bool changesView = false;
    int pageState = kPageUndecided;
    bool loadFeatureRows = false;
    bool routerShowsInternetIp = false;
};
BindingChange DecideAfterBindingChange(int boundGateways, int connectionKind);

// The enable button's first step, from the upgrade flag and, when the
// upgrade flag asks for it, what the library says of the installed driver.
enum class EnableStartStep {
    kRestartPending,           // an upgrade waits for the restart: driver state 2 at once
    kSwitchOn,                 // the driver is installed: switch it on, quickly
    kRestartNeeded,            // installed, waiting for a restart: driver state 2
    kAskRestartAfterUninstall, // uninstalled without a restart: ask, restart, nothing else
    kRunWorker,                // install or upgrade: the worker and view 4's thirty seconds
};
bool EnableNeedsInstallState(int needUpdate);
struct EnableStart {
    EnableStartStep step = EnableStartStep::kRunWorker;
    // Installing on 64-bit Windows 7 cuts the network briefly: the worker
    // starts only once the user confirms (never for an upgrade).
    bool asksBrieflyOffline = false;
};
EnableStart DecideEnableStart(int needUpdate, int installState, bool windows7, bool is64Bit);

// What the worker reports once its wait ran out: an upgrade always ends
// with a pending restart; a driver that came on or waits for the restart
// is given a moment to settle before the page checks it.
struct EnableWorkerReport {
    int needUpdate = kNoUpgrade;
    int driverState = kDriverOff;
    bool settles = false;
};
EnableWorkerReport DecideWorkerReport(int needUpdate, int switchOnResult);

// A progress step of view 4 after the worker's report was taken: a driver
// that came on or waits for a restart is being checked, so the cancel
// button goes and the whole page is drawn again; else only the bar.
bool EnableStepShowsOutcome(int driverState);

// The end of an enable, with the driver state it found (its view follows
// from the driver state): a driver that is on registers the page with the
// host; a fresh install that needs a restart, from a worker that was not
// cancelled, asks for the restart.
struct EnableEnd {
    bool registersWithHost = false;
    bool asksRestartAfterInstall = false;
};
EnableEnd DecideEnableEnd(int needUpdate, int driverState, bool workerStarted, bool cancelled);

// The three attack counts: ARP attacks (DNS spoofing among them), outgoing
// attacks and IP conflicts.
struct AttackCounts {
    uint32_t arp = 0;
    uint32_t outgoing = 0;
    uint32_t ipConflict = 0;
    bool operator==(const AttackCounts& other) const
    {
        return arp == other.arp && outgoing == other.outgoing && ipConflict == other.ipConflict;
    }
};
// The counts of a counter notice: its 16 bytes, four little-endian uint32
// values (ARP attacks, outgoing attacks, IP conflicts, DNS spoofing).
AttackCounts ReadCounterNotice(const uint8_t* bytes);
// The counts of the protection log's records by their kind.
AttackCounts CountLogRecords(const ArpLogList& records);
// A count as the side panel shows it: at most kAttackCountLimit.
AttackCounts LimitedCounts(const AttackCounts& counts);

// A counter notice: the kind of the last interception follows the first
// count that changed against the counts last received, ARP attacks first,
// then IP conflicts, then outgoing attacks; else it stays. A new kind
// repaints the network picture. Every notice restarts the counters'
// repaint and the ten seconds after which the kind goes back to none.
struct CounterNotice {
    int eventKind = 0;
    bool repaintsPicture = false;
    AttackCounts shown;  // limited
};
CounterNotice DecideCounterNotice(const AttackCounts& lastReceived, const AttackCounts& received,
                                  int eventKind);
