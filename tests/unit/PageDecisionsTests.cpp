// The main page's decisions without its windows: the rows of each platform
// (both word sizes of Windows and their versions, in one run), the view of
// each driver state, the timers of each change of view, the controls of
// each view, the two buttons of the rows' place, the line under the network
// picture, the texts of the links, the commands of each switch press on
// both layouts, what follows a binding change, the enable's steps and the
// event kind of each counter notice.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "page/NetworkAnimation.h"
#include "page/PageDecisions.h"
#include "page/PageTexts.h"
#include "settings/NetworkQueries.h"

namespace {

// One row of the platform table. The facts are filled by position: 64-bit or not, whether the
// version query succeeded, then the major and minor version. The other fields are the answers
// expected for them.
struct PlatformCase {
    const char* what;
    PlatformFacts facts;
    bool outgoingOffered;
    bool stealthOffered;
    int rowHeight;
    bool windows7;
    bool outgoingSatisfied;
};

// The rows follow from word size and version together. In the table a layout with both optional
// rows has a height of 50, one with stealth alone 65 and one with neither 85, so a change in what
// is offered has to change the height with it.
TEST(PageDecisions, EveryPlatformGetsItsRowsAndTheirHeight)
{
    // The two rows with a failed query carry version numbers that would matter if they were read.
    // The 32-bit one holds 6.1 and still must not count as Windows 7, and the 64-bit one holds
    // 10.0 and still gets no stealth row. This pins that the numbers are ignored once the query
    // has failed.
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
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports every
    // wrong platform, and the label tells which row failed.
    for (const PlatformCase& c : cases) {
        const PlatformRows rows = DecidePlatformRows(c.facts);
        EXPECT_EQ(c.outgoingOffered, rows.outgoingOffered) << c.what;
        EXPECT_EQ(c.stealthOffered, rows.stealthOffered) << c.what;
        EXPECT_EQ(c.rowHeight, rows.rowHeight) << c.what;
        EXPECT_EQ(c.windows7, rows.windows7) << c.what;
        EXPECT_EQ(c.outgoingSatisfied, rows.outgoingSatisfied) << c.what;
    }
}

// The state shown is worked out from two inputs. A needed upgrade presents the driver as off, even
// one that is on or failed to install, and a pending restart presents it as needing a restart. The
// state of an uninstalled driver wins over both flags.
TEST(PageDecisions, TheUpgradeFlagOverridesTheReportedDriverState)
{
    struct Case {
        int reported, needUpdate, shown;
    };
    // States and flags without a meaning of their own are covered too: the state -1 passes through
    // unchanged without an upgrade, and the flag 9 leaves the reported state as it was.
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

// The binding status and the connection kind matter only for a driver that is on. With the driver
// on, a failed binding together with a dial-up or 3G connection leads to the network-safe view,
// and the other combinations listed stay on the protected one.
TEST(PageDecisions, TheDriverStateChoosesTheView)
{
    struct Case {
        int driverState, autoBind, connection;
        bool asksConnection;
        int pageState;
        bool loadsRows, internetIp;
    };
    // The states -1, 4, 5 and 99 all fall back to the introduction. The row for state 5 also
    // carries a failed binding and a 3G connection, to show that these do not count while the
    // driver is not on.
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
        // Joins the three inputs into the failure message, since the rows have no label and
        // several share the same driver state.
        const std::string what = "driver " + std::to_string(c.driverState) + ", binding " +
                                 std::to_string(c.autoBind) + ", connection " +
                                 std::to_string(c.connection);
        // This predicate tells a caller beforehand whether the connection kind can affect the
        // view. It must agree with the decision: it is true just for a driver that is on with a
        // failed binding, which are the rows where the connection changes the expected page.
        EXPECT_EQ(c.asksConnection, ViewNeedsConnectionKind(c.driverState, c.autoBind)) << what;
        EXPECT_EQ(c.pageState, view.pageState) << what;
        EXPECT_EQ(c.loadsRows, view.loadFeatureRows) << what;
        EXPECT_EQ(c.internetIp, view.routerShowsInternetIp) << what;
    }
}

// The progress timer belongs to the enabling view, and the animation timer to the protected and
// network-safe views together. A timer changes when the page enters or leaves its group, so
// switching between the two animated views must neither stop nor restart the animation.
TEST(PageDecisions, TimersStartAndStopWithTheirViews)
{
    struct Case {
        int from, to;
        bool startProgress, stopProgress, startAnimation, stopAnimation;
    };
    // From enabling to protected both timers change at once: progress stops and the animation
    // starts. From enabling to a failed install progress stops and nothing starts. A view that
    // follows itself changes no timer, so a repeated decision is harmless to a running one.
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

// The set of controls is a bit mask, so one comparison covers both what must be visible and what
// must be hidden. The worker flag has no say in the mask; it decides whether the enable button can
// be pressed on the introduction.
TEST(PageDecisions, EachViewShowsItsOwnControlsAndNoFeatureRow)
{
    struct Case {
        int state;
        bool workerAlive;
        // False for a state that has no view of its own, here the undecided one and the number 8.
        // The expected mask is then empty.
        bool decided;
        PageControls shown;
        bool setsEnable, enableEnabled;
    };
    // Three views share this mask, and two share the next one, so the names keep those
    // expectations from drifting apart.
    const PageControls restart = kCtlReboot;
    const PageControls panel = kCtlLog | kCtlWhiteList;
    // The introduction appears twice because a worker still alive has to leave the enable button
    // visible but disabled. While enabling, the button is set to disabled even with no worker
    // alive.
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
        // Feature rows and the two buttons that take their place depend on the settings and are
        // decided by other functions. If a view put one of them into its own mask, it could show
        // before the settings are known.
        EXPECT_EQ(0u, view.shown & (kFeatureRowControls | kCtlAllOn | kCtlBindManual)) << what;
        EXPECT_EQ(c.setsEnable, view.setsEnableButton) << what;
        // The enabled state has a meaning only when the decision says it sets the button, so it is
        // left unchecked for the other views.
        if (c.setsEnable) {
            EXPECT_EQ(c.enableEnabled, view.enableButtonEnabled) << what;
        }
    }
}

// The platform decides which optional rows exist, and the settings decide which links appear next
// to the rows. Both feed one mask, checked here on three layouts.
TEST(PageDecisions, TheFeatureRowsShowTheControlsOfTheirPlatformAndSettings)
{
    // The controls every row of the table expects, whatever the platform and the settings; the
    // cases add their optional bits to this mask.
    const PageControls always = kCtlBindMode | kCtlSwAutoBind | kCtlSwDefence | kCtlSwIpConflict;
    // These three objects must stay alive as long as the table, because its rows keep references
    // to them and not copies.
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
    // The detail link shows with manual binding or with at least one bound gateway, and the mode
    // link shows with the defence on. A count of -1 is treated like zero: it brings no detail
    // link, although it is not equal to zero.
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
        // Built anew in each pass, so no setting of one case reaches the next. The two offered
        // flags come from the platform decision and are not typed in by hand, which ties this test
        // to the real layouts.
        FeatureRowFacts facts;
        facts.manualBind = c.manualBind;
        facts.boundGateways = c.bound;
        facts.defenceOn = c.defenceOn;
        facts.outgoingOffered = c.rows.outgoingOffered;
        facts.stealthOffered = c.rows.stealthOffered;
        EXPECT_EQ(c.shown, FeatureRowControlsShown(facts)) << c.what;
        // Clearing the known row bits must leave nothing. A control added to the rows but not to
        // kFeatureRowControls fails here, and it would otherwise also slip past the check that no
        // view shows row controls by itself.
        EXPECT_EQ(0u, FeatureRowControlsShown(facts) & ~kFeatureRowControls) << c.what;
    }
}

