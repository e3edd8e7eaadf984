// The main page's views as the host sees them, probed at fixed places: each
// view is reached through the page's exports and the stand-ins, captured,
// and checked against a table of what must be where. Every expectation is
// written here from the page's layout rules (places, sizes, colours, fonts,
// texts); the test draws its own texts with its own fonts and takes the
// pictures straight from the module's resources, so a wrong place, colour,
// frame or text of the page shows as a difference.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PageFixture.h"
#include "PagePaintSupport.h"
#include "PageProbe.h"
#include "RigPlatform.h"
#include "TestClock.h"
#include "controls/PngBitmap.h"

using namespace uitest;
using namespace pageprobe;

namespace {

// ---------------------------------------------------------------------------
// The expected pictures of each part of the page.

void AddBackground(ViewProbes& v, const Surface& s)
{
    v.plains.push_back({5016, {0, 0, s.R, s.B}, {2, 150, 1, 10}});
}

// Views 1 and 5: the left part and the side panel have backgrounds of their
// own; the blue plate of the side panel lies over both near their border.
void AddSplitBackground(ViewProbes& v, const Surface& s)
{
    const RECT plate = {s.L() - 3, 26, s.L() - 3 + 102, 26 + 27};
    v.plains.push_back({5016, {0, 0, s.L(), s.B}, {2, 150, 1, 10}, plate});
    v.plains.push_back({5017, {s.L(), 0, s.R, s.B}, {2, 150, 1, 10}, plate});
}

// The three cells of the install views' step bar, cell `current` (1 to 3)
// highlighted.
void AddStepBar(ViewProbes& v, int current, bool upgrade)
{
    struct Cell {
        int left, right;
        const wchar_t* text;
        const wchar_t* upgradeText;
    };
    const Cell cells[] = {
        {181, 291, L"开启局域网防火墙", L"升级局域网防护"},
        {376, 466, L"检验开启状态", L"校验升级状态"},
        {544, 634, L"开启完成", L"升级完成"},
    };
    const int h = 24;              // the blue square's height
    const int dy = (h - 14) / 2 - 1;  // 4
    for (int i = 0; i < 3; ++i) {
        const Cell& c = cells[i];
        const bool lit = i + 1 == current;
        const RECT textRect = {c.left, 371 + dy, c.right, 371 + h};
        if (lit) v.plains.push_back({5021, {c.left, 371, c.right, 371 + h}, {10, 0, 10, 0}, {c.left, 371 + dy, c.right, 371 + dy + 16}});
        v.texts.push_back({upgrade ? c.upgradeText : c.text, kFont12, lit ? 0xFFFFFFu : 0xA38351u, textRect,
                           DT_SINGLELINE | DT_CENTER});
    }
    v.pictures.push_back({6011, 1, 0, 333, 371 + dy + 3});
    v.pictures.push_back({6011, 1, 0, 501, 371 + dy + 3});
}

void AddCounter(ViewProbes& v, int right, int top, uint32_t number)
{
    const std::wstring digits = std::to_wstring(number);
    const int w = 110 / 11;
    int x = right - w;
    int drawn = 0;
    for (size_t i = digits.size(); i-- > 0;) {
        v.pictures.push_back({6009, 11, digits[i] - L'0', x, top});
        x -= w;
        if (++drawn % 3 == 0 && i > 0) {
            v.pictures.push_back({6009, 11, 10, x, top});
            x -= w;
        }
    }
}

struct Counts {
    uint32_t arp = 0, outgoing = 0, ipConflict = 0;
};

// The log summary and the whitelist note of views 1 and 5.
void AddSidePanel(ViewProbes& v, const Surface& s, const Counts& counts, bool outgoingOffered)
{
    const int L = s.L();
    // The white titles on the plates, 14 pixels high and at most 80 wide.
    v.pictures.push_back({6007, 1, 0, L - 3, 26, {L + 7, 28, L + 87, 44}});
    v.texts.push_back({L"安全防护日志", kFont12Bold, 0xFFFFFF, {L + 7, 29, s.R, s.B}, DT_SINGLELINE});
    struct Row {
        const wchar_t* label;
        uint32_t count;
    };
    std::vector<Row> rows = {{L"ARP攻击包拦截数", counts.arp}};
    if (outgoingOffered) rows.push_back({L"ARP对外攻击拦截", counts.outgoing});
    rows.push_back({L"IP冲突拦截", counts.ipConflict});
    for (size_t i = 0; i < rows.size(); ++i) {
        const int y = 66 + 29 * static_cast<int>(i);
        v.texts.push_back({rows[i].label, kFont12, 0x777777, {L + 13, y, s.R, s.B}, DT_SINGLELINE});
        AddCounter(v, s.R - 20, y + 3, rows[i].count);
    }
    v.pictures.push_back({6007, 1, 0, L - 3, 203, {L + 7, 205, L + 87, 221}});
    v.texts.push_back({L"白名单设置", kFont12Bold, 0xFFFFFF, {L + 7, 206, s.R, s.B}, DT_SINGLELINE});
    AddLines(v, WrapPieces(L"可以将电脑中的程序添加入白名单中，局域网防护将不再拦截，让您在局域网内上网更安心。",
                           kFont12, 195),
             kFont12, 0x777777, L + 13, 244, 23, s.R, s.B);
}

// The network picture of views 1 and 5.
struct NetworkLook {
    const wchar_t* label;
    int pill;  // bitmap id
    int computerFrame, gatewayFrame, dotBase;
    int eventKind;
};

NetworkLook LookOfEvent(int eventKind)
{
    switch (eventKind) {
    case 4098: return {L"遭受ARP攻击，已拦截", 5020, 1, 2, 2, 4098};
    case 4101: return {L"发出ARP攻击，已拦截", 5020, 2, 1, 4, 4101};
    case 4099: return {L"IP地址冲突，已拦截", 5020, 1, 1, 4, 4099};
    default: return {L"局域网内正常", 5019, 0, 0, 0, 0};
    }
}

void AddNetworkPicture(ViewProbes& v, const Surface& s, const NetworkLook& look, bool view5,
                       const std::wstring& routerText, const wchar_t* bindText)
{
    const RECT panel = {14, 0, s.R - 234, 180};  // the frame is 180 pixels high
    const int width = panel.right - panel.left;
    v.plains.push_back({5022, panel, {15, 0, 15, 0}});
    v.pictures.push_back({6002, 3, look.computerFrame, panel.left + 30, panel.top + 43});
    v.pictures.push_back({6003, 3, look.gatewayFrame, panel.right - 94, panel.top + 43});
    const int pillLeft = panel.left + (width - 150) / 2;
    const RECT pill = {pillLeft, panel.top + 66, pillLeft + 150, panel.top + 66 + 21};
    v.plains.push_back({look.pill, pill, {10, 0, 10, 0}});
    v.texts.push_back({look.label, kFont12Bold, 0xFFFFFF, {pill.left, pill.top, pill.right, pill.bottom - 2},
                       DT_SINGLELINE | DT_CENTER | DT_VCENTER});
    const int d = (width - 342) / 8;
    const int c = (s.R - 220 + 150) / 2;
    DotProbe dots;
    dots.eventKind = look.eventKind;
    for (int i = 0; i < 3; ++i) dots.at[i] = {panel.left + 96 + (i + 1) * d, 70};
    for (int i = 0; i < 3; ++i) dots.at[3 + i] = {c + (i + 1) * d, 70};
    for (int i = 0; i < 6; ++i) dots.base[i] = look.eventKind == 4099 && i >= 3 ? 2 : look.dotBase;
    v.dots.push_back(dots);
    v.texts.push_back({routerText, kFont12, 0x333333,
                       {panel.left + (view5 ? 230 : 22), panel.top + 150, panel.right, s.B}, DT_SINGLELINE});
    if (bindText)
        v.texts.push_back({bindText, kFont12, 0x479C4E, {panel.right - 218, panel.top + 150, s.R, s.B},
                           DT_SINGLELINE});
}

// The feature rows of view 1 with the status line above them.
void AddFeatureRows(ViewProbes& v, const Surface& s, int rowHeight, bool outgoing, bool stealth)
{
    struct Row {
        const wchar_t* label;
        int icon;
    };
    std::vector<Row> rows = {{L"自动绑定网关", 0}, {L"ARP主动防御", 1}, {L"IP冲突拦截", 2}};
    if (outgoing) rows.push_back({L"对外ARP攻击拦截", 3});
    if (stealth) rows.push_back({L"局域网隐身", 4});
    // A line above every row but the first, as wide as the network picture.
    const RECT panel = {14, 0, s.R - 234, 180};
    const COLORREF line = 0xECEAEA;
    for (int k = 1; k < static_cast<int>(rows.size()); ++k) {
        const int y = 268 + (rowHeight - 50) / 2 + (k - 1) * rowHeight;
        v.solids.push_back({{panel.left, y, panel.right, y + 1}, line});
        v.solids.push_back({{panel.left - 1, y, panel.left, y + 1}, line, true});
        v.solids.push_back({{panel.right, y, panel.right + 1, y + 1}, line, true});
        v.solids.push_back({{panel.left, y - 1, panel.right, y}, line, true});
        v.solids.push_back({{panel.left, y + 1, panel.right, y + 2}, line, true});
    }
    for (size_t k = 0; k < rows.size(); ++k) {
        const int top = static_cast<int>(k) * rowHeight;
        v.pictures.push_back({6001, 5, rows[k].icon, 23, 227 + top});
        v.texts.push_back({rows[k].label, kFont12, 0x333333, {60, 236 + top, s.R - 220, s.B}, DT_SINGLELINE});
        if (rows[k].icon == 4) {
            v.texts.push_back({L"不会遭受局域网攻击，开启后将无法查看网络邻居，无法使用", kFont12, 0x777777,
                               {157, 236 + top, s.R, s.B}, DT_SINGLELINE});
            v.texts.push_back({L"FTP、共享打印机等设备。", kFont12, 0x777777, {157, 256 + top, s.R, s.B},
                               DT_SINGLELINE});
        }
    }
}

void AddStatusLine(ViewProbes& v, const Surface& s, const wchar_t* text, COLORREF colour)
{
    v.texts.push_back({text, kFont16Bold, colour, {23, 190, s.R - 220, s.B}, DT_SINGLELINE | DT_END_ELLIPSIS});
}

// ---------------------------------------------------------------------------
// Reaching the views.

// A page made and shown by the host with the stand-ins prepared for it.
struct ShownView {
    explicit ShownView(const std::wstring& driverIni,
                       const MonitorWindow::Options& options = MonitorWindow::Options(),
                       const PageServices& services = PageServices())
        : fixture(driverIni, options, services)
    {
        ready = fixture.Ready() && fixture.CreateAndShow();
        if (!ready) return;
        window = fixture.PageWindow();
        RECT client = {};
        GetClientRect(window, &client);
        surface = {client.right, client.bottom};
    }
    // The feature rows are loaded a moment after view 1 shows.
    bool RowsLoaded()
    {
        return PumpUntil([&] { return fixture.Page().RowsLoaded(); });
    }
    void Notice(WPARAM code, LPARAM value) { SendMessageW(window, peer::kMsgHostCommand, code, value); }
    void Counters(uint32_t arp, uint32_t outgoing, uint32_t ip, uint32_t dns)
    {
        std::vector<uint8_t> bytes = peer::CounterNoticeBytes(arp, outgoing, ip, dns);
        COPYDATASTRUCT data = {peer::kDataAttackCounters, static_cast<DWORD>(bytes.size()), bytes.data()};
        SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    }
    Capture Shot() { return CaptureWindow(window); }

