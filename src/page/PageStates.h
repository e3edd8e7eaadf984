// The views of the main page, the binding status the host reports and the
// page's fixed sizes; free of Windows headers, so that the page's decisions
// can use them.
#pragma once

#include <cstdint>

// The eight views (page states); -1 before the first decision.
enum PageState : int {
    kPageUndecided = -1,
    kPageIntroduction = 0,
    kPageProtected = 1,
    kPageRestartNeeded = 2,
    kPageInstallFailed = 3,
    kPageEnabling = 4,
    kPageNetworkSafe = 5,  // dial-up or 3G connection, no gateway bound
    kPageUninstalledNoRestart = 6,
    kPageSystemUpgraded = 7,
};

// Automatic gateway binding as the host reports it.
enum AutoBindStatus : int {
    kAutoBindUnknown = 0,
    kAutoBindSearching = 1,
    kAutoBindBound = 2,
    kAutoBindFailed = 3,
};

// Heights of a feature row, by how many optional rows are offered.
constexpr int kRowHeightAllRows = 50;
constexpr int kRowHeightOneOptional = 65;
constexpr int kRowHeightNoOptional = 85;

// The largest attack count shown; the host's notices of new counts are
// kDataAttackCounters (DNS spoofing is shown with the ARP attacks).
constexpr uint32_t kAttackCountLimit = 999999;
