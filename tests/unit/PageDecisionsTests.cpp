// The main page's decisions without its windows: the rows of each platform
// (both word sizes of Windows and their versions, in one run), the view of
// each driver state, the timers of each change of view, the controls of
// each view, the two buttons of the rows' place, the line under the network
// picture and the texts of the links.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "page/PageDecisions.h"
#include "page/PageTexts.h"
#include "settings/NetworkQueries.h"

namespace {

struct PlatformCase {
    const char* what;
    PlatformFacts facts;
    bool outgoingOffered;
    bool stealthOffered;
    int rowHeight;
    bool windows7;
    bool outgoingSatisfied;
};

TEST(PageDecisions, EveryPlatformGetsItsRowsAndTheirHeight)
{
    const PlatformCase cases[] = {
        {"32-bit XP", {false, true, 5, 1}, true, true, 50, false, false},
        {"32-bit Vista", {false, true, 6, 0}, true, true, 50, false, false},
        {"32-bit 7", {false, true, 6, 1}, true, true, 50, true, false},
        {"32-bit 10", {false, true, 10, 0}, true, true, 50, false, false},
        {"32-bit, failed version query", {false, false, 6, 1}, true, true, 50, false, false},
        {"64-bit XP", {true, true, 5, 2}, false, false, 85, false, true},
        {"64-bit Vista", {true, true, 6, 0}, false, false, 85, false, true},
        {"64-bit 7", {true, true, 6, 1}, false, true, 65, true, true},
        {"64-bit 8", {true, true, 6, 2}, false, true, 65, false, true},
        {"64-bit 10", {true, true, 10, 0}, false, true, 65, false, true},
        {"64-bit, failed version query", {true, false, 10, 0}, false, false, 85, false, true},
    };
    for (const PlatformCase& c : cases) {
        const PlatformRows rows = DecidePlatformRows(c.facts);
        EXPECT_EQ(c.outgoingOffered, rows.outgoingOffered) << c.what;
        EXPECT_EQ(c.stealthOffered, rows.stealthOffered) << c.what;
        EXPECT_EQ(c.rowHeight, rows.rowHeight) << c.what;
        EXPECT_EQ(c.windows7, rows.windows7) << c.what;
        EXPECT_EQ(c.outgoingSatisfied, rows.outgoingSatisfied) << c.what;
    }
}

TEST(PageDecisions, TheUpgradeFlagOverridesTheReportedDriverState)
{
    struct Case {
        int reported, needUpdate, shown;
    };
    const Case cases[] = {
        {kDriverOn, kNoUpgrade, kDriverOn},
        {kDriverOff, kNoUpgrade, kDriverOff},
        {-1, kNoUpgrade, -1},
        {kDriverOn, kUpgradeNeeded, kDriverOff},
        {kDriverInstallFailed, kUpgradeNeeded, kDriverOff},
        {kDriverOn, kUpgradeRestartPending, kDriverRestartNeeded},
        {kDriverOff, kUpgradeRestartPending, kDriverRestartNeeded},
        // An uninstalled driver waits for no restart, upgrade or not.
        {kDriverUninstalledNoRestart, kUpgradeNeeded, kDriverUninstalledNoRestart},
        {kDriverUninstalledNoRestart, kUpgradeRestartPending, kDriverUninstalledNoRestart},
        {kDriverSystemUpgraded, 9, kDriverSystemUpgraded},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shown, DriverStateShown(c.reported, c.needUpdate))
            << c.reported << " with upgrade flag " << c.needUpdate;
}

TEST(PageDecisions, TheDriverStateChoosesTheView)
{
    struct Case {
        int driverState, autoBind, connection;
        bool asksConnection;
        int pageState;
        bool loadsRows, internetIp;
    };
    const Case cases[] = {
        {kDriverOff, kAutoBindUnknown, kConnectionNone, false, kPageIntroduction, false, false},
        {-1, kAutoBindUnknown, kConnectionNone, false, kPageIntroduction, false, false},
        {4, kAutoBindUnknown, kConnectionNone, false, kPageIntroduction, false, false},
        {5, kAutoBindFailed, kConnection3G, false, kPageIntroduction, false, false},
        {99, kAutoBindUnknown, kConnectionNone, false, kPageIntroduction, false, false},
        {kDriverOn, kAutoBindUnknown, kConnectionNone, false, kPageProtected, true, false},
        {kDriverOn, kAutoBindBound, kConnection3G, false, kPageProtected, true, false},
        {kDriverOn, kAutoBindSearching, kConnectionDialUp, false, kPageProtected, true, false},
        {kDriverOn, kAutoBindFailed, kConnectionNone, true, kPageProtected, true, false},
        {kDriverOn, kAutoBindFailed, kConnectionDialUp, true, kPageNetworkSafe, true, true},
        {kDriverOn, kAutoBindFailed, kConnection3G, true, kPageNetworkSafe, true, true},
        {kDriverRestartNeeded, kAutoBindFailed, kConnection3G, false, kPageRestartNeeded, false, false},
        {kDriverInstallFailed, kAutoBindUnknown, kConnectionNone, false, kPageInstallFailed, false, false},
        {kDriverUninstalledNoRestart, kAutoBindUnknown, kConnectionNone, false,
         kPageUninstalledNoRestart, false, false},
        {kDriverSystemUpgraded, kAutoBindUnknown, kConnectionNone, false, kPageSystemUpgraded, false,
         false},
    };
    for (const Case& c : cases) {
        const ViewOfDriverState view =
            DecideViewOfDriverState(c.driverState, c.autoBind, c.connection);
        const std::string what = "driver " + std::to_string(c.driverState) + ", binding " +
                                 std::to_string(c.autoBind) + ", connection " +
                                 std::to_string(c.connection);
        EXPECT_EQ(c.asksConnection, ViewNeedsConnectionKind(c.driverState, c.autoBind)) << what;
        EXPECT_EQ(c.pageState, view.pageState) << what;
        EXPECT_EQ(c.loadsRows, view.loadFeatureRows) << what;
        EXPECT_EQ(c.internetIp, view.routerShowsInternetIp) << what;
    }
}

TEST(PageDecisions, TimersStartAndStopWithTheirViews)
{
    struct Case {
        int from, to;
        bool startProgress, stopProgress, startAnimation, stopAnimation;
    };
    const Case cases[] = {
        {kPageUndecided, kPageIntroduction, false, false, false, false},
        {kPageIntroduction, kPageEnabling, true, false, false, false},
        {kPageEnabling, kPageProtected, false, true, true, false},
        {kPageEnabling, kPageNetworkSafe, false, true, true, false},
        {kPageEnabling, kPageInstallFailed, false, true, false, false},
        {kPageProtected, kPageNetworkSafe, false, false, false, false},
        {kPageNetworkSafe, kPageProtected, false, false, false, false},
        {kPageProtected, kPageIntroduction, false, false, false, true},
        {kPageNetworkSafe, kPageRestartNeeded, false, false, false, true},
        {kPageUndecided, kPageProtected, false, false, true, false},
        {kPageProtected, kPageProtected, false, false, false, false},
        {kPageEnabling, kPageEnabling, false, false, false, false},
        {kPageSystemUpgraded, kPageUninstalledNoRestart, false, false, false, false},
    };
    for (const Case& c : cases) {
        const TimerChanges t = DecideTimers(c.from, c.to);
        const std::string what = std::to_string(c.from) + " to " + std::to_string(c.to);
        EXPECT_EQ(c.startProgress, t.startProgress) << what;
        EXPECT_EQ(c.stopProgress, t.stopProgress) << what;
        EXPECT_EQ(c.startAnimation, t.startAnimation) << what;
        EXPECT_EQ(c.stopAnimation, t.stopAnimation) << what;
    }
}

TEST(PageDecisions, EachViewShowsItsOwnControlsAndNoFeatureRow)
{
    struct Case {
        int state;
        bool workerAlive;
        bool decided;
        PageControls shown;
        bool setsEnable, enableEnabled;
    };
    const PageControls restart = kCtlReboot;
    const PageControls panel = kCtlLog | kCtlWhiteList;
    const Case cases[] = {
        {kPageUndecided, false, false, 0, false, false},
        {kPageIntroduction, false, true, kCtlEnable, true, true},
        {kPageIntroduction, true, true, kCtlEnable, true, false},
        {kPageProtected, false, true, panel, false, false},
        {kPageRestartNeeded, false, true, restart, false, false},
        {kPageInstallFailed, false, true, kCtlRetryAfterReboot | kCtlCancelInstall, false, false},
        {kPageEnabling, false, true, kCtlCancelEnable, true, false},
        {kPageNetworkSafe, false, true, panel, false, false},
        {kPageUninstalledNoRestart, false, true, restart, false, false},
        {kPageSystemUpgraded, true, true, restart, false, false},
        {8, false, false, 0, false, false},
    };
    for (const Case& c : cases) {
        const ViewControls view = DecideViewControls(c.state, c.workerAlive);
        const std::string what = "view " + std::to_string(c.state) +
                                 (c.workerAlive ? " with a worker alive" : "");
        EXPECT_EQ(c.decided, view.decided) << what;
        EXPECT_EQ(c.shown, view.shown) << what;
        EXPECT_EQ(0u, view.shown & (kFeatureRowControls | kCtlAllOn | kCtlBindManual)) << what;
        EXPECT_EQ(c.setsEnable, view.setsEnableButton) << what;
        if (c.setsEnable) {
            EXPECT_EQ(c.enableEnabled, view.enableButtonEnabled) << what;
        }
    }
}

TEST(PageDecisions, TheFeatureRowsShowTheControlsOfTheirPlatformAndSettings)
{
    const PageControls always = kCtlBindMode | kCtlSwAutoBind | kCtlSwDefence | kCtlSwIpConflict;
    const PlatformRows win32 = DecidePlatformRows({false, true, 6, 1});
    const PlatformRows win64Vista = DecidePlatformRows({true, true, 6, 0});
    const PlatformRows win64Ten = DecidePlatformRows({true, true, 10, 0});
    struct Case {
        const char* what;
        const PlatformRows& rows;
        bool manualBind;
        int bound;
        bool defenceOn;
        PageControls shown;
    };
    const Case cases[] = {
        {"32-bit, automatic, nothing bound", win32, false, 0, false,
         always | kCtlSwOutgoing | kCtlSwStealth},
        {"32-bit, automatic, one bound, defence on", win32, false, 1, true,
         always | kCtlSwOutgoing | kCtlSwStealth | kCtlBindDetail | kCtlDefenceMode},
        {"32-bit, manual", win32, true, 0, false,
         always | kCtlSwOutgoing | kCtlSwStealth | kCtlBindDetail},
        {"64-bit Vista, automatic", win64Vista, false, 0, false, always},
        {"64-bit Vista, manual, defence on", win64Vista, true, 0, true,
         always | kCtlBindDetail | kCtlDefenceMode},
        {"64-bit 10, automatic, two bound", win64Ten, false, 2, false,
         always | kCtlSwStealth | kCtlBindDetail},
        {"64-bit 10, a bad negative count", win64Ten, false, -1, false, always | kCtlSwStealth},
    };
    for (const Case& c : cases) {
        FeatureRowFacts facts;
        facts.manualBind = c.manualBind;
        facts.boundGateways = c.bound;
        facts.defenceOn = c.defenceOn;
        facts.outgoingOffered = c.rows.outgoingOffered;
        facts.stealthOffered = c.rows.stealthOffered;
        EXPECT_EQ(c.shown, FeatureRowControlsShown(facts)) << c.what;
        EXPECT_EQ(0u, FeatureRowControlsShown(facts) & ~kFeatureRowControls) << c.what;
    }
}

TEST(PageDecisions, AtMostOneButtonTakesThePlaceOfTheRows)
{
    struct Case {
        bool manual;
        int autoBind;
        bool rowsLoaded;
        bool allOn;
        PageControls shown;
    };
    const Case cases[] = {
        {false, kAutoBindFailed, false, true, kCtlBindManual},
        {false, kAutoBindFailed, true, false, kCtlBindManual},
        {true, kAutoBindFailed, true, false, kCtlAllOn},
        {true, kAutoBindFailed, true, true, 0},
        {false, kAutoBindBound, true, false, kCtlAllOn},
        {false, kAutoBindSearching, false, false, 0},
        {false, kAutoBindUnknown, true, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shown, DecideBindButtons(c.manual, c.autoBind, c.rowsLoaded, c.allOn))
            << "manual " << c.manual << ", binding " << c.autoBind << ", loaded " << c.rowsLoaded
            << ", all on " << c.allOn;

    // The outgoing row counts as on where it is not offered.
    EXPECT_TRUE(AllFeaturesOn(true, true, DecidePlatformRows({true, true, 10, 0}).outgoingSatisfied));
    EXPECT_FALSE(AllFeaturesOn(true, true, DecidePlatformRows({false, true, 10, 0}).outgoingSatisfied));
    EXPECT_FALSE(AllFeaturesOn(false, true, true));
    EXPECT_FALSE(AllFeaturesOn(true, false, true));
}

TEST(PageDecisions, TheStatusLineTellsWhatIsMissingOnceTheRowsAreLoaded)
{
    struct Case {
        bool loaded, manual;
        int autoBind;
        bool allOn;
        StatusLine status;
    };
    const Case cases[] = {
        {false, false, kAutoBindFailed, false, StatusLine::kNone},
        {false, true, kAutoBindBound, true, StatusLine::kNone},
        {true, false, kAutoBindFailed, true, StatusLine::kAutoBindFailed},
        {true, false, kAutoBindFailed, false, StatusLine::kAutoBindFailed},
        {true, true, kAutoBindFailed, true, StatusLine::kAllProtected},
        {true, false, kAutoBindBound, true, StatusLine::kAllProtected},
        {true, false, kAutoBindBound, false, StatusLine::kSomeFeaturesOff},
        {true, true, kAutoBindSearching, false, StatusLine::kSomeFeaturesOff},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.status, DecideStatusLine(c.loaded, c.manual, c.autoBind, c.allOn))
            << "loaded " << c.loaded << ", manual " << c.manual << ", binding " << c.autoBind
            << ", all on " << c.allOn;
}

// Gives a settings record `guarded` rows of manually guarded gateways and
// `bound` rows of automatically bound ones, at 10.0.0.N.
void FillBinding(ProtectionSettings& s, bool manual, int guarded, int bound)
{
    s.AutoARP = manual ? 0 : 1;
    s.CntIPMAC = guarded;
    if (guarded > 0) {
        s.IPMACData.reset(new GuardedAddressRecord[guarded]());
        for (int i = 0; i < guarded; ++i) s.IPMACData[i].ip = 0x0000000A | ((i + 1) << 24);
    }
    s.CntIPBind = bound;
    if (bound > 0) {
        s.IPBindData.reset(new BindStatusRecord[bound]());
        for (int i = 0; i < bound; ++i) s.IPBindData[i].gatewayIp = 0x0000000A | ((i + 11) << 24);
    }
}

TEST(PageDecisions, TheRouterLineFollowsTheBindingModeAndItsTable)
{
    struct Case {
        const char* what;
        bool manual;
        int guarded, bound;
        int autoBind, connection;
        std::wstring text;
    };
    const Case cases[] = {
        {"manual, one guarded", true, 1, 2, kAutoBindUnknown, kConnectionNone,
         L"保护中的上网路由器：10.0.0.1"},
        {"manual, three guarded", true, 3, 1, kAutoBindBound, kConnectionNone, L"正在保护 3 个上网路由器"},
        {"manual, none, on 3G", true, 0, 1, kAutoBindSearching, kConnection3G, L"上网IP：192.0.2.7"},
        {"manual, none, searching does not count", true, 0, 0, kAutoBindSearching, kConnectionNone,
         kTextNoProtectedRouter},
        {"manual, a bad negative count", true, -1, 0, kAutoBindUnknown, kConnectionNone,
         kTextNoProtectedRouter},
        {"automatic, one bound", false, 3, 1, kAutoBindSearching, kConnection3G,
         L"保护中的上网路由器：10.0.0.11"},
        {"automatic, two bound", false, 0, 2, kAutoBindFailed, kConnectionNone, L"正在保护 2 个上网路由器"},
        {"automatic, searching", false, 2, 0, kAutoBindSearching, kConnectionDialUp, kTextFindingRouter},
        {"automatic, failed on dial-up", false, 0, 0, kAutoBindFailed, kConnectionDialUp,
         L"上网IP：192.0.2.7"},
        {"automatic, nothing", false, 1, 0, kAutoBindUnknown, kConnectionNone, kTextNoProtectedRouter},
    };
    for (const Case& c : cases) {
        ProtectionSettings s{std::wstring()};  // no file: the defaults
        FillBinding(s, c.manual, c.guarded, c.bound);
        const RouterLineDecision line = DecideRouterLine(s, c.autoBind, c.connection);
        EXPECT_EQ(c.text, RouterLineText(line, L"192.0.2.7")) << c.what;
    }
}

TEST(PageDecisions, TheLinksSayTheBindingModeAndTheDefence)
{
    EXPECT_STREQ(L"详情/设置", BindDetailText(true));
    EXPECT_STREQ(L"详情", BindDetailText(false));
    EXPECT_STREQ(L"切换到自动绑定", BindModeText(true));
    EXPECT_STREQ(L"切换到手动绑定", BindModeText(false));
    EXPECT_EQ(L"防御方式：始终启用 | 防御速度 35 个/秒", DefenceModeText(kDefenseAlwaysOn, 35));
    EXPECT_EQ(L"防御方式：强力防御", DefenceModeText(kDefenseStrong, 35));
    EXPECT_EQ(L"防御方式：自动防御", DefenceModeText(kDefenseAutomatic, 35));
    EXPECT_EQ(L"防御方式：自动防御", DefenceModeText(9, 35));
}

}  // namespace
