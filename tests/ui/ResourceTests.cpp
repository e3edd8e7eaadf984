// The page module's resources as built: every string with its exact text,
// every dialog with its controls, every bitmap and PNG picture with the
// size and frame count it is drawn with, the icons, the version resource
// and the common-controls manifest.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "PageModuleData.h"
#include "PngTestSupport.h"
#include "Staging.h"
#include "UiTest.h"
#include "controls/PngDecode.h"
#include "res/resource.h"

namespace {

class PageResources : public uitest::PageModuleData {
protected:
    static void SetUpTestSuite()
    {
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES | ICC_INTERNET_CLASSES};
        InitCommonControlsEx(&icc);
    }
    // The bytes of a resource, empty when it is missing.
    std::vector<uint8_t> Data(LPCWSTR name, LPCWSTR type) const
    {
        HRSRC found = FindResourceW(m_module, name, type);
        if (!found) return {};
        const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(m_module, found)));
        return std::vector<uint8_t>(data, data + SizeofResource(m_module, found));
    }

};

struct StringCase {
    UINT id;
    const wchar_t* text;
};

const StringCase kStrings[] = {
    {IDS_PRODUCT_NAME, L"Norvak局域网防护"},
    {IDS_CLOSE, L"关闭"},
    {IDS_GATEWAY_SUFFIX, L"(网关)"},
    {IDS_BAD_DEFENCE_SPEED, L"请输入正确的主动防御速度！"},
    {IDS_BAD_DEFENCE_SPEED_DETAIL, L"ARP主动防御速度范围为：1～50个/秒。输入正确后将自动保护您的局域网安全。"},
    {IDS_BAD_PROGRAM_PATH, L"输入的路径不正确或程序不存在！"},
    {IDS_BAD_PROGRAM_PATH_DETAIL, L"正在添加进入白名单中的程序路径不正确，或该程序不存在，建议您重新添加。"},
    {IDS_PROGRAM_LISTED, L"该程序在白名单中已存在！"},
    {IDS_PROGRAM_LISTED_DETAIL, L"正在添加的程序已在白名单中，您可以添加其他需要加入白名单中的程序。"},
    {IDS_BAD_ADDRESS, L"IP或MAC地址格式有误，请重新输入！"},
    {IDS_BAD_ADDRESS_DETAIL, L"正在添加的IP或MAC地址为空或输入的格式错误，请检查后再次输入。"},
    {IDS_GATEWAY_MAC_FAILED, L"获取网关MAC失败，请检查网关IP填写是否正确！"},
    {IDS_GATEWAY_MAC_FAILED_DETAIL, L"填写正确的网关IP地址后，点击“自动获取”按钮将帮您自动获取对应的网关MAC地址。"},
    {IDS_GATEWAY_PAIR_FAILED, L"获取网关IP/MAC失败，请检查网络连接状况！"},
    {IDS_GATEWAY_PAIR_FAILED_DETAIL, L"暂时无法获取到网关IP/MAC地址，请确认您的网络连接正常后重试，或手动填写网关IP/MAC地址。"},
    {IDS_NO_LOOKUP_ADDRESS, L"请填写要获取MAC的IP地址！"},
    {IDS_NO_LOOKUP_ADDRESS_DETAIL, L"填写IP地址后，点击“自动获取”按钮将帮您自动获取对应的MAC地址。"},
    {IDS_LOOKING_UP_MAC, L"正在获取MAC地址，请稍候..."},
    {IDS_LOOKING_UP_MAC_DETAIL, L"根据您输入的IP地址自动获取MAC地址，该过程可能需要十几秒的时间。"},
    {IDS_DNS_NOT_LOCAL, L"DNS不在局域网内，无需保护！"},
    {IDS_DNS_NOT_LOCAL_DETAIL, L"你的DNS目前未在局域网内，处于较为安全状态，无需在本机添加DNS保护。"},
    {IDS_DNS_ADDRESS_FAILED, L"获取DNS的IP地址失败！"},
    {IDS_DNS_ADDRESS_FAILED_DETAIL, L"暂时无法获取到DNS的IP地址，建议您手动填写DNS的IP地址或检查您的网络连接是否正常。"},
    {IDS_ADDRESS_LISTED, L"IP和MAC地址已存在！"},
    {IDS_ADDRESS_LISTED_DETAIL, L"正在添加的IP和MAC地址均已在保护中，您可以手动设置其他需要保护的IP和MAC地址。"},
    {IDS_CLEAR_LOG_QUESTION, L"是否清空所有详细日志？"},
    {IDS_CLEAR_LOG_QUESTION_DETAIL, L"所有详细日志清空的同时也将清空安全防护日志，清空日志后将无法恢复。"},
    {IDS_CLEAR_LOG_FAILED, L"清空所有日志失败！"},
    {IDS_CLEAR_LOG_FAILED_DETAIL, L"暂时无法清空所有详细日志，建议您稍后重试。"},
    {IDS_INSTALLED_RESTART, L"局域网防火墙驱动安装完毕，需要重启后使用，建议立即重启！"},
    {IDS_INSTALLED_RESTART_DETAIL, L"重启后将会开启局域网防火墙，保护上网安全。"},
    {IDS_BIND_MANUALLY, L"将以手动方式绑定网关，是否继续？"},
    {IDS_BIND_MANUALLY_DETAIL, L"关闭自动绑定网关后将以手动方式绑定网关。请手动添加保护的网关IP或MAC地址，当地址为空时，将切换为自动绑定网关。"},
    {IDS_CHECK_MANUAL_GATEWAY, L"请确认手动绑定的网关是否正确？"},
    {IDS_CHECK_MANUAL_GATEWAY_DETAIL, L"如果手动绑定的网关有误，开启隐身模式将会导致您无法上网，请确认您绑定的网关是否正确。"},
    {IDS_UNINSTALLED_RESTART, L"上次卸载后未重启，请重启电脑后再继续开启局域网防护！"},
    {IDS_UNINSTALLED_RESTART_DETAIL, L"局域网防护需要重启电脑后才能正常开启，开启后将彻底解决局域网攻击等问题。"},
    {IDS_BRIEFLY_OFFLINE, L"开启时会短时间无法联网，稍后将立即自动恢复"},
    {IDS_BRIEFLY_OFFLINE_DETAIL, L"开启局域网防护需要调用系统底层驱动，会短时间影响您玩游戏、听音乐或聊天，开启后会自动恢复。"},
    {IDS_DNS_MAC_FAILED, L"获取DNS的MAC失败，请检查DNS的IP填写是否正确！"},
    {IDS_DNS_MAC_FAILED_DETAIL, L"填写正确的DNS的IP地址后，点击“自动获取”按钮将帮您自动获取对应DNS的MAC地址。"},
    {IDS_DNS_PAIR_FAILED, L"获取DNS的IP/MAC失败，请检查网络连接状况！"},
    {IDS_DNS_PAIR_FAILED_DETAIL, L"暂时无法获取到DNS的IP/MAC地址，请确认您的网络连接正常后重试，或手动填写DNS的IP/MAC地址。"},
    {IDS_WHITELIST_CAPTION, L"程序白名单"},
    {IDS_WHITELIST_COL_TIME, L"添加时间"},
    {IDS_WHITELIST_COL_PROGRAM, L"程序"},
    {IDS_WHITELIST_COL_DESCRIPTION, L"说明"},
    {IDS_WHITELIST_ADD_CAPTION, L"添加程序白名单"},
    {IDS_WHITELIST_ADD_PROMPT, L"请选择需要添加的程序"},
    {IDS_WHITELIST_ADD_PATH, L"程序位置:"},
    {IDS_WHITELIST_ADD_DESCRIPTION, L"程序说明:"},
    {IDS_EXE_FILTER, L"可执行文件(*.exe)"},
    {IDS_VIEW_BIND_CAPTION, L"本地IP绑定状态"},
    {IDS_VIEW_BIND_SUMMARY, L"Norvak局域网防火墙已保护 %d 个网卡，以下为各网卡对应IP绑定状态。"},
    {IDS_VIEW_BIND_COL_LOCAL_IP, L"本机IP"},
    {IDS_VIEW_BIND_COL_LOCAL_MAC, L"本机MAC"},
    {IDS_VIEW_BIND_COL_GATEWAY_IP, L"网关或DNS对应IP"},
    {IDS_VIEW_BIND_COL_GATEWAY_MAC, L"网关或DNS对应MAC"},
    {IDS_IPMAC_CAPTION, L"添加保护网关IP/MAC"},
    {IDS_IPMAC_SUMMARY, L"以下是手工设置的网关IP/MAC保护列表。"},
    {IDS_IPMAC_COL_IP, L"网关或DNS对应IP"},
    {IDS_IPMAC_COL_MAC, L"网关或DNS对应MAC"},
    {IDS_IPMAC_ADD_GATEWAY_CAPTION, L"添加网关"},
    {IDS_IPMAC_ADD_DNS_CAPTION, L"添加DNS"},
    {IDS_IPMAC_ADD_PROMPT, L"请输入将要添加的IP和MAc地址"},
    {IDS_IPMAC_ADD_GATEWAY_IP, L"网关IP:"},
    {IDS_IPMAC_ADD_GATEWAY_MAC, L"网关MAC:"},
    {IDS_IPMAC_ADD_DNS_IP, L"DNS对应IP:"},
    {IDS_IPMAC_ADD_DNS_MAC, L"DNS对应MAC:"},
    {IDS_IPMAC_ADD_MAC_FORMAT, L"(格式如 00-50-56-C0-00-08)"},
    {IDS_IPMAC_ADD_NOTE, L"注：填入IP后点“自动获取”将自动获取该IP对应MAC地址"},
    {IDS_IPMAC_FIND_GATEWAY, L"获取网关IP/MAC"},
    {IDS_IPMAC_FIND_DNS, L"获取DNS-IP/MAC"},
    {IDS_ACTIVE_DEFENSE_CAPTION, L"主动防御方式"},
    {IDS_LOG_CAPTION, L"防护日志"},
    {IDS_LOG_COL_TIME, L"拦截时间"},
    {IDS_LOG_COL_KIND, L"拦截类型"},
    {IDS_LOG_COL_IP, L"攻击源IP"},
    {IDS_LOG_COL_MAC, L"攻击源MAC"},
    {IDS_LOG_COL_MACHINE, L"攻击源机器名"},
    {IDS_LOG_COL_PROGRAM, L"攻击源程序"},
    {IDS_LOG_COL_COUNT, L"攻击次数"},
    {IDS_LOG_KIND_ARP_IN, L"ARP入侵攻击"},
    {IDS_LOG_KIND_ARP_OUT, L"ARP对外攻击"},
    {IDS_LOG_KIND_IP_CONFLICT, L"IP冲突攻击"},
    {IDS_LOG_KIND_DNS_SPOOF, L"DNS欺骗攻击"},
};

