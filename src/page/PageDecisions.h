// The main page's decisions, free of window code (it compiles natively too):
// from the platform's facts, the driver state, the upgrade flag, the
// binding status, the connection kind and the settings record to the view,
// the controls it shows, the timers it runs, the texts of its links and
// the line under the network picture. The page applies them to its windows.
#pragma once

#include <cstdint>
#include <string>

#include "frame/DriverStates.h"
#include "page/PageStates.h"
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
