// The driver states and the upgrade flag that the driver-control library
// reports; free of Windows headers, so that the page's decisions can use them.
#pragma once

// Driver states that the library reports.
enum DriverState : int {
    kDriverOff = 0,
    kDriverOn = 1,
    kDriverRestartNeeded = 2,
    kDriverInstallFailed = 3,
    kDriverUninstalledNoRestart = 6,
    kDriverSystemUpgraded = 7,
};

// Upgrade flag of IsNeedUpdate.
enum UpgradeFlag : int {
    kNoUpgrade = 0,
    kUpgradeNeeded = 1,
    kUpgradeRestartPending = 2,
};