TEST_F(PageResources, EveryStringHasItsText)
{
    for (const StringCase& c : kStrings) {
        const wchar_t* text = nullptr;
        // With a zero buffer size LoadString hands out the text in place.
        const int length = LoadStringW(m_module, c.id, reinterpret_cast<LPWSTR>(&text), 0);
        ASSERT_GT(length, 0) << "string " << c.id << " missing";
        EXPECT_EQ(std::wstring(c.text), std::wstring(text, length)) << "string " << c.id;
    }
}

struct ControlCase {
    int id;
    const wchar_t* className;
    DWORD style;         // bits that must be set
    const wchar_t* text; // null: not looked at
};

struct DialogCase {
    int id;
    bool child;
    std::vector<ControlCase> controls;
};

const DWORD kLink = SS_NOTIFY;
const DWORD kList = LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_OWNERDATA;

const std::vector<DialogCase>& Dialogs()
{
    static const std::vector<DialogCase> dialogs = {
        {IDD_MAINPAGE, true,
         {{IDC_BTN_ALL_ON, L"Button", 0, L"一键打开"},
          {IDC_BTN_ENABLE, L"Button", 0, L"立即开启"},
          {IDC_BTN_REBOOT, L"Button", 0, L"立即重启"},
          {IDC_BTN_BIND_MANUAL, L"Button", 0, L"手动绑定"},
          {IDC_LNK_BIND_MODE, L"Static", kLink, L"切换到手动绑定"},
          {IDC_LNK_LOG, L"Static", kLink, L"查看详细日志"},
          {IDC_LNK_DEFENCE_MODE, L"Static", kLink, L"防御方式：自动防御"},
          {IDC_LNK_BIND_DETAIL, L"Static", kLink, L"详情"},
          {IDC_BTN_CANCEL_ENABLE, L"Button", 0, L"取消"},
          {IDC_SW_AUTO_BIND, L"Button", 0, nullptr},
          {IDC_SW_DEFENCE, L"Button", 0, nullptr},
          {IDC_SW_IP_CONFLICT, L"Button", 0, nullptr},
          {IDC_SW_OUTGOING, L"Button", 0, nullptr},
          {IDC_BTN_RETRY_AFTER_REBOOT, L"Button", 0, L"重启后重试"},
          {IDC_BTN_CANCEL_INSTALL, L"Button", 0, L"取消安装"},
          {IDC_SW_STEALTH, L"Button", 0, nullptr},
          {IDC_LNK_WHITELIST, L"Static", kLink, L"设置白名单"}}},
        {IDD_MESSAGEBOX, false,
         {{IDC_BTN_CLOSE, L"Button", 0, nullptr},
          {IDC_BTN_OK, L"Button", 0, nullptr},
          {IDC_BTN_CANCEL, L"Button", 0, nullptr}}},
        {IDD_ACTIVE_DEFENSE, false,
         {{IDC_BTN_CLOSE, L"Button", 0, nullptr},
          {IDC_RADIO_AUTO, L"Button", BS_AUTORADIOBUTTON, L"自动防御"},
          {IDC_RADIO_ALWAYS, L"Button", BS_AUTORADIOBUTTON, L"始终启用    防御速度"},
          {IDC_RADIO_STRONG, L"Button", BS_AUTORADIOBUTTON, L"强力防御"},
          {IDC_EDIT_SPEED, L"Edit", ES_NUMBER, nullptr},
          {IDC_BTN_OK, L"Button", 0, L"确定"}}},
        {IDD_WHITELIST, false,
         {{IDC_BTN_CLOSE, L"Button", 0, nullptr},
          {IDC_LIST, L"SysListView32", kList, nullptr},
          {IDC_BTN_ADD, L"Button", 0, L"添加"},
          {IDC_BTN_DELETE, L"Button", 0, L"删除"},
          {IDC_BTN_OK, L"Button", 0, L"关闭窗口"}}},
        {IDD_WHITELIST_ADD, false,
         {{IDC_BTN_CLOSE, L"Button", 0, nullptr},
          {IDC_EDIT_PATH, L"Edit", 0, nullptr},
          {IDC_EDIT_DESCRIPTION, L"Edit", 0, nullptr},
          {IDC_BTN_BROWSE, L"Button", 0, L"浏览"},
          {IDC_BTN_OK, L"Button", 0, L"确定"},
          {IDC_BTN_CANCEL, L"Button", 0, L"取消"}}},
        {IDD_VIEW_BIND, false,
         {{IDC_BTN_CLOSE, L"Button", 0, nullptr},
          {IDC_LIST, L"SysListView32", kList, nullptr},
          {IDC_BTN_OK, L"Button", 0, L"确定"}}},
        {IDD_IPMAC, false,
         {{IDC_BTN_CLOSE, L"Button", 0, nullptr},
          {IDC_LIST, L"SysListView32", kList, nullptr},
          {IDC_BTN_ADD, L"Button", 0, L"添加网关"},
          {IDC_BTN_ADD_DNS, L"Button", 0, L"添加DNS"},
          {IDC_BTN_DELETE, L"Button", 0, L"删除"}}},
        {IDD_IPMAC_ADD, false,
         {{IDC_BTN_CLOSE, L"Button", 0, nullptr},
          {IDC_IPADDRESS, L"SysIPAddress32", 0, nullptr},
          {IDC_EDIT_MAC, L"Edit", 0, nullptr},
          {IDC_BTN_LOOKUP_MAC, L"Button", 0, L"自动获取"},
          {IDC_BTN_LOOKUP_PAIR, L"Button", 0, L"获取网关IP/MAC"},
          {IDC_BTN_OK, L"Button", 0, L"确定"},
          {IDC_BTN_CANCEL, L"Button", 0, L"取消"}}},
        {IDD_LOG, false,
         {{IDC_BTN_CLOSE, L"Button", 0, nullptr},
          {IDC_LIST, L"SysListView32", kList, nullptr},
          {IDC_BTN_CLEAR_LOG, L"Button", 0, L"清空所有日志"},
          {IDC_BTN_REFRESH, L"Button", 0, L"刷新"}}},
    };
    return dialogs;
}