// The checks have an order. A failed automatic binding offers the manual one first, loaded rows or
// not. Otherwise the one-click button shows if the rows are loaded and something is still off, and
// in the remaining cases there is no button.
TEST(PageDecisions, AtMostOneButtonTakesThePlaceOfTheRows)
{
    struct Case {
        bool manual;
        int autoBind;
        bool rowsLoaded;
        bool allOn;
        PageControls shown;
    };
    // The second row meets both conditions, a failed automatic binding and loaded rows with a
    // feature off, and expects the manual button alone. The third has the same failed status under
    // manual binding, where it no longer counts and the one-click button shows.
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
    // On 32-bit Windows the row is offered and starts as not satisfied, so the two other features
    // being on are not enough.
    EXPECT_FALSE(AllFeaturesOn(true, true, DecidePlatformRows({false, true, 10, 0}).outgoingSatisfied));
    // Each of the other two features can spoil the result alone, with everything else on.
    EXPECT_FALSE(AllFeaturesOn(false, true, true));
    EXPECT_FALSE(AllFeaturesOn(true, false, true));
}

// No line is given until the rows are loaded. After that a failed automatic binding is reported
// before the features are looked at, and just then the answer depends on whether all of them are
// on.
TEST(PageDecisions, TheStatusLineTellsWhatIsMissingOnceTheRowsAreLoaded)
{
    struct Case {
        bool loaded, manual;
        int autoBind;
        bool allOn;
        StatusLine status;
    };
    // The third row has all features on and still reports the failed binding. The fifth differs
    // from it in manual mode alone and reports full protection, since a leftover failed status has
    // no weight there.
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
    // The flag stores the opposite of the parameter: 1 means automatic binding and 0 manual.
    s.AutoARP = manual ? 0 : 1;
    // The count is stored as given, even a negative one, while an array is made only above zero.
    // That lets a case present a bad count with no table behind it, which the code under test must
    // not index.
    s.CntIPMAC = guarded;
    if (guarded > 0) {
        // The empty parentheses zero every field of the new records, so the fields not set below
        // have known values. The settings record takes over the array.
        s.IPMACData.reset(new GuardedAddressRecord[guarded]());
        // The first octet sits in the lowest byte and the last in the highest. For i = 0 the value
        // is 0x0100000A, read from the low byte up as 10, 0, 0, 1. The shift is done in int, so
        // the last octet has to stay below 128.
        for (int i = 0; i < guarded; ++i) s.IPMACData[i].ip = 0x0000000A | ((i + 1) << 24);
    }
    s.CntIPBind = bound;
    if (bound > 0) {
        s.IPBindData.reset(new BindStatusRecord[bound]());
        // These last octets start at 11 and the guarded ones at 1, so the address in the text
        // shows which of the two tables it was taken from.
        for (int i = 0; i < bound; ++i) s.IPBindData[i].gatewayIp = 0x0000000A | ((i + 11) << 24);
    }
}