    PageFixture fixture;
    bool ready = false;
    HWND window = nullptr;
    Surface surface;
};

MonitorWindow::Options WithOneGateway(MonitorWindow::Options options = MonitorWindow::Options())
{
    // Local 192.168.1.1, gateway 192.168.1.254 (network byte order).
    options.settings.IPBindData.push_back(peer::BindingRow{{1}, {}, 0x0101A8C0, {2}, {}, 0xFE01A8C0});
    return options;
}

// ---------------------------------------------------------------------------

// The introduction's texts, of a first enable or of an upgrade.
struct IntroductionTexts {
    const wchar_t* headline;
    const wchar_t* title1;
    const wchar_t* body1;
    const wchar_t* title2;
    const wchar_t* body2;
    const wchar_t* tip;  // only an upgrade has one
};

void ExpectIntroduction(const wchar_t* driverIni, const IntroductionTexts& t, const char* what)
{
    ShownView view(driverIni);
    ASSERT_TRUE(view.ready);
    ASSERT_EQ(0, view.fixture.Page().PageState());
    const Surface& s = view.surface;
    ViewProbes v;
    AddBackground(v, s);
    v.pictures.push_back({6008, 1, 0, 65, 85});
    const int right = s.R - 55;
    v.texts.push_back({t.headline, kFont16Bold, 0x009040, {371, 102, right, s.B}, DT_SINGLELINE | DT_END_ELLIPSIS});
    v.pictures.push_back({6010, 2, 0, 376, 148});
    v.texts.push_back({t.title1, kFont14Bold, 0x555555, {418, 149, right, s.B}, DT_SINGLELINE});
    AddLines(v, WrapChars(t.body1, kFont12, s.R - 473), kFont12, 0x555555, 418, 174, 20, right, s.B);
    v.pictures.push_back({6010, 2, 1, 376, 236});
    v.texts.push_back({t.title2, kFont14Bold, 0x555555, {418, 235, right, s.B}, DT_SINGLELINE});
    AddLines(v, WrapChars(t.body2, kFont12, s.R - 473), kFont12, 0x555555, 418, 260, 20, right, s.B);
    if (t.tip) AddLines(v, WrapChars(t.tip, kFont12, s.R - 431), kFont12, 0x555555, 376, 302, 20, right, s.B);
    ExpectView(view.Shot(), v, what);
}

// Each in a program of its own: the lines of the introduction are broken
// once in the life of the module.
TEST(PageProbe, IntroductionView)
{
    ExpectIntroduction(L"state=0\r\n",
                       {L"通过局域网上网，建议开启局域网防火墙，保护上网安全！", L"局域网易发生断网掉线攻击",
                        L"断网掉线攻击会造成局域网内频繁掉线、IP冲突等，使网络产生较大的延时，网速时快时慢，极其不稳定。",
                        L"局域网易面临隐私泄漏、非法控制网络访问等安全风险",
                        L"局域网攻击会窃取个人隐私（聊天记录、照片等），盗取银行或聊天帐号，非法控制网络访问行为（如打不开某些网页，无法聊天，看不了视频）等。",
                        nullptr},
                       "view 0");
}

TEST(PageProbe, IntroductionViewOfAnUpgrade)
{
    ExpectIntroduction(L"state=1\r\nneedUpdate=1\r\n",
                       {L"Norvak局域网防护强劲升级，免疫ARP攻击，保护您的上网安全！", L"隐身模式全面支持Win7系统",
                        L"开启隐身模式后，不会遭受局域网攻击，但将无法访问共享打印机、网络邻居、FTP等局域网内资源，请根据需要适时开启。",
                        L"系统防护驱动大幅提高工作效率", L"内核驱动完善整合，安装更迅速，性能更稳定，丝毫不占用系统资源。",
                        L"温馨提示：本次底层驱动升级过程中，会在几秒钟内无法联网，暂时影响您上网聊天、玩游戏、看电影，升级完成后会自动恢复。"},
                       "view 0, upgrade");
}

// View 1 with the rows, the status line, the network picture at rest and
// the log summary, for the bindings and feature states that change them.
TEST(PageProbe, ProtectedView)
{
    struct Case {
        const char* what;
        bool gateway;  // the settings list a bound gateway
        int autoArp;
        int defenceType;
        const wchar_t* status;
        COLORREF statusColour;
        const wchar_t* routerText;
        const wchar_t* bindText;
    };
    const Case cases[] = {
        {"bound automatically, all on", true, 1, 0, L"局域网防护已开启，正在保护您的上网安全!", 0x418D45,
         L"保护中的上网路由器：192.168.1.254", L"已自动绑定网关"},
        {"bound by hand, defence off", true, 0, 2, L"部分局域网防护功能未开启，建议立即开启!", 0x0066FF,
         L"保护中的上网路由器：-", L"已手动绑定网关"},
        {"automatic binding failed", false, 1, 0, L"自动绑定网关失败，建议您手动绑定!", 0x0066FF,
         L"保护中的上网路由器：-", nullptr},
    };
    for (const Case& c : cases) {
        MonitorWindow::Options options = c.gateway ? WithOneGateway() : MonitorWindow::Options();
        options.settings.AutoARP = c.autoArp;
        options.settings.ActiveDefenseType = c.defenceType;
        ShownView view(L"state=1\r\n", options);
        ASSERT_TRUE(view.ready) << c.what;
        ASSERT_TRUE(view.RowsLoaded()) << c.what;
        // The host tells the end of its search for the gateway.
        if (!c.gateway) view.Notice(peer::kNoticeAutoBindProgress, peer::kAutoBindFinished);
        ASSERT_EQ(1, view.fixture.Page().PageState()) << c.what;
        const Surface& s = view.surface;
        const int h = view.fixture.Page().Picture().rowHeight;
        EXPECT_EQ(RigOffersOutgoingRow() ? 50 : RigOffersStealthRow() ? 65 : 85, h) << c.what;
        ViewProbes v;
        AddSplitBackground(v, s);
        AddNetworkPicture(v, s, LookOfEvent(0), false, c.routerText, c.bindText);
        AddStatusLine(v, s, c.status, c.statusColour);
        AddFeatureRows(v, s, h, RigOffersOutgoingRow(), RigOffersStealthRow());
        AddSidePanel(v, s, Counts(), RigOffersOutgoingRow());
        ExpectView(view.Shot(), v, c.what);
    }
}

// The host's counter notices: the network picture tells the kind of the
// last interception, and the log summary shows the counts in grouped digits.
TEST(PageProbe, NetworkPictureAndCountersForEachInterception)
{
    struct Case {
        const char* what;
        uint32_t arp, outgoing, ip, dns;
        int eventKind;
    };
    // Each notice follows the one before it in the same page.
    const Case cases[] = {
        {"an ARP attack", 5, 0, 0, 2, 4098},
        {"an IP conflict", 5, 0, 1234, 2, 4099},
        {"an outgoing attack", 5, 31, 1234, 2, 4101},
        {"a notice that changes nothing", 5, 31, 1234, 2, 4101},
        {"counts above the limit", 1000000, 31, 1234, 0, 4098},
    };
    ShownView view(L"state=1\r\n", WithOneGateway());
    ASSERT_TRUE(view.ready);
    ASSERT_TRUE(view.RowsLoaded());
    const Surface& s = view.surface;
    const bool outgoing = RigOffersOutgoingRow();
    for (const Case& c : cases) {
        view.Counters(c.arp, c.outgoing, c.ip, c.dns);
        ViewProbes v;
        AddSplitBackground(v, s);
        AddNetworkPicture(v, s, LookOfEvent(c.eventKind), false, L"保护中的上网路由器：192.168.1.254",
                          L"已自动绑定网关");
        Counts counts;
        counts.arp = std::min<uint32_t>(c.arp + c.dns, 999999);
        counts.outgoing = c.outgoing;
        counts.ipConflict = c.ip;
        AddSidePanel(v, s, counts, outgoing);
        ExpectView(view.Shot(), v, c.what);
    }

    // The end of the notice's ten seconds: the picture is at rest again.
    SendMessageW(view.window, WM_TIMER, 103, 0);
    ViewProbes rest;
    AddNetworkPicture(rest, s, LookOfEvent(0), false, L"保护中的上网路由器：192.168.1.254", L"已自动绑定网关");
    ExpectView(view.Shot(), rest, "after the notice's time");
}

// View 5: a 3G line and no gateway bound.
TEST(PageProbe, NetworkSafeView)
{
    MonitorWindow::Options options;
    options.connectionKind = 1;
    ShownView view(L"state=1\r\n", options);
    ASSERT_TRUE(view.ready);
    view.Notice(peer::kNoticeAutoBindProgress, peer::kAutoBindFinished);
    ASSERT_EQ(5, view.fixture.Page().PageState());
    const std::wstring routerText = view.fixture.Page().RouterText();
    EXPECT_EQ(0u, routerText.rfind(L"上网IP：", 0)) << "the line under the picture names the local address";
    const Surface& s = view.surface;
    ViewProbes v;
    AddSplitBackground(v, s);
    NetworkLook look = LookOfEvent(0);
    look.label = L"3G连接上网";
    AddNetworkPicture(v, s, look, true, routerText, nullptr);
    v.texts.push_back({L"当前网络处于安全状态，不会遭受局域网攻击。", kFont16Bold, 0x418D45,
                       {123, 250, s.R - 220, s.B}, DT_SINGLELINE | DT_END_ELLIPSIS});
    AddSidePanel(v, s, Counts(), RigOffersOutgoingRow());
    ExpectView(view.Shot(), v, "view 5");
}

// Views 2, 6 and 7 ask for a restart, each with its icon and texts.
TEST(PageProbe, RestartViews)
{
    struct Case {
        const char* what;
        const wchar_t* driverIni;
        int view;
        int icon;
        const wchar_t* headline;
        COLORREF colour;
        const wchar_t* body;
        bool stepBar;
        bool upgrade;
    };
    const wchar_t* kEnabledBody =
        L"局域网防火墙已帮您建立局域网内主动防御体系，重启电脑后将进一步优化系统内核层拦截和主动防御配置，可彻底解决局域网内ARP攻击等相关问题，扼杀Dos攻击源，从而保证通讯安全，保障网络通畅。";
    const Case cases[] = {
        {"enabled", L"state=2\r\n", 2, 0, L"局域网防火墙已开启，重启后将保护您局域网上网安全！", 0x009040,
         kEnabledBody, true, false},
        {"upgraded", L"state=1\r\nneedUpdate=2\r\n", 2, 0,
         L"局域网防护已升级完成，重启电脑后将保护您的局域网上网安全！", 0x009040, kEnabledBody, true, true},
        {"uninstalled", L"state=6\r\n", 6, 1, L"上次卸载后未重启，请重启电脑后再继续开启局域网防护！", 0x0079F4,
         L"局域网防护需要重启电脑后才能正常开启，开启后将帮您建立局域网内主动防御体系,彻底解决局域网内ARP攻击等问题，扼杀DoS攻击源，从而保证通讯安全，保障网络畅通。",
         false, false},
        {"system upgraded", L"state=7\r\n", 7, 1, L"请重启电脑后再开启局域网防护！", 0x0079F4,
         L"检测到您的系统已经升级，建议立即重启电脑，重启后将自动为您更新防火墙配置。", false, false},
    };
    for (const Case& c : cases) {
        ShownView view(c.driverIni);
        ASSERT_TRUE(view.ready) << c.what;
        ASSERT_EQ(c.view, view.fixture.Page().PageState()) << c.what;
        const Surface& s = view.surface;
        ViewProbes v;
        AddBackground(v, s);
        v.pictures.push_back({6012, 5, c.icon, 156, 116});
        v.texts.push_back({c.headline, kFont16Bold, c.colour, {207, 122, s.R, s.B}, DT_SINGLELINE | DT_END_ELLIPSIS});
        AddLines(v, WrapChars(c.body, kFont12, s.R - 367), kFont12, 0x555555, 207, 155, 22, s.R - 160, s.B);
        if (c.stepBar) AddStepBar(v, 3, c.upgrade);
        ExpectView(view.Shot(), v, c.what);
    }
}

TEST(PageProbe, InstallFailedView)
{
    ShownView view(L"state=3\r\n");
    ASSERT_TRUE(view.ready);
    ASSERT_EQ(3, view.fixture.Page().PageState());
    const Surface& s = view.surface;
    ViewProbes v;
    AddBackground(v, s);
    v.pictures.push_back({6012, 5, 1, 187, 147});
    v.texts.push_back({L"局域网防火墙驱动安装失败，建议重启后重新安装！", kFont14Bold, 0x555555, {248, 151, s.R, s.B},
                       DT_SINGLELINE | DT_END_ELLIPSIS});
    v.texts.push_back({L"开启局域网防火墙后，将保护您的上网安全。", kFont12, 0x535353, {248, 177, s.R, s.B},
                       DT_SINGLELINE | DT_END_ELLIPSIS});
    AddStepBar(v, 2, false);
    ExpectView(view.Shot(), v, "view 3");
}

// View 4 while the enable runs: the progress of the wait, then the check
// once the worker has reported. The pictures are taken inside the page's
// nested loop, by a timer of the test's thread.
struct EnableShots {
    HWND page = nullptr;
    const CMainDlg* object = nullptr;
    bool checking = false;  // wait for the worker's report before the picture
    uitest::TestClock* clock = nullptr;  // the worker's waits
    bool reportLetGo = false;  // the worker's wait for a cancel stepped to its end
    bool taken = false;
    bool gaveUp = false;
    ULONGLONG deadline = 0;  // the view must have come by then
    int progress = 0;
    Capture shot;
};
EnableShots* g_shots = nullptr;

void CALLBACK TakeEnableShot(HWND, UINT, UINT_PTR, DWORD)
{
    EnableShots& e = *g_shots;
    if (e.taken || e.gaveUp) return;
    if (GetTickCount64() > e.deadline) {
        e.gaveUp = true;
        PostMessageW(e.page, WM_COMMAND, MAKEWPARAM(IDC_BTN_CANCEL_ENABLE, BN_CLICKED), 0);
        return;
    }
    // A question before the enable (64-bit Windows 7) is answered with yes.
    if (AnswerQuestion(e.page)) return;
    HWND cancel = GetDlgItem(e.page, IDC_BTN_CANCEL_ENABLE);
    const bool waiting = IsWindowVisible(cancel) != FALSE;
    // The progress tick that takes the worker's report hides the cancel
    // button and repaints the page.
    const bool reported = !waiting && !IsWindowVisible(GetDlgItem(e.page, IDC_BTN_ENABLE)) &&
                          !IsWindowVisible(GetDlgItem(e.page, IDC_LNK_LOG));
    if (e.checking && waiting && !e.reportLetGo) {
        // The worker ends its wait for a cancel and reports; it then holds
        // the check until its settling time is stepped past below. The
        // cancel button shows before the worker's wait begins: a step
        // before that would pass it by.
        if (e.clock->Waiting() == 0) return;
        e.clock->Step(kEnableWaitMs);
        e.reportLetGo = true;
    }
    if (e.checking ? !reported : !waiting) return;
    e.progress = e.object->Progress();
    e.shot = CaptureWindow(e.page);
    e.taken = true;
    if (e.checking) e.clock->Step(kEnableSettleMs);
    PostMessageW(e.page, WM_COMMAND, MAKEWPARAM(IDC_BTN_CANCEL_ENABLE, BN_CLICKED), 0);
}

TEST(PageProbe, EnablingView)
{
    struct Case {
        const char* what;
        const wchar_t* driverIni;
        bool checking;
        bool upgrade;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"waiting", L"state=0\r\ndrvInstall=0\r\nsetResult=1\r\n", false, false,
         L"正在开启局域网防护，需要30秒时间，请稍候..."},
        {"waiting, upgrade", L"state=0\r\nneedUpdate=1\r\nsetResult=1\r\n", false, true,
         L"正在升级系统防护层驱动，预计需要30秒时间，请稍候..."},
        {"checking", L"state=0\r\ndrvInstall=0\r\nsetResult=1\r\n", true, false,
         L"正在校验局域网防火墙开启状态，请稍候..."},
        {"checking, upgrade", L"state=0\r\nneedUpdate=1\r\nsetResult=1\r\n", true, true,
         L"正在校验局域网防护升级状态，请稍候..."},
    };
    for (const Case& c : cases) {
        // The worker's waits read this clock, which moves only when the
        // timer above steps it: waiting lasts until the cancel, checking
        // until the picture is taken.
        uitest::TestClock clock;
        ShownView view(c.driverIni, MonitorWindow::Options(), WithClock(clock));
        ASSERT_TRUE(view.ready) << c.what;
        CMainDlg& page = view.fixture.Page();
        EnableShots shots;
        shots.page = view.window;
        shots.object = &page;
        shots.checking = c.checking;
        shots.clock = &clock;
        shots.deadline = GetTickCount64() + 20000;
        g_shots = &shots;
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, TakeEnableShot);
        SendMessageW(view.window, WM_COMMAND, MAKEWPARAM(IDC_BTN_ENABLE, BN_CLICKED), 0);
        KillTimer(nullptr, timer);
        g_shots = nullptr;
        ASSERT_TRUE(shots.taken) << c.what;

        const Surface& s = view.surface;
        ViewProbes v;
        AddBackground(v, s);
        if (c.checking) {
            v.texts.push_back({c.text, kFont14Bold, 0x555555, {207, 182, s.R, s.B}, DT_SINGLELINE | DT_END_ELLIPSIS});
            AddStepBar(v, 2, c.upgrade);
        } else {
            v.texts.push_back({c.text, kFont14Bold, 0x555555, {171, 165, s.R, s.B}, DT_SINGLELINE | DT_END_ELLIPSIS});
            const RECT bar = {172, 198, 172 + 408, 198 + 15};
            RECT done = bar;
            done.right = bar.left + 408 * shots.progress / 30;
            v.plains.push_back({5026, bar, {5, 0, 5, 0}, done});
            v.plains.push_back({5027, done, {5, 0, 5, 0}});
            AddStepBar(v, 1, c.upgrade);
        }
        ExpectView(shots.shot, v, c.what);
    }
}

}  // namespace