INT_PTR CALLBACK QuietDialogProc(HWND, UINT msg, WPARAM, LPARAM)
{
    return msg == WM_INITDIALOG ? TRUE : FALSE;
}

std::wstring ClassOf(HWND hwnd)
{
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    return name;
}

TEST_F(PageResources, EveryDialogHasItsControls)
{
    uitest::TestParent parent(800, 500);
    for (const DialogCase& d : Dialogs()) {
        HWND dialog = CreateDialogParamW(m_module, MAKEINTRESOURCEW(d.id),
                                         d.child ? parent.hwnd() : nullptr, QuietDialogProc, 0);
        ASSERT_TRUE(dialog) << "dialog " << d.id << " cannot be created";
        const DWORD style = GetWindowLongW(dialog, GWL_STYLE);
        if (d.child) {
            EXPECT_TRUE(style & WS_CHILD) << "dialog " << d.id;
        } else {
            EXPECT_TRUE(style & WS_POPUP) << "dialog " << d.id;
            EXPECT_EQ(0u, style & (WS_CAPTION | WS_THICKFRAME)) << "dialog " << d.id;
        }
        int children = 0;
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ++children;
        EXPECT_EQ(int(d.controls.size()), children) << "dialog " << d.id;
        for (const ControlCase& c : d.controls) {
            HWND control = GetDlgItem(dialog, c.id);
            ASSERT_TRUE(control) << "dialog " << d.id << " lacks control " << c.id;
            EXPECT_EQ(0, lstrcmpiW(c.className, ClassOf(control).c_str()))
                << "dialog " << d.id << ", control " << c.id;
            const DWORD controlStyle = GetWindowLongW(control, GWL_STYLE);
            EXPECT_EQ(c.style, controlStyle & c.style) << "dialog " << d.id << ", control " << c.id;
            if (c.text) {
                EXPECT_EQ(std::wstring(c.text), uitest::GetText(control))
                    << "dialog " << d.id << ", control " << c.id;
            }
            // The page shows the controls of its current view itself.
            if (d.child) {
                EXPECT_FALSE(controlStyle & WS_VISIBLE) << "page control " << c.id << " shown";
            }
        }
        DestroyWindow(dialog);
    }
}