// Manual mode reads the guarded table and automatic mode the bound one. One entry gives its
// address, more give their number. With an empty table the line falls back to the search, the
// internet address or the text that no router is protected.
TEST(PageDecisions, TheRouterLineFollowsTheBindingModeAndItsTable)
{
    struct Case {
        const char* what;
        bool manual;
        int guarded, bound;
        int autoBind, connection;
        std::wstring text;
    };
    // The table of the other mode is often filled as well, to show it is ignored. The search
    // counts in automatic mode alone, where it comes before the connection kind: searching on
    // dial-up gives the search text, while manual mode, also marked as searching, gives the
    // internet address on 3G.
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
        // The braces matter: with round brackets this line would declare a function and not an
        // object. A new record for each case also keeps counts and tables from carrying over.
        ProtectionSettings s{std::wstring()};  // no file: the defaults
        FillBinding(s, c.manual, c.guarded, c.bound);
        const RouterLineDecision line = DecideRouterLine(s, c.autoBind, c.connection);
        // The decision and its wording are checked in one go. The internet address is passed in
        // for every case, yet it may appear just where the decision asks for it.
        EXPECT_EQ(c.text, RouterLineText(line, L"192.0.2.7")) << c.what;
    }
}

// The two binding texts take the manual flag, and the mode link names the mode a press would lead
// to, not the present one.
TEST(PageDecisions, TheLinksSayTheBindingModeAndTheDefence)
{
    // The string comparison is needed for plain character pointers, where EXPECT_EQ would compare
    // the pointers and not the characters.
    EXPECT_STREQ(L"详情/设置", BindDetailText(true));
    EXPECT_STREQ(L"详情", BindDetailText(false));
    EXPECT_STREQ(L"切换到自动绑定", BindModeText(true));
    EXPECT_STREQ(L"切换到手动绑定", BindModeText(false));
    // The speed is part of the text for the always-on mode alone. The same 35 passed with the
    // other modes must leave no trace, and the unknown mode 9 reads as automatic.
    EXPECT_EQ(L"防御方式：始终启用 | 防御速度 35 个/秒", DefenceModeText(kDefenseAlwaysOn, 35));
    EXPECT_EQ(L"防御方式：强力防御", DefenceModeText(kDefenseStrong, 35));
    EXPECT_EQ(L"防御方式：自动防御", DefenceModeText(kDefenseAutomatic, 35));
    EXPECT_EQ(L"防御方式：自动防御", DefenceModeText(9, 35));
}

// The facts of a press on one platform layout, the features as given.
FeaturePressFacts PressFacts(bool outgoingOffered, bool manual, bool defence, bool ipConflict,
                             bool outgoing, bool stealth)
{
    FeaturePressFacts facts;
    facts.features.manualBind = manual;
    facts.features.defenceOn = defence;
    facts.features.ipConflictOn = ipConflict;
    facts.features.outgoingOn = outgoing;
    facts.features.stealthOn = stealth;
    facts.outgoingOffered = outgoingOffered;
    // A press counts as the user's own unless a test changes this afterwards. The last defence
    // mode and speed are not set here either, so a test that turns the defence on has to fill them
    // in itself.
    facts.byUser = true;
    return facts;
}

// Turns a command list into text such as {3, 1}{4, 35}, so that a failure shows both lists in
// readable form. The order of the commands is part of the text and so part of the comparison; an
// empty list gives an empty text.
std::string Describe(const HostCommandList& commands)
{
    std::string text;
    for (const HostCommandToSend& c : commands)
        text += "{" + std::to_string(c.code) + ", " + std::to_string(c.value) + "}";
    return text;
}

// Both layouts: 32-bit Windows offers the outgoing row, 64-bit Windows not.
const bool kLayouts[] = {DecidePlatformRows({false, true, 6, 1}).outgoingOffered,
                         DecidePlatformRows({true, true, 6, 1}).outgoingOffered};

