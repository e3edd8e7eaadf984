// The page's questions to the user, free of Windows headers, so that the
// page's decisions can name the question a step asks.
#pragma once

// The page's questions; each has the product name as its title, a headline
// and a detail, and two buttons.
enum class PageQuestion {
    kRestartAfterUninstall,  // uninstalled earlier without a restart: restart now?
    kBrieflyOffline,         // installing cuts the network briefly: continue?
    kRestartAfterInstall,    // installed, a restart is needed: restart now?
    kBindManually,           // no guarded address yet: continue binding by hand?
    kCheckManualGateway,     // stealth with a gateway bound by hand: go on?
    kStealth,                // switch the stealth on?
};