struct BitmapCase {
    UINT id;
    int width;
    int height;
    int frames;  // equal-width frames; 1 for a plain bitmap
};

const BitmapCase kBitmaps[] = {
    {IDB_SWITCH_ON, 228, 22, 3},       {IDB_SWITCH_OFF, 228, 22, 3},
    {IDB_BUTTON_60, 240, 24, 4},       {IDB_BUTTON_85, 340, 24, 4},
    {IDB_BUTTON_120, 480, 24, 4},      {IDB_LARGE_ENABLE, 510, 51, 3},
    {IDB_LARGE_UPGRADE, 510, 51, 3},   {IDB_LARGE_RESTART, 510, 51, 3},
    {IDB_GREEN_BUTTON, 376, 29, 4},    {IDB_PANEL, 5, 168, 1},
    {IDB_SIDE_PANEL, 7, 168, 1},       {IDB_PILL_GREEN, 30, 21, 1},
    {IDB_PILL_ORANGE, 30, 21, 1},      {IDB_STEP_HIGHLIGHT, 26, 24, 1},
    {IDB_PICTURE_FRAME, 38, 180, 1},   {IDB_CLOSE_BUTTON, 188, 22, 4},
    {IDB_CHECK_BOXES, 104, 13, 8},     {IDB_BAR_TRACK, 18, 15, 1},
    {IDB_BAR_FILL, 71, 15, 1},         {IDB_LIST_HEADER, 4, 21, 1},
    {IDB_SORT_ARROWS, 14, 5, 2},       {IDB_LIST_ROW, 5, 63, 1},
    {IDB_LIST_ROW_SELECTED, 5, 63, 1}, {IDB_POPUP_FRAME, 70, 222, 1},
};