// The facts hold the state before the press, and the press flips it. The case's flags are
// therefore the old settings, while `on` and the commands describe the new state.
TEST(PageDecisions, EachSwitchPressSendsTheCommandOfItsNewState)
{
    struct Case {
        const char* what;
        FeatureRow pressed;
        bool manual, defence, ipConflict, outgoing, stealth;
        bool on;
        HostCommandList commands;
    };
    // For the binding row `on` means manual, but the command's value is 1 for automatic, so the
    // two run opposite to each other: turning manual on sends 0. The other switches listed send 1
    // for on and 0 for off, except the defence, which sends a mode.
    const Case cases[] = {
        {"binding, automatic to manual", FeatureRow::kBinding, false, true, true, true, false,
         true, {{kCmdBindMode, 0}}},
        {"binding, manual to automatic", FeatureRow::kBinding, true, true, true, true, false,
         false, {{kCmdBindMode, 1}}},
        {"defence off", FeatureRow::kDefence, false, true, true, true, false, false,
         {{kCmdDefenceType, kDefenseOff}}},
        {"ip conflict on", FeatureRow::kIpConflict, false, true, false, true, false, true,
         {{kCmdIpConflictIntercept, 1}}},
        {"ip conflict off", FeatureRow::kIpConflict, false, true, true, true, false, false,
         {{kCmdIpConflictIntercept, 0}}},
        {"outgoing on", FeatureRow::kOutgoing, false, true, true, false, false, true,
         {{kCmdOutgoingIntercept, 1}}},
        {"outgoing off", FeatureRow::kOutgoing, false, true, true, true, false, false,
         {{kCmdOutgoingIntercept, 0}}},
        {"stealth on", FeatureRow::kStealth, false, true, true, true, false, true,
         {{kCmdStealth, 1}}},
        {"stealth off", FeatureRow::kStealth, true, true, true, true, true, false,
         {{kCmdStealth, 0}}},
    };
    // Every press runs on both layouts with the same expected commands. A press of the outgoing
    // row gives its command even where the row is not offered, so whoever calls this decides
    // whether such a press can happen.
    for (bool outgoingOffered : kLayouts) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) +
                                     (outgoingOffered ? ", 32-bit layout" : ", 64-bit layout");
            const FeaturePress press = DecideFeaturePress(
                c.pressed, PressFacts(outgoingOffered, c.manual, c.defence, c.ipConflict,
                                      c.outgoing, c.stealth));
            EXPECT_EQ(c.on, press.on) << what;
            EXPECT_EQ(Describe(c.commands), Describe(press.commands)) << what;
            // Each press must ask for the settings again, whichever row and layout it came from.
            EXPECT_TRUE(press.requestsSettings) << what;
            // Only the outgoing row on the layout that offers it counts for "all on".
            EXPECT_EQ(c.pressed == FeatureRow::kOutgoing && outgoingOffered,
                      press.setsOutgoingSatisfied)
                << what;
        }
    }
}

// Turning the defence on restores the mode kept in the facts and not a fixed default, so the press
// needs the last type and speed as input.
TEST(PageDecisions, TheDefenceComesBackWithItsLastModeAndSpeed)
{
    struct Case {
        int type, speed;
        HostCommandList commands;
    };
    // The speed is sent for the always-on mode alone, as a second command after the mode. The 5
    // given with the other two modes must not turn up in their lists.
    const Case cases[] = {
        {kDefenseAutomatic, 5, {{kCmdDefenceType, kDefenseAutomatic}}},
        {kDefenseStrong, 5, {{kCmdDefenceType, kDefenseStrong}}},
        {kDefenseAlwaysOn, 35, {{kCmdDefenceType, kDefenseAlwaysOn}, {kCmdDefenceSpeed, 35}}},
    };
    for (const Case& c : cases) {
        // The third argument marks the defence as off, so the press below switches it on. With the
        // defence on it would send the off command, and the type and speed would not be tested.
        FeaturePressFacts facts = PressFacts(true, false, false, true, true, false);
        facts.defenceType = c.type;
        facts.defenceSpeed = c.speed;
        const FeaturePress press = DecideFeaturePress(FeatureRow::kDefence, facts);
        EXPECT_TRUE(press.on) << c.type;
        EXPECT_EQ(Describe(c.commands), Describe(press.commands)) << c.type;
    }
}

// There are two different holds on a press: one needs a guarded address before manual binding can
// start, the other asks a question. No case here has both.
TEST(PageDecisions, OnlyManualBindingAndStealthOnAskFirst)
{
    struct Case {
        const char* what;
        FeatureRow pressed;
        bool manual, stealth, byUser;
        bool needsGuarded, asks;
        PageQuestion question;  // of a press that asks or needs a guarded address
    };
    // A switch to manual made by the page itself goes through without a guarded address, while the
    // same switch by the user needs one. Turning stealth on asks in either binding mode, but
    // manual mode brings the question about the gateway; turning it off asks nothing.
    const Case cases[] = {
        {"binding to manual by the user", FeatureRow::kBinding, false, false, true, true, false,
         PageQuestion::kBindManually},
        {"binding to manual by the page", FeatureRow::kBinding, false, false, false, false, false,
         PageQuestion::kBindManually},
        {"binding to automatic", FeatureRow::kBinding, true, false, true, false, false,
         PageQuestion::kBindManually},
        {"stealth on, automatic binding", FeatureRow::kStealth, false, false, true, false, true,
         PageQuestion::kStealth},
        {"stealth on, manual binding", FeatureRow::kStealth, true, false, true, false, true,
         PageQuestion::kCheckManualGateway},
        {"stealth off", FeatureRow::kStealth, true, true, true, false, false,
         PageQuestion::kStealth},
        {"defence", FeatureRow::kDefence, true, false, true, false, false, PageQuestion::kStealth},
        {"ip conflict", FeatureRow::kIpConflict, true, false, true, false, false,
         PageQuestion::kStealth},
        {"outgoing", FeatureRow::kOutgoing, true, false, true, false, false,
         PageQuestion::kStealth},
    };
    for (const Case& c : cases) {
        FeaturePressFacts facts = PressFacts(true, c.manual, true, true, true, c.stealth);
        facts.byUser = c.byUser;
        const FeaturePress press = DecideFeaturePress(c.pressed, facts);
        EXPECT_EQ(c.needsGuarded, press.needsGuardedAddress) << c.what;
        EXPECT_EQ(c.asks, press.asks) << c.what;
        // The question has a meaning only with one of the two flags set. The remaining rows hold
        // just any value there, which must not be compared.
        if (c.needsGuarded || c.asks) {
            EXPECT_EQ(c.question, press.question) << c.what;
        }
    }
}