TEST_F(PageResources, EveryBitmapHasItsSizeAndFrames)
{
    for (const BitmapCase& c : kBitmaps) {
        HBITMAP bitmap = static_cast<HBITMAP>(LoadImageW(m_module, MAKEINTRESOURCEW(c.id),
                                                         IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        ASSERT_TRUE(bitmap) << "bitmap " << c.id << " missing";
        DIBSECTION ds = {};
        GetObjectW(bitmap, sizeof ds, &ds);
        EXPECT_EQ(c.width, ds.dsBm.bmWidth) << "bitmap " << c.id;
        EXPECT_EQ(c.height, ds.dsBm.bmHeight) << "bitmap " << c.id;
        EXPECT_EQ(8, ds.dsBm.bmBitsPixel) << "bitmap " << c.id << ": 8 bits with a palette";
        DeleteObject(bitmap);

        EXPECT_EQ(0, c.width % c.frames) << "bitmap " << c.id;
        if (c.frames < 2) continue;
        const int frameWidth = c.width / c.frames;
        HIMAGELIST strip = ImageList_LoadImageW(m_module, MAKEINTRESOURCEW(c.id), frameWidth, 0,
                                                CLR_NONE, IMAGE_BITMAP, LR_CREATEDIBSECTION);
        ASSERT_TRUE(strip) << "bitmap " << c.id << " as an image list";
        EXPECT_EQ(c.frames, ImageList_GetImageCount(strip)) << "bitmap " << c.id;
        ImageList_Destroy(strip);
    }
}

struct PictureCase {
    UINT id;
    int width;
    int height;
    int frames;
};

const PictureCase kPictures[] = {
    {IDR_PNG_FEATURE_ICONS, 160, 32, 5}, {IDR_PNG_COMPUTER, 192, 64, 3},
    {IDR_PNG_ROUTER, 192, 64, 3},        {IDR_PNG_LINK_GLYPHS, 72, 12, 6},
    {IDR_PNG_TITLE_PLATE, 102, 27, 1},   {IDR_PNG_NETWORK_DIAGRAM, 269, 225, 1},
    {IDR_PNG_DIGITS, 110, 13, 11},       {IDR_PNG_STEP_NUMBERS, 54, 27, 2},
    {IDR_PNG_CHEVRON, 9, 9, 1},          {IDR_PNG_MESSAGE_ICONS, 205, 40, 5},
};

bool HasChunk(const std::vector<uint8_t>& png, const char type[4])
{
    for (size_t at = 8; at + 8 <= png.size();) {
        if (memcmp(&png[at + 4], type, 4) == 0) return true;
        at += 12 + ((png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3]);
    }
    return false;
}

TEST_F(PageResources, EveryPictureIsAPalettePngWithTransparency)
{
    for (const PictureCase& c : kPictures) {
        const std::vector<uint8_t> png = Data(MAKEINTRESOURCEW(c.id), L"PNG");
        ASSERT_GT(png.size(), 33u) << "picture " << c.id << " missing";
        EXPECT_EQ(3, png[25]) << "picture " << c.id << ": colour type palette";
        EXPECT_EQ(0, png[28]) << "picture " << c.id << ": not interlaced";
        EXPECT_TRUE(HasChunk(png, "tRNS")) << "picture " << c.id << ": transparency chunk";

        HBITMAP dib = DecodePng(png.data(), png.size(), true);
        ASSERT_TRUE(dib) << "picture " << c.id << " does not decode";
        DIBSECTION ds = {};
        GetObjectW(dib, sizeof ds, &ds);
        EXPECT_EQ(c.width, ds.dsBm.bmWidth) << "picture " << c.id;
        EXPECT_EQ(c.height, ds.dsBm.bmHeight) << "picture " << c.id;
        EXPECT_EQ(32, ds.dsBm.bmBitsPixel) << "picture " << c.id;
        EXPECT_TRUE(pngtest::DibIsTopDown(dib)) << "picture " << c.id << ": top-down rows";
        EXPECT_EQ(0, c.width % c.frames) << "picture " << c.id;
        DeleteObject(dib);
    }
}

// The decoder's pixels are libpng's own: every picture, byte for byte, as
// the simplified API decodes it, premultiplied the same way and without.
TEST_F(PageResources, EveryPictureDecodesToTheSimplifiedApisPixels)
{
    for (const PictureCase& c : kPictures) {
        const std::vector<uint8_t> png = Data(MAKEINTRESOURCEW(c.id), L"PNG");
        for (const bool premultiply : {true, false}) {
            const pngtest::Bytes expected = pngtest::SimplifiedDibMemory(png, 32, premultiply);
            ASSERT_FALSE(expected.empty()) << "picture " << c.id;
            HBITMAP dib = DecodePng(png.data(), png.size(), premultiply);
            ASSERT_TRUE(dib) << "picture " << c.id << " does not decode";
            EXPECT_EQ("", pngtest::FirstDifference(expected, pngtest::DibMemory(dib)))
                << "picture " << c.id << (premultiply ? ", premultiplied" : ", straight");
            DeleteObject(dib);
        }
    }
}

// The directory of an icon group: sizes and colour depths of its images.
std::vector<std::pair<int, int>> IconEntries(const std::vector<uint8_t>& group)
{
    std::vector<std::pair<int, int>> entries;
    if (group.size() < 6) return entries;
    const int count = group[4] | (group[5] << 8);
    for (int i = 0; i < count && 6 + 14 * (i + 1) <= int(group.size()); ++i) {
        const uint8_t* e = &group[6 + 14 * i];
        const int size = e[0] ? e[0] : 256;
        entries.emplace_back(size, e[6] | (e[7] << 8));
    }
    return entries;
}

TEST_F(PageResources, IconsHaveTheirSizes)
{
    const std::vector<std::pair<int, int>> popup = {{48, 32}, {32, 32}, {16, 32}};
    const std::vector<std::pair<int, int>> program = {{32, 32}, {16, 32}};
    EXPECT_EQ(popup, IconEntries(Data(MAKEINTRESOURCEW(IDI_POPUP), RT_GROUP_ICON)));
    EXPECT_EQ(program, IconEntries(Data(MAKEINTRESOURCEW(IDI_PROGRAM), RT_GROUP_ICON)));
    for (UINT id : {IDI_POPUP, IDI_PROGRAM}) {
        HICON icon = static_cast<HICON>(
            LoadImageW(m_module, MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
        EXPECT_TRUE(icon) << "icon " << id;
        if (icon) DestroyIcon(icon);
    }
}

TEST_F(PageResources, VersionAndManifestArePresent)
{
    EXPECT_FALSE(Data(MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION).empty());
    const std::vector<uint8_t> manifest = Data(MAKEINTRESOURCEW(2), RT_MANIFEST);
    const std::string text(manifest.begin(), manifest.end());
    EXPECT_NE(std::string::npos, text.find("Microsoft.Windows.Common-Controls"));
}

}  // namespace