// The one-click button gives a list of rows to press, in a fixed order. Stealth is left out of it
// even when off, and the outgoing row is listed only where the layout offers it.
TEST(PageDecisions, TheOneClickButtonPressesEachMissingFeatureOfItsLayout)
{
    using R = FeatureRow;
    struct Case {
        bool outgoingOffered, defence, ipConflict, outgoing, stealth;
        std::vector<FeatureRow> presses;
    };
    // The first two rows differ in the layout alone: with everything off the list has three
    // presses with the outgoing row offered and two without. In the fifth row outgoing is off but
    // not offered, so nothing is left to press.
    const Case cases[] = {
        {true, false, false, false, false, {R::kDefence, R::kIpConflict, R::kOutgoing}},
        {false, false, false, false, false, {R::kDefence, R::kIpConflict}},
        {true, true, false, true, false, {R::kIpConflict}},
        {true, true, true, false, true, {R::kOutgoing}},
        {false, true, true, false, false, {}},
        {true, true, true, true, false, {}},
    };
    for (const Case& c : cases) {
        // Manual binding is set for all cases, so this test says nothing about how automatic
        // binding would affect the list.
        const FeaturePressFacts facts =
            PressFacts(c.outgoingOffered, true, c.defence, c.ipConflict, c.outgoing, c.stealth);
        EXPECT_EQ(c.presses, DecideTurnAllOn(facts))
            << "offered " << c.outgoingOffered << ", defence " << c.defence << ", ip conflict "
            << c.ipConflict << ", outgoing " << c.outgoing;
    }
}

// Manual binding without a guarded address has nothing to protect, so emptying the list switches
// back. A negative count is treated as empty, and any remaining entry keeps manual mode.
TEST(PageDecisions, AnEmptiedGuardedListGoesBackToAutomaticBinding)
{
    struct Case {
        int guarded;
        bool back;
    };
    const Case cases[] = {{0, true}, {-1, true}, {1, false}, {3, false}};
    for (const Case& c : cases) {
        const GuardedListEdit edit = DecideAfterGuardedListEdit(c.guarded);
        EXPECT_EQ(c.back, edit.backToAutomatic) << c.guarded;
        // Going back must send the same command as pressing the binding switch to automatic, value
        // 1 and nothing more. With entries left the list of commands has to be empty.
        EXPECT_EQ(Describe(c.back ? HostCommandList{{kCmdBindMode, 1}} : HostCommandList{}),
                  Describe(edit.commands))
            << c.guarded;
    }
}

// A bound gateway leads to the protected view whatever the connection is. Without one the binding
// counts as failed, and the connection kind then decides between the network-safe view and leaving
// the present view alone.
TEST(PageDecisions, ABindingChangeChoosesTheViewFromTheBoundGateways)
{
    struct Case {
        int bound, connection;
        bool asksConnection;
        int status;
        bool changesView;
        int pageState;
        bool loadsRows, internetIp;
    };
    // With no gateway and no connection kind the status still becomes failed although the view
    // stays, so the caller must take over the status even when changesView is false. The count -1
    // behaves like 0.
    const Case cases[] = {
        {1, kConnectionNone, false, kAutoBindBound, true, kPageProtected, false, false},
        {3, kConnection3G, false, kAutoBindBound, true, kPageProtected, false, false},
        {0, kConnectionNone, true, kAutoBindFailed, false, 0, false, false},
        {0, kConnectionDialUp, true, kAutoBindFailed, true, kPageNetworkSafe, true, true},
        {0, kConnection3G, true, kAutoBindFailed, true, kPageNetworkSafe, true, true},
        {-1, kConnection3G, true, kAutoBindFailed, true, kPageNetworkSafe, true, true},
    };
    for (const Case& c : cases) {
        const std::string what =
            "bound " + std::to_string(c.bound) + ", connection " + std::to_string(c.connection);
        // The caller can use this to learn whether the connection kind is needed at all; here it
        // is needed exactly when no gateway is bound.
        EXPECT_EQ(c.asksConnection, BindingChangeNeedsConnectionKind(c.bound)) << what;
        const BindingChange change = DecideAfterBindingChange(c.bound, c.connection);
        EXPECT_EQ(c.status, change.autoBindStatus) << what;
        EXPECT_EQ(c.changesView, change.changesView) << what;
        // Without a change of view the page state carries no answer, and the 0 in that row is a
        // filler.
        if (c.changesView) {
            EXPECT_EQ(c.pageState, change.pageState) << what;
        }
        EXPECT_EQ(c.loadsRows, change.loadFeatureRows) << what;
        EXPECT_EQ(c.internetIp, change.routerShowsInternetIp) << what;
    }
}

// The upgrade flag is looked at first. A known upgrade state settles the step by itself, and in
// the other cases the state of the installed driver chooses between the worker, a plain switch-on
// and the restart steps.
TEST(PageDecisions, TheEnableButtonStartsFromTheUpgradeFlagAndTheInstalledDriver)
{
    using S = EnableStartStep;
    struct Case {
        int needUpdate, installState;
        bool asksInstalled;
        EnableStartStep step;
        bool offlineQuestionOn64BitWindows7;
    };
    // With no upgrade, states 0 and 3 run the worker, 1 switches on, 2 needs a restart and 6 asks
    // for one. A needed upgrade runs the worker even with state 1, which would otherwise just be
    // switched on.
    const Case cases[] = {
        {kNoUpgrade, 0, true, S::kRunWorker, true},
        {kNoUpgrade, 3, true, S::kRunWorker, true},
        {kNoUpgrade, 1, true, S::kSwitchOn, false},
        {kNoUpgrade, 2, true, S::kRestartNeeded, false},
        {kNoUpgrade, 6, true, S::kAskRestartAfterUninstall, false},
        // An upgrade runs the worker whatever is installed, and cuts no network.
        {kUpgradeNeeded, 1, false, S::kRunWorker, false},
        {kUpgradeRestartPending, 0, false, S::kRestartPending, false},
        // An unknown flag is no upgrade for the library's answer, but asks nothing.
        {9, 0, true, S::kRunWorker, false},
        {9, 1, true, S::kSwitchOn, false},
    };
    for (const Case& c : cases) {
        const std::string what =
            "upgrade " + std::to_string(c.needUpdate) + ", installed " + std::to_string(c.installState);
        // Must be false for both known upgrade flags, whose step does not use the installed state,
        // and true for the rest, including the unknown flag 9.
        EXPECT_EQ(c.asksInstalled, EnableNeedsInstallState(c.needUpdate)) << what;
        // All four pairs of Windows 7 and word size are tried. The step has to be the same in each
        // of them; the platform may change nothing but the question about being briefly offline.
        for (bool windows7 : {false, true}) {
            for (bool is64Bit : {false, true}) {
                const EnableStart start =
                    DecideEnableStart(c.needUpdate, c.installState, windows7, is64Bit);
                EXPECT_EQ(c.step, start.step) << what;
                // The question needs three things together: a case that allows it, Windows 7 and
                // 64-bit. For instance, a worker run with no upgrade asks on 64-bit Windows 7 but
                // not on 32-bit Windows 7.
                EXPECT_EQ(c.offlineQuestionOn64BitWindows7 && windows7 && is64Bit,
                          start.asksBrieflyOffline)
                    << what << ", Windows 7 " << windows7 << ", 64-bit " << is64Bit;
            }
        }
    }
}

// Follows one result through the chain: the report built from the worker's result feeds the choice
// of view and then the end of enabling. The later steps see the reported flag and state and not
// the raw result.
TEST(PageDecisions, TheWorkersResultLeadsToTheViewTheQuestionAndTheHostsRegistration)
{
    struct Case {
        int needUpdate, result;
        int reportedNeedUpdate, reportedState;
        bool settles;
        bool registers;
        int view;
        bool asksRestart;  // a worker that ran and was not cancelled
    };
    // With an upgrade the reported state is a needed restart even if the install failed, but
    // `settles` still follows the raw result: true for a driver that came on and false for a
    // failed install, though both report the same state.
    const Case cases[] = {
        {kNoUpgrade, kDriverOn, kNoUpgrade, kDriverOn, true, true, kPageProtected, false},
        {kNoUpgrade, kDriverRestartNeeded, kNoUpgrade, kDriverRestartNeeded, true, false,
         kPageRestartNeeded, true},
        {kNoUpgrade, kDriverInstallFailed, kNoUpgrade, kDriverInstallFailed, false, false,
         kPageInstallFailed, false},
        {kNoUpgrade, kDriverOff, kNoUpgrade, kDriverOff, false, false, kPageIntroduction, false},
        {kNoUpgrade, 5, kNoUpgrade, 5, false, false, kPageIntroduction, false},
        // An upgrade always ends waiting for the restart, and asks nothing.
        {kUpgradeNeeded, kDriverOn, kUpgradeRestartPending, kDriverRestartNeeded, true, false,
         kPageRestartNeeded, false},
        {kUpgradeNeeded, kDriverInstallFailed, kUpgradeRestartPending, kDriverRestartNeeded, false,
         false, kPageRestartNeeded, false},
    };
    for (const Case& c : cases) {
        const std::string what =
            "upgrade " + std::to_string(c.needUpdate) + ", result " + std::to_string(c.result);
        const EnableWorkerReport report = DecideWorkerReport(c.needUpdate, c.result);
        EXPECT_EQ(c.reportedNeedUpdate, report.needUpdate) << what;
        EXPECT_EQ(c.reportedState, report.driverState) << what;
        EXPECT_EQ(c.settles, report.settles) << what;
        // Binding and connection are passed as unknown and none, so the view depends on the
        // reported driver state alone.
        EXPECT_EQ(c.view, DecideViewOfDriverState(report.driverState, kAutoBindUnknown,
                                                  kConnectionNone)
                              .pageState)
            << what;
        // The last two arguments say that a worker ran and that it was not cancelled. This is the
        // one combination in which the question about a restart may be asked; the two calls
        // further down change one of them each.
        const EnableEnd ran = DecideEnableEnd(report.needUpdate, report.driverState, true, false);
        EXPECT_EQ(c.registers, ran.registersWithHost) << what;
        EXPECT_EQ(c.asksRestart, ran.asksRestartAfterInstall) << what;
        // A cancelled worker, and a driver switched on without one, ask nothing.
        EXPECT_FALSE(
            DecideEnableEnd(report.needUpdate, report.driverState, true, true).asksRestartAfterInstall)
            << what;
        EXPECT_FALSE(
            DecideEnableEnd(report.needUpdate, report.driverState, false, false).asksRestartAfterInstall)
            << what;
    }
}

// The check runs on a progress step, before any final result. A failed install does not count as
// an outcome here, so the step does not show it; the view of a failure comes from the worker's
// report.
TEST(PageDecisions, AProgressStepShowsTheOutcomeOnceTheDriverIsOnOrWaitsForARestart)
{
    const struct {
        int state;
        bool outcome;
    } cases[] = {{kDriverOff, false},          {kDriverOn, true},
                 {kDriverRestartNeeded, true}, {kDriverInstallFailed, false},
                 {-1, false},                  {kDriverSystemUpgraded, false}};
    for (const auto& c : cases) EXPECT_EQ(c.outcome, EnableStepShowsOutcome(c.state)) << c.state;
}

// Builds a notice of sixteen bytes: four counters in the order of the parameters, each with its
// lowest byte first. Shifting, not copying memory, makes the layout independent of the machine's
// own byte order. For example, 0x01020304 becomes 04 03 02 01.
std::vector<uint8_t> NoticeBytes(uint32_t arp, uint32_t outgoing, uint32_t ipConflict, uint32_t dns)
{
    std::vector<uint8_t> bytes;
    for (uint32_t value : {arp, outgoing, ipConflict, dns})
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
    return bytes;
}

TEST(PageDecisions, ACounterNoticeIsReadLittleEndianWithDnsSpoofingAmongTheArpAttacks)
{
    struct Case {
        uint32_t arp, outgoing, ipConflict, dns;
        AttackCounts counts;
    };
    // The first row adds 1 and 4 to 5 ARP attacks. The second has different bytes in each counter,
    // so a swapped byte or counter would show. In the last, 0xFFFFFFF0 + 0x20 would wrap round to
    // 0x10, a tiny number, if the sum were not held at the top.
    const Case cases[] = {
        {1, 2, 3, 4, {5, 2, 3}},
        {0x01020304, 0x0A0B0C0D, 0xFFFFFFFF, 0, {0x01020304, 0x0A0B0C0D, 0xFFFFFFFF}},
        // A sum past the range stays at its largest value.
        {0xFFFFFFF0, 0, 0, 0x20, {0xFFFFFFFF, 0, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = NoticeBytes(c.arp, c.outgoing, c.ipConflict, c.dns);
        // The function gets a pointer without a length, so the buffer has to hold all four
        // counters before the call.
        const AttackCounts counts = ReadCounterNotice(bytes.data());
        EXPECT_EQ(c.counts.arp, counts.arp) << c.arp;
        EXPECT_EQ(c.counts.outgoing, counts.outgoing) << c.arp;
        EXPECT_EQ(c.counts.ipConflict, counts.ipConflict) << c.arp;
    }
}

// A series of notices: each one's kind against the counts received before
// it, the repaint of a new kind and the counts shown.
TEST(PageDecisions, ACounterNoticeTakesTheKindOfTheFirstCountThatChanged)
{
    // The steps form one sequence: the expected kind and repaint of a step depend on the counts
    // and kind left by the step before. Inserting, removing or moving a step changes what the
    // later ones mean.
    struct Step {
        const char* what;
        AttackCounts received;
        int kind;
        bool repaints;
        AttackCounts shown;
    };
    // Five above the limit leaves the received count clearly different from the one shown, which
    // is what the last steps rely on.
    const uint32_t over = kAttackCountLimit + 5;
    // The kinds are tried in the order ARP, IP conflict, outgoing, and the first changed count
    // wins: from {0, 1, 1} to {0, 2, 2} is an IP conflict. A lower count is a change as well, and
    // with no change the kind stays. A repaint is due when the kind differs from the previous one,
    // not for every new attack.
    const Step steps[] = {
        {"nothing changed", {0, 0, 0}, kInterceptNone, false, {0, 0, 0}},
        {"an outgoing attack", {0, 1, 0}, kInterceptOutgoingAttack, true, {0, 1, 0}},
        {"the same notice again keeps the kind", {0, 1, 0}, kInterceptOutgoingAttack, false,
         {0, 1, 0}},
        {"an ip conflict", {0, 1, 1}, kInterceptIpConflict, true, {0, 1, 1}},
        {"ip conflict before outgoing", {0, 2, 2}, kInterceptIpConflict, false, {0, 2, 2}},
        {"an ARP attack first", {1, 3, 3}, kInterceptArpAttack, true, {1, 3, 3}},
        {"a second ARP attack", {2, 3, 3}, kInterceptArpAttack, false, {2, 3, 3}},
        {"an outgoing attack after", {2, 4, 3}, kInterceptOutgoingAttack, true, {2, 4, 3}},
        {"a count that went down changed too", {1, 4, 3}, kInterceptArpAttack, true, {1, 4, 3}},
        {"over the limit", {over, 4, 3}, kInterceptArpAttack, false, {kAttackCountLimit, 4, 3}},
        {"more over the limit is a new attack", {over + 1, 4, over}, kInterceptArpAttack, false,
         {kAttackCountLimit, 4, kAttackCountLimit}},
        {"the same counts over the limit are none", {over + 1, 4, over}, kInterceptArpAttack,
         false, {kAttackCountLimit, 4, kAttackCountLimit}},
        {"an ip conflict over the limit", {over + 1, 4, over + 1}, kInterceptIpConflict, true,
         {kAttackCountLimit, 4, kAttackCountLimit}},
    };
    // The first step receives zeros and expects no change, so it relies on these counts starting
    // at zero.
    AttackCounts last;
    int kind = kInterceptNone;
    for (const Step& s : steps) {
        const CounterNotice notice = DecideCounterNotice(last, s.received, kind);
        EXPECT_EQ(s.kind, notice.eventKind) << s.what;
        EXPECT_EQ(s.repaints, notice.repaintsPicture) << s.what;
        EXPECT_TRUE(s.shown == notice.shown) << s.what;
        // The next comparison needs the counts as received, not as shown. With the limited ones
        // kept, the last step would find the ARP count changed from the limit to over + 1 and
        // report an ARP attack where just the IP conflicts grew.
        last = s.received;
        // The kind goes back in as the present one; it is what a notice without changes keeps and
        // what the repaint is judged by.
        kind = notice.eventKind;
    }
    // After the kind was cleared, a repeated notice brings none back.
    EXPECT_EQ(kInterceptNone, DecideCounterNotice(last, last, kInterceptNone).eventKind);
    // No kind before and none after means nothing new to draw.
    EXPECT_FALSE(DecideCounterNotice(last, last, kInterceptNone).repaintsPicture);
}

// Builds the same three counts as a notice does, but from the log, adding up each record's own
// count and not the number of records.
TEST(PageDecisions, TheLogIsCountedByTheKindOfEachRecord)
{
    ArpLogList records;
    // Inbound ARP and DNS spoofing share one sum, 2 + 3 = 5, and outbound ARP gives the 4. The
    // unknown kind 9 must vanish, or its 100 would show in one of the sums. The two IP conflict
    // records would wrap round to 4 without the hold at the largest value.
    const struct {
        uint32_t kind, count;
    } rows[] = {{kArpLogKindArpInbound, 2},  {kArpLogKindDnsSpoofing, 3}, {kArpLogKindArpOutbound, 4},
                {kArpLogKindIpConflict, 5},  {9, 100},                    {kArpLogKindIpConflict, 0xFFFFFFFF}};
    for (const auto& row : rows) {
        ArpLogRecord record;
        record.kind = row.kind;
        record.count = row.count;
        records.push_back(record);
    }
    const AttackCounts counts = CountLogRecords(records);
    EXPECT_EQ(5u, counts.arp);
    EXPECT_EQ(4u, counts.outgoing);
    EXPECT_EQ(0xFFFFFFFFu, counts.ipConflict) << "a sum past the range stays at its largest value";
    // An empty log gives zeros. The brackets round the braced value are needed, because the macro
    // would otherwise split its argument at the commas.
    EXPECT_TRUE((AttackCounts{0, 0, 0}) == CountLogRecords(ArpLogList()));
    // The limit is a separate step after counting, so the full sums stay available for comparison.
    // It leaves 5 as it is and cuts the huge IP conflict sum down to the limit.
    const AttackCounts shown = LimitedCounts(counts);
    EXPECT_EQ(5u, shown.arp);
    EXPECT_EQ(kAttackCountLimit, shown.ipConflict);
}

}  // namespace
