// The four detail lists on real report list views (common controls 6, as
// the page's dialogs make them): their columns, the order each column sorts
// in, the check boxes as painted while the mouse is over them and pressed,
// the column width rules, the log's fit-to-text double-click, type-ahead by
// each row type's key, and rows and icons freed once.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DVListViewTestSupport.h"
#include "ResourceCounts.h"
#include "TestClock.h"
#include "UiTest.h"
#include "controls/TextMeasure.h"
#include "dialogs/ListViewBindIPMac.h"
#include "dialogs/ListViewIPMac.h"
#include "dialogs/ListViewLog.h"
#include "dialogs/LogTimeText.h"
#include "dialogs/ListViewWhiteList.h"
#include "dll/PageModule.h"
#include "frame/ActivationContext.h"
#include "toolkit/Module.h"

namespace {

using listtest::Skin;

// Mouse positions in these tests are client coordinates of the list or its header, so no expected
// value depends on where on the screen the host stands.
constexpr int kHostX = 300;
constexpr int kHostY = 520;

// One of the lists in a host window that serves it as its dialog does.
template <class List>
struct DetailList {
    // The host knows its list before either window exists, because an owner-drawn list view asks
    // its parent for the row height while it is being created. The skin goes on last, when the
    // list object is attached to the control.
    explicit DetailList(int width = 640, int height = 300)
    {
        listtest::PageModule();
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&controls);
        host.list = &list;
        const RECT rc = {kHostX, kHostY, kHostX + width, kHostY + height};
        // Topmost keeps other windows from covering the list while its picture is taken. Clipping
        // the children keeps the host from painting over the list.
        host.Create(nullptr, rc, L"detail list host", WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOPMOST);
        {
            // The list view class name is resolved to a common controls version at the moment of
            // creation, so the context has to be active around this one call and can be left right
            // after it.
            ActivationContextScope controls6(PageModuleContext().instance);
            // With owner data the control keeps no row contents and asks its parent for them, and
            // with fixed owner drawing the parent is also asked to draw each row. Single selection
            // is what lets Selected() stop at the first selected item.
            window = CreateWindowExW(0, WC_LISTVIEWW, L"",
                                     WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED |
                                         LVS_OWNERDATA |
                                         LVS_SINGLESEL,
                                     0, 0, width, height, host,
                                     reinterpret_cast<HMENU>(INT_PTR{listtest::kListId}),
                                     GetModuleHandleW(nullptr), nullptr);
        }
        // Messages sent while the control was being created went past the list object. From here
        // on its handlers see them before the control does.
        list.SubclassWindow(window);
        // Shown without activation, so a test does not take the keyboard focus away from another
        // window.
        ShowWindow(host, SW_SHOWNOACTIVATE);
        const CNorvakSkinRes& skin = Skin();
        list.SetHeaderSkin(true, skin.font12, skin.bmpListHeader, skin.bmpSortArrows, 0x000000);
        // Three of the four backgrounds are the same picture, so only the selected one looks
        // different. The check box and text checks therefore see the same ground whether or not
        // the pointer is over the row.
        list.SetRowBackgrounds(skin.bmpListRow, skin.bmpListRowSelected, skin.bmpListRow,
                               skin.bmpListRow);
        UpdateWindow(host);
    }
    ~DetailList()
    {
        // Destroying the host destroys the list view with it, while both wrapper objects still
        // exist, as members go only after this body. The pump then removes messages left in the
        // queue, so that none reaches the next test.
        if (host.m_hWnd) DestroyWindow(host.m_hWnd);
        uitest::PumpPending();
    }

    HWND Header() const { return reinterpret_cast<HWND>(SendMessageW(window, LVM_GETHEADER, 0, 0)); }
    int Width(int column) const
    {
        return static_cast<int>(SendMessageW(window, LVM_GETCOLUMNWIDTH, column, 0));
    }
    int Selected() const
    {
        // The search starts at -1, before the first item. The answer is -1 when nothing is
        // selected, which the type-ahead test relies on.
        return static_cast<int>(SendMessageW(window, LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                             LVNI_SELECTED));
    }
    // The right edge of column, in header coordinates.
    int Edge(int column) const
    {
        int edge = 0;
        // For the log's column 1 this gives 80 + 85 = 165. It holds as long as the columns stand
        // in index order.
        for (int i = 0; i <= column; ++i) edge += Width(i);
        return edge;
    }

    // The host keeps a pointer to the list, so the list is declared first: members are destroyed
    // in reverse order, and the host goes before what it points to.
    List list;
    listtest::ListHost host;
    HWND window = nullptr;
};

// The time text and the MAC are the same in every row, so rows can differ in column 0 only by the
// numeric time. Callers hand the new row to AddRow and do not delete it.
_LVITEM_LOG* LogRow(const wchar_t* kind, const wchar_t* address, const wchar_t* count,
                    int64_t time = 0, const wchar_t* program = L"")
{
    return new _LVITEM_LOG(L"12:00:00", kind, address, L"00-11-22-33-44-55", L"", program, count,
                           time);
}

// The address has its first octet in the lowest byte: 0x0101A8C0 is C0, A8, 01, 01 from the bottom
// up, which is 192.168.1.1. The caller owns the row until it gives it to a list.
_LVITEM_IPMAC* IpMacRow(uint32_t address, uint8_t lastMacByte, bool ticked)
{
    const uint8_t mac[kMacAddressBytes] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, lastMacByte};
    auto* row = new _LVITEM_IPMAC(address, mac);
    row->m_nTicked = ticked ? 1 : 0;
    return row;
}

// Column titles, widths and header alignment of every list.
struct ColumnCase {
    const wchar_t* title;
    int width;
    int justify;  // HDF_LEFT, HDF_RIGHT, HDF_CENTER
};

// Checks a fresh list twice over: what the list object reports, and what the header and the
// control really hold. A failed assertion leaves only this function, so the other lists of the
// calling test are still checked.
template <class List, class Row>
void ExpectColumns(const char* name, const std::vector<ColumnCase>& expected)
{
    DetailList<List> f;
    EXPECT_EQ(48, f.list.GetRowHeight()) << name;
    // This has to stop the function on a mismatch, because the loop below asks the header for one
    // column per expected entry.
    ASSERT_EQ(static_cast<int>(expected.size()), f.list.GetColumnCount()) << name;
    for (size_t i = 0; i < expected.size(); ++i) {
        wchar_t text[64] = {};
        HDITEMW item = {};
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
        item.pszText = text;
        item.cchTextMax = 64;
        ASSERT_TRUE(SendMessageW(f.Header(), HDM_GETITEMW, i, reinterpret_cast<LPARAM>(&item)));
        EXPECT_STREQ(expected[i].title, text) << name << " column " << i;
        EXPECT_EQ(expected[i].width, item.cxy) << name << " column " << i;
        // The format also carries bits that have nothing to do with alignment, such as the one for
        // a text, so only the alignment bits are compared.
        EXPECT_EQ(expected[i].justify, item.fmt & HDF_JUSTIFYMASK) << name << " column " << i;
    }
    // Rows are as tall as the owner answers for the list.
    f.list.AddRow(new Row());
    RECT rc = {};
    // The message reads from the left field which rectangle is wanted, then overwrites the whole
    // structure with the answer. A height of 48 here shows that the control itself took over the
    // row height the list reports.
    rc.left = LVIR_BOUNDS;
    SendMessageW(f.window, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rc));
    EXPECT_EQ(48, rc.bottom - rc.top) << name;
}

TEST(DetailLists, HaveTheirColumnsFromTheStringTable)
{
    // The widths add up to 602 for the log and to 535 for each of the other three lists. All fit
    // into the default width of 640, so no list starts out needing to scroll sideways.
    ExpectColumns<CListViewLog, _LVITEM_LOG>(
        "log", {{L"拦截时间", 80, HDF_LEFT},
                {L"拦截类型", 85, HDF_LEFT},
                {L"攻击源IP", 95, HDF_LEFT},
                {L"攻击源MAC", 100, HDF_LEFT},
                {L"攻击源机器名", 100, HDF_LEFT},
                {L"攻击源程序", 77, HDF_LEFT},
                {L"攻击次数", 65, HDF_RIGHT}});
    ExpectColumns<CListViewBindIPMac, _LVITEM_BINDIPMAC>(
        "binding", {{L"本机IP", 125, HDF_LEFT},
                    {L"本机MAC", 140, HDF_LEFT},
                    {L"网关或DNS对应IP", 140, HDF_LEFT},
                    {L"网关或DNS对应MAC", 130, HDF_LEFT}});
    ExpectColumns<CListViewIPMac, _LVITEM_IPMAC>(
        "guarded", {{L"", 25, HDF_CENTER},
                    {L"网关或DNS对应IP", 250, HDF_LEFT},
                    {L"网关或DNS对应MAC", 260, HDF_LEFT}});
    ExpectColumns<CListViewWhiteList, _LVITEM_WHITELIST>(
        "whitelist", {{L"", 25, HDF_CENTER},
                      {L"添加时间", 140, HDF_LEFT},
                      {L"程序", 240, HDF_LEFT},
                      {L"说明", 130, HDF_LEFT}});
}

// The texts are copied out in the current row order, so a result stays valid when the list is
// sorted again. The column must be one that has a text, as the pointer is followed without a test.
std::vector<std::wstring> LogColumn(const CListViewLog& list, int column)
{
    std::vector<std::wstring> texts;
    for (int i = 0; i < list.GetRowCount(); ++i)
        texts.push_back(*static_cast<const _LVITEM_LOG*>(list.GetRowData(i))->ColumnText(column));
    return texts;
}

TEST(DetailLists, TheLogSortsCountsAndTimesAsNumbersAndAddressesAsText)
{
    DetailList<CListViewLog> f;
    {
        CDVListView::UpdateScope update(f.list);
        // The counts 10, 9 and 100 would sort as 10, 100, 9 if they were compared as text, so the
        // expected 9, 10, 100 can only come from comparing numbers.
        f.list.AddRow(LogRow(L"ARP攻击", L"9.0.0.1", L"10", 300));
        // The negative time must come first. Read as an unsigned number it would be huge and come
        // last.
        f.list.AddRow(LogRow(L"IP冲突", L"10.0.0.1", L"9", -5));
        f.list.AddRow(LogRow(L"arp欺骗", L"100.0.0.1", L"100", 20));
    }
    struct SortCase {
        int column;
        bool ascending;
        std::vector<std::wstring> order;  // of the count texts
    };
    const SortCase cases[] = {
        {6, true, {L"9", L"10", L"100"}},
        {6, false, {L"100", L"10", L"9"}},
        {2, true, {L"9", L"100", L"10"}},   // 10.0.0.1, 100.0.0.1, 9.0.0.1
        {2, false, {L"10", L"100", L"9"}},
        {0, true, {L"9", L"100", L"10"}},   // times -5, 20, 300
        {1, true, {L"10", L"100", L"9"}},   // "ARP攻击" = "arp…" < "IP冲突" without case
    };
    for (const SortCase& c : cases) {
        // The rows are not put back between cases, so each sort starts from the order the one
        // before it left.
        ASSERT_TRUE(f.list.SortRows(c.column, c.ascending));
        EXPECT_EQ(c.order, LogColumn(f.list, 6))
            << "column " << c.column << (c.ascending ? " ascending" : " descending");
    }
    // The exact reverse of the ascending case for column 1 above. The lambda sorts first and then
    // reads, and the parentheses around the vector keep its commas from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<std::wstring>{L"IP冲突", L"arp欺骗", L"ARP攻击"}), [&] {
        f.list.SortRows(1, false);
        return LogColumn(f.list, 1);
    }());
}

// The compare functions are static and need no window, so rows are compared directly here,
// including column numbers just past the last one, which must compare as equal.
TEST(DetailLists, EachListComparesItsColumnsAsItsTableSays)
{
    // Rows a and b of each list compare as expected for ascending order.
    struct CompareCase {
        const char* name;
        // The lambdas refer to the rows below instead of copying them, so the rows have to be
        // declared before the table and live as long as it.
        std::function<int()> compare;
        int expected;  // sign
    };
    // The count is the largest unsigned 64-bit number. Wrapped into a signed one it would be -1
    // and sort below the 2 of logB, while the table expects it above.
    const _LVITEM_LOG logA(L"", L"a", L"", L"", L"", L"", L"18446744073709551615", 0);
    const _LVITEM_LOG logB(L"", L"A", L"", L"", L"", L"", L"2", 0);
    // 18 digits are read directly, 19 by the runtime; so is what is not
    // plain digits.
    const _LVITEM_LOG log18(L"", L"", L"", L"", L"", L"", L"999999999999999999", 0);
    // One more than the count of log18. Compared as text, the leading 1 would put it before the
    // leading 9, so the expected -1 needs both ways of reading to agree on the value.
    const _LVITEM_LOG log19(L"", L"", L"", L"", L"", L"", L"1000000000000000000", 0);
    // As text the space would sort before the 9, and reading that stopped at the space would give
    // 0. Only the value 12 makes this row the larger one.
    const _LVITEM_LOG logSpaced(L"", L"", L"", L"", L"", L"", L" 12", 0);
    const _LVITEM_LOG logNine(L"", L"", L"", L"", L"", L"", L"9", 0);
    const _LVITEM_BINDIPMAC bindA(L"10.0.0.2", L"AA", L"g", L"m");
    const _LVITEM_BINDIPMAC bindB(L"9.0.0.1", L"aa", L"G", L"n");
    std::unique_ptr<_LVITEM_IPMAC> ipA(IpMacRow(0x0100000A, 1, true));
    std::unique_ptr<_LVITEM_IPMAC> ipB(IpMacRow(0x01000009, 2, false));
    // The file names are Zed.exe and apple.exe. An upper-case Z sorts before a lower-case a by
    // character code, so the expected order also shows that case is ignored.
    _LVITEM_WHITELIST whiteA(1, L"C:\\b\\Zed.exe", L"x");
    _LVITEM_WHITELIST whiteB(2, L"C:\\a\\apple.exe", L"X");
    // The time texts are set against the add times: whiteA has the smaller number, 1, but the
    // later text. The expected 1 for column 1 therefore shows that the text decides.
    whiteA.m_strTime = L"2026-01-02 00:00:00";
    whiteB.m_strTime = L"2026-01-01 00:00:00";
    const CompareCase cases[] = {
        {"log kind, case ignored", [&] { return CListViewLog::CompareRows(logA, logB, 1); }, 0},
        // Beyond 64 bits the count reads as the largest value.
        {"log count", [&] { return CListViewLog::CompareRows(logA, logB, 6); }, 1},
        {"log count, 18 and 19 digits",
         [&] { return CListViewLog::CompareRows(log18, log19, 6); }, -1},
        {"log count with a leading space",
         [&] { return CListViewLog::CompareRows(logSpaced, logNine, 6); }, 1},
        {"log column 7", [&] { return CListViewLog::CompareRows(logA, logB, 7); }, 0},
        {"bind local address as text",
         [&] { return CListViewBindIPMac::CompareRows(bindA, bindB, 0); }, -1},
        {"bind MAC, case ignored",
         [&] { return CListViewBindIPMac::CompareRows(bindA, bindB, 1); }, 0},
        {"bind gateway MAC", [&] { return CListViewBindIPMac::CompareRows(bindA, bindB, 3); }, -1},
        {"bind column 4", [&] { return CListViewBindIPMac::CompareRows(bindA, bindB, 4); }, 0},
        {"guarded ticked", [&] { return CListViewIPMac::CompareRows(*ipA, *ipB, 0); }, 1},
        {"guarded address text", [&] { return CListViewIPMac::CompareRows(*ipA, *ipB, 1); }, -1},
        {"guarded MAC text", [&] { return CListViewIPMac::CompareRows(*ipA, *ipB, 2); }, -1},
        {"whitelist time text",
         [&] { return CListViewWhiteList::CompareRows(whiteA, whiteB, 1); }, 1},
        {"whitelist file name",
         [&] { return CListViewWhiteList::CompareRows(whiteA, whiteB, 2); }, 1},
        {"whitelist description, case ignored",
         [&] { return CListViewWhiteList::CompareRows(whiteA, whiteB, 3); }, 0},
        {"whitelist column 4",
         [&] { return CListViewWhiteList::CompareRows(whiteA, whiteB, 4); }, 0},
    };
    for (const CompareCase& c : cases) {
        // A compare function may return any positive or negative number, so the result is reduced
        // to -1, 0 or 1 before it is checked.
        const int result = c.compare();
        EXPECT_EQ(c.expected, (result > 0) - (result < 0)) << c.name;
    }
}

// Whether the capture shows frame `frame` of the skin's check-box strip in
// rc: every pixel of the frame that is not magenta, the rest transparent.
testing::AssertionResult ShowsCheckBoxFrame(const uitest::Capture& capture, const RECT& rc,
                                            int frame)
{
    HBITMAP strip = Skin().bmpCheckBoxes;
    BITMAP info = {};
    GetObjectW(strip, sizeof info, &info);
    // The frames stand side by side in one bitmap, so frame n starts at n times this width.
    const int width = info.bmWidth / kCheckBoxFrames;
    // A box rectangle that was never filled in also ends here, before any pixel is read.
    if (rc.right - rc.left != width || rc.bottom - rc.top != info.bmHeight)
        return testing::AssertionFailure() << "the box is not one frame in size";
    for (int y = 0; y < info.bmHeight; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t want = listtest::BitmapPixel(strip, frame * width + x, y);
            // Magenta marks the transparent part of a frame. What shows through there is the row's
            // background, so those pixels are not compared.
            if (want == 0xFF00FF) continue;
            const uint32_t got = capture.At(rc.left + x, rc.top + y);
            if (got != want)
                return testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << std::hex << got
                       << " instead of " << want << " of frame " << std::dec << frame;
        }
    }
    return testing::AssertionSuccess();
}

// The guarded list with the picture taken as the hook for the left button
// has done its part, before the control sees the press.
class PressCapturingIPMacList : public CListViewIPMac {
public:
    // Filled during the press and read by the test once the message has returned.
    uitest::Capture pressed;

protected:
    bool OnLButtonDownHook(UINT uMsg, WPARAM wParam, LPARAM lParam) override
    {
        // The base class goes first so that its pressed state is set when the picture is taken.
        // Its answer is passed on unchanged, so the list handles the press as it would without the
        // capture.
        const bool claimed = CListViewIPMac::OnLButtonDownHook(uMsg, wParam, lParam);
        pressed = uitest::CaptureWindow(m_hWnd);
        return claimed;
    }
};

TEST(DetailLists, ATickedBoxShowsHoverUnderThePointerAndPressedWhileHeld)
{
    // Frames that the test must tell apart do differ.
    for (int frame : {4, 6}) {
        const RECT probe = {0, 0, 13, 13};
        uitest::Capture strip = uitest::Render(13, 13, [&](HDC dc) {
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(source, Skin().bmpCheckBoxes);
            BitBlt(dc, 0, 0, 13, 13, source, frame * 13, 0, SRCCOPY);
            // A bitmap can be selected into only one device context at a time, and the lists go on
            // painting from this shared strip, so it has to be released before the context is
            // deleted.
            SelectObject(source, old);
            DeleteDC(source);
        });
        ASSERT_FALSE(ShowsCheckBoxFrame(strip, probe, 5)) << "frame " << frame << " looks like 5";
    }

    DetailList<PressCapturingIPMacList> f;
    f.list.AddRow(IpMacRow(0x0101A8C0, 1, true));
    f.list.AddRow(IpMacRow(0x0201A8C0, 2, false));
    // The picture is taken before the rectangles of the check boxes are read from the rows, so
    // that the list has been painted by then.
    uitest::Capture before = uitest::CaptureWindow(f.window);
    auto* ticked = static_cast<_LVITEM_IPMAC*>(f.list.GetRowData(0));
    auto* unticked = static_cast<_LVITEM_IPMAC*>(f.list.GetRowData(1));
    const RECT box = ticked->m_rcCheckBox;
    // Centred in the 25-pixel column less 4 on each side, and in the 48-pixel row.
    RECT row = {};
    row.left = LVIR_BOUNDS;
    SendMessageW(f.window, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    // The column leaves 25 - 8 = 17 pixels for a box of 13, so the box starts at 4 + 2 = 6.
    EXPECT_EQ(4 + (17 - 13) / 2, box.left);
    // The 35 spare pixels are halved in whole numbers, so the box starts 17 below the top of the
    // row.
    EXPECT_EQ(row.top + (48 - 13) / 2, box.top);
    EXPECT_TRUE(ShowsCheckBoxFrame(before, box, 4));
    EXPECT_TRUE(ShowsCheckBoxFrame(before, unticked->m_rcCheckBox, 0));

    const LPARAM onBox = MAKELPARAM((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    // The message is sent, not posted, so the hot row and state can be read as soon as the call
    // returns.
    SendMessageW(f.window, WM_MOUSEMOVE, 0, onBox);
    EXPECT_EQ(0, f.list.GetHotRow());
    EXPECT_EQ(CCheckBoxListView::kHotOver, f.list.GetHotState());
    EXPECT_TRUE(ShowsCheckBoxFrame(uitest::CaptureWindow(f.window), box, 5));

    // The release is queued before the press is sent, because a list view may wait in its own
    // message loop for the button to come up while it handles a press. Without it the next call
    // might not return.
    PostMessageW(f.window, WM_LBUTTONUP, 0, onBox);
    SendMessageW(f.window, WM_LBUTTONDOWN, MK_LBUTTON, onBox);
    EXPECT_TRUE(ShowsCheckBoxFrame(f.list.pressed, box, 6));
    // Handles the release in case the control has not taken it from the queue itself, so that the
    // button no longer counts as held in the moves below.
    uitest::PumpPending();

    // Beside the box, in its cell or the next one: no longer hot.
    for (int x : {static_cast<int>(box.left) - 2, 100}) {
        // The first x is 6 - 2 = 4, still in the check box column, and 100 lies in the column that
        // spans 25 to 275. Both are in row 0, so being in the right row alone must not make the
        // box hot.
        SendMessageW(f.window, WM_MOUSEMOVE, 0, MAKELPARAM(x, box.top + 2));
        EXPECT_EQ(CCheckBoxListView::kHotNone, f.list.GetHotState()) << "x " << x;
        // Frame 4 is the ticked box at rest, so the click above is also expected to have left the
        // row ticked.
        EXPECT_TRUE(ShowsCheckBoxFrame(uitest::CaptureWindow(f.window), box, 4)) << "x " << x;
    }
}

// The pointer moves from the ticked box of row 0 onto the box of row 1,
// then leaves the list: each box whose picture changes is drawn anew.
TEST(DetailLists, MovingBetweenBoxesAndLeavingRepaintsTheBoxesThatChange)
{
    DetailList<CListViewWhiteList> f;
    f.list.AddRow(new _LVITEM_WHITELIST(1, L"C:\\a.exe", L""));
    f.list.AddRow(new _LVITEM_WHITELIST(2, L"C:\\b.exe", L""));
    // The picture itself is not used. The call makes the list paint before the box rectangles are
    // read from the rows.
    uitest::CaptureWindow(f.window);
    const RECT box0 = static_cast<_LVITEM_WHITELIST*>(f.list.GetRowData(0))->m_rcCheckBox;
    const RECT box1 = static_cast<_LVITEM_WHITELIST*>(f.list.GetRowData(1))->m_rcCheckBox;
    ASSERT_FALSE(IsRectEmpty(&box0));
    auto centre = [](const RECT& rc) {
        return MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    };
    auto repaints = [&](const RECT& rc) {
        // GetUpdateRgn copies into a region that must already exist. The query does not validate
        // anything, so several boxes can be asked about after one move.
        HRGN update = CreateRectRgn(0, 0, 0, 0);
        GetUpdateRgn(f.window, update, FALSE);
        const bool inside = RectInRegion(update, &rc) != FALSE;
        DeleteObject(update);
        return inside;
    };

    SendMessageW(f.window, WM_MOUSEMOVE, 0, centre(box0));
    // Clears what the first move marked for repainting, so that the checks below see only what the
    // second move marks.
    ValidateRect(f.window, nullptr);
    SendMessageW(f.window, WM_MOUSEMOVE, 0, centre(box1));
    EXPECT_EQ(1, f.list.GetHotRow());
    EXPECT_EQ(CCheckBoxListView::kHotOver, f.list.GetHotState());
    EXPECT_TRUE(repaints(box0)) << "row 0 keeps showing hover";
    EXPECT_TRUE(repaints(box1)) << "row 1 does not show hover";

    ValidateRect(f.window, nullptr);
    // The leave message is sent by hand, as the real pointer never entered the list.
    SendMessageW(f.window, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(-1, f.list.GetHotRow());
    EXPECT_EQ(CCheckBoxListView::kHotNone, f.list.GetHotState());
    EXPECT_TRUE(repaints(box1)) << "row 1 keeps showing hover after the pointer left";
    // Row 0 stopped being hot in the step before, so leaving the list changes nothing in its
    // picture and must not repaint it.
    EXPECT_FALSE(repaints(box0));
}

// The bounding box of the dark (text) pixels of the capture inside rc;
// empty when there are none.
RECT DarkPixels(const uitest::Capture& capture, const RECT& rc)
{
    // The limits start inside out, so the first dark pixel sets all four. As right and bottom are
    // one past the last pixel, a single pixel at (10, 5) gives 10, 5, 11, 6.
    RECT found = {LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            const uint32_t p = capture.At(x, y);
            // All three channels have to be below 96, which picks the dark text and passes over
            // coloured pixels and the lighter edges of smoothed glyphs.
            if (((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60) {
                found.left = std::min<LONG>(found.left, x);
                found.top = std::min<LONG>(found.top, y);
                found.right = std::max<LONG>(found.right, x + 1);
                found.bottom = std::max<LONG>(found.bottom, y + 1);
            }
        }
    // Without this an unmatched search would return the inside-out starting limits, and arithmetic
    // on them would give nonsense.
    return found.left == LONG_MAX ? RECT{} : found;
}

RECT Cell(HWND list, int item, int column)
{
    RECT rc = {};
    // The message takes the column in the top field and the wanted part in the left field, and
    // then overwrites both with the rectangle.
    rc.top = column;
    rc.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETSUBITEMRECT, item, reinterpret_cast<LPARAM>(&rc));
    // For column 0 the control answers with the bounds of the whole row, so the right edge is cut
    // back to the width of that column. Otherwise dark text from other columns would be counted as
    // its own.
    if (column == 0) rc.right = rc.left + static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0));
    return rc;
}

TEST(DetailLists, TheLogDrawsItsTextsOnTheRowsLineAndCentresTheCount)
{
    DetailList<CListViewLog> f;
    f.list.AddRow(LogRow(L"ARP攻击", L"10.0.0.1", L"7"));
    const uitest::Capture capture = uitest::CaptureWindow(f.window);
    const RECT time = Cell(f.window, 0, 0);
    const RECT timeText = DarkPixels(capture, time);
    ASSERT_FALSE(IsRectEmpty(&timeText)) << "no time text";
    EXPECT_GE(timeText.left, time.left + 4);
    EXPECT_LE(timeText.left, time.left + 8);  // the glyph's own bearing
    // A line of 16 pixels centred in a row of 48 starts at (48 - 16) / 2 = 16 and ends at 32.
    EXPECT_GE(timeText.top, time.top + 16);
    EXPECT_LE(timeText.bottom, time.top + 16 + 16);

    const RECT count = Cell(f.window, 0, 6);
    const RECT countText = DarkPixels(capture, count);
    ASSERT_FALSE(IsRectEmpty(&countText)) << "no count text";
    const int middle = (count.left + count.right) / 2;
    // The header of this column is aligned right, but the count below it is centred. Two pixels
    // are allowed for the uneven space around a digit.
    EXPECT_NEAR(middle, (countText.left + countText.right) / 2, 2) << "the count is not centred";
    // Empty machine name: nothing drawn there.
    const RECT machine = DarkPixels(capture, Cell(f.window, 0, 4));
    EXPECT_TRUE(IsRectEmpty(&machine));
}

// A 32 x 32 icon of one colour.
HICON MakeSolidIcon(COLORREF colour)
{
    // The colour is a COLORREF with red in the lowest byte, so 0x0000FF is red and appears as
    // 0xFF0000 in a capture. The caller gets the icon and has to destroy it or pass it to a row.
    ICONINFO info = {};
    info.fIcon = TRUE;
    info.hbmColor = listtest::MakeSolidBitmap(32, 32, colour);
    info.hbmMask = CreateBitmap(32, 32, 1, 1, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, info.hbmMask);
    // A bitmap made without initial bits has undefined contents, so the mask has to be filled
    // before it is used.
    PatBlt(dc, 0, 0, 32, 32, BLACKNESS);  // all opaque
    // The mask must be out of the device context before the icon is made from it.
    SelectObject(dc, old);
    DeleteDC(dc);
    HICON icon = CreateIconIndirect(&info);
    // The icon has its own copies of both bitmaps, so these two are deleted here.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return icon;
}

TEST(DetailLists, TheWhitelistDrawsTheIconThenTheNameWithTheDescriptionBelow)
{
    DetailList<CListViewWhiteList> f;
    auto* withIcon = new _LVITEM_WHITELIST(1, L"C:\\Tools\\app.exe", L"");
    withIcon->m_strFileDescription = L"Application";
    withIcon->SetIcon(MakeSolidIcon(0x0000FF));
    f.list.AddRow(withIcon);
    f.list.AddRow(new _LVITEM_WHITELIST(2, L"C:\\Tools\\bare.exe", L""));
    const uitest::Capture capture = uitest::CaptureWindow(f.window);

    const RECT cell = Cell(f.window, 0, CListViewWhiteList::kProgramColumn);
    // The icon stands 4 pixels in from the cell's edge and, being 32 high in a row of 48, 8 pixels
    // down. The four checks below test two opposite corners and a pixel just outside on the right
    // and at the top.
    const int iconX = cell.left + 4;
    const int iconY = cell.top + 8;
    EXPECT_EQ(0xFF0000u, capture.At(iconX, iconY));
    EXPECT_EQ(0xFF0000u, capture.At(iconX + 31, iconY + 31));
    EXPECT_NE(0xFF0000u, capture.At(iconX + 32, iconY + 16));
    EXPECT_NE(0xFF0000u, capture.At(iconX + 16, iconY - 1));

    // The name beside the icon on the first line, the description on the second.
    const RECT name = DarkPixels(capture, RECT{iconX + 32, cell.top, cell.right, cell.top + 8 + 16});
    // The first line takes the pixels from 8 to 24 below the top of the row. The search for the
    // second starts at 25, so a name that ran too low would not be taken for the description.
    const RECT description =
        DarkPixels(capture, RECT{iconX + 32, cell.top + 8 + 17, cell.right, cell.bottom});
    ASSERT_FALSE(IsRectEmpty(&name)) << "no file name";
    ASSERT_FALSE(IsRectEmpty(&description)) << "no file description";
    // The name starts 8 pixels after the 32 pixels of the icon. The two pixels allowed below are
    // for the space that belongs to the first letter.
    EXPECT_GE(name.left, iconX + 40);
    EXPECT_LE(name.left, iconX + 42);
    EXPECT_GE(description.left, iconX + 40);

    // Without an icon the name starts at the cell's inset.
    const RECT bare = Cell(f.window, 1, CListViewWhiteList::kProgramColumn);
    const RECT bareName = DarkPixels(capture, bare);
    ASSERT_FALSE(IsRectEmpty(&bareName));
    EXPECT_LE(bareName.left, bare.left + 6);
    EXPECT_LE(bareName.bottom, bare.top + 8 + 16) << "a second line without a description";
}

// Painting the check boxes, the icons and the two fonts many times leaves
// no device context, bitmap or font selected away behind.
TEST(DetailLists, RepeatedPaintingOfTheCheckBoxListsLeavesNoGdiObjectBehind)
{
    DetailList<CListViewWhiteList> white;
    for (int i = 0; i < 4; ++i) {
        auto* row = new _LVITEM_WHITELIST(i, L"C:\\p" + std::to_wstring(i) + L".exe", L"note");
        row->m_strFileDescription = L"Program";
        // Alternating the tick makes both the ticked and the unticked picture part of each paint.
        row->m_nTicked = i % 2;
        row->SetIcon(MakeSolidIcon(0x00FF00));
        white.list.AddRow(row);
    }
    DetailList<CListViewIPMac> guarded;
    for (int i = 0; i < 4; ++i) guarded.list.AddRow(IpMacRow(0x0101A8C0 + i, i, i % 2 == 0));
    auto paint = [&] {
        for (HWND list : {white.window, guarded.window}) {
            // Invalidating and then updating paints at once inside the call, so that each pass is
            // a paint of its own instead of being merged with others in the queue.
            InvalidateRect(list, nullptr, TRUE);
            UpdateWindow(list);
        }
    };
    // Whatever is created on the first paint and then kept is part of the starting count, so only
    // growth from one paint to the next can fail the test.
    paint();
    uitest::PumpPending();
    const uitest::ResourceCounts before = uitest::CountResources();
    // A single object lost per paint would raise the count by 300 or more.
    for (int i = 0; i < 300; ++i) paint();
    EXPECT_EQ(before.gdiObjects, uitest::CountResources().gdiObjects);
}

void DragDivider(HWND header, int edge, int to)
{
    // The move comes first so that the header sees the pointer on the divider before the press, as
    // with a real mouse. The y of 10 only has to be inside the header.
    SendMessageW(header, WM_MOUSEMOVE, 0, MAKELPARAM(edge, 10));
    SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(edge, 10));
    SendMessageW(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to, 10));
    SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(to, 10));
}

// newWidth is where the pointer lets go, and width is what the column has then; the two differ
// when the list refuses the drag.
struct DragCase {
    int column;
    int newWidth;
    int width;  // afterwards
};

template <class List>
void ExpectDrags(const char* name, const std::vector<DragCase>& cases)
{
    for (const DragCase& c : cases) {
        // Each case gets a new list, so every drag starts from the original widths.
        DetailList<List> f;
        const int edge = f.Edge(c.column);
        // The target is the column's left edge plus the new width. Column 1 of the guarded list
        // ends at 275 and is 250 wide, so a drag to 80 lets go at 105.
        DragDivider(f.Header(), edge, edge - f.Width(c.column) + c.newWidth);
        EXPECT_EQ(c.width, f.Width(c.column))
            << name << ": column " << c.column << " dragged to " << c.newWidth;
    }
}

TEST(DetailLists, DividerDragsKeepTheCheckBoxColumnAndEachListsMinimum)
{
    // A drag below the minimum is dropped, not cut to the minimum: letting go at 79 leaves 250,
    // while 80 is accepted. The check box column stays at 25 both when it is pulled wider and when
    // it is pushed narrower.
    const std::vector<DragCase> checkBoxLists = {
        {0, 60, 25}, {0, 100, 25}, {0, 20, 25}, {1, 79, 250}, {1, 80, 80}, {2, 300, 300}};
    ExpectDrags<CListViewIPMac>("guarded", checkBoxLists);
    ExpectDrags<CListViewWhiteList>("whitelist", {{0, 100, 25}, {1, 79, 140}, {1, 80, 80},
                                                  {3, 60, 130}});
    ExpectDrags<CListViewBindIPMac>("binding", {{0, 79, 125}, {0, 80, 80}, {3, 200, 200}});
    // The log has a lower minimum than the other three lists, 50 instead of 80.
    ExpectDrags<CListViewLog>("log", {{0, 49, 80}, {0, 50, 50}, {6, 120, 120}});
}

void DoubleClickDivider(HWND header, int edge)
{
    SendMessageW(header, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(edge, 10));
    // The second press of a double click has its own release, which is sent too so that the header
    // is not left with the button held.
    SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(edge, 10));
}

TEST(DetailLists, ALogDividerDoubleClickFitsTheColumnToItsWidestText)
{
    DetailList<CListViewLog> f;
    // Put in the middle row, so that fitting to the first or the last row alone would give a
    // different width.
    const std::wstring longProgram = L"C:\\Program Files\\Some Vendor\\long program name.exe";
    f.list.AddRow(LogRow(L"ARP攻击", L"10.0.0.1", L"1", 0, L""));
    f.list.AddRow(LogRow(L"ARP攻击", L"10.0.0.2", L"2", 0, longProgram.c_str()));
    f.list.AddRow(LogRow(L"ARP攻击", L"10.0.0.3", L"3", 0, L"a.exe"));

    // Machine names are all empty: the width stays.
    DoubleClickDivider(f.Header(), f.Edge(4));
    EXPECT_EQ(100, f.Width(4));

    DoubleClickDivider(f.Header(), f.Edge(5));
    const RECT widest = MeasureTexts(f.window, {longProgram}, Skin().font12);
    // The text has to be wider than the starting width of 77, or the next check would not show
    // that the column grew to fit it.
    ASSERT_GT(widest.right, 77);
    // The 8 extra pixels are the inset of 4 on either side of the text.
    EXPECT_EQ(widest.right + 8, f.Width(5));
}

// A key typed a long pause after the one before, on the test's clock.
template <class List>
int TypeInto(uitest::TestClock& clock, DetailList<List>& f, wchar_t c)
{
    // The list goes on using the clock it is given, so callers declare the clock before the list.
    f.list.SetClock(clock);
    // Without the pause a key could be added to the one before, and an n typed after a J would
    // search for both letters together.
    clock.Step(1000);
    SendMessageW(f.window, WM_CHAR, c, 1);
    return f.Selected();
}

TEST(DetailLists, TypeAheadFindsWhitelistRowsByPinyinAndLogRowsByKindOnly)
{
    uitest::TestClock clock;
    {
        DetailList<CListViewWhiteList> f;
        f.list.AddRow(new _LVITEM_WHITELIST(1, L"C:\\Windows\\notepad.exe", L""));
        auto* chinese = new _LVITEM_WHITELIST(2, L"D:\\工具\\记事本.exe", L"");
        // The key is the file name with its Chinese characters spelled in pinyin. The name that is
        // shown, checked on the next line, stays as it was.
        EXPECT_STREQ(L"jishiben.exe", chinese->GetSearchKey());
        EXPECT_EQ(L"记事本.exe", chinese->m_strFileName);
        f.list.AddRow(chinese);
        EXPECT_EQ(1, TypeInto(clock, f, L'J'));
        EXPECT_EQ(0, TypeInto(clock, f, L'n'));
        // No key starts with c, so the selection stays on row 0, where the key before left it.
        // Both paths start with a letter that is not in their keys.
        EXPECT_EQ(0, TypeInto(clock, f, L'C')) << "the path is no key";
    }
    {
        DetailList<CListViewLog> f;
        f.list.AddRow(LogRow(L"ARP攻击", L"10.0.0.1", L"1"));
        f.list.AddRow(LogRow(L"IP冲突", L"20.0.0.1", L"2"));
        EXPECT_EQ(1, TypeInto(clock, f, L'i'));
        EXPECT_EQ(0, TypeInto(clock, f, L'a'));
        // The address of row 1 starts with 2, so a search through addresses would have moved the
        // selection there.
        EXPECT_EQ(0, TypeInto(clock, f, L'2')) << "the address is no key";
    }
    {
        DetailList<CListViewIPMac> f;
        f.list.AddRow(IpMacRow(0x0101A8C0, 1, false));
        // The typed digits are the first characters of this row's address and MAC. Still nothing
        // is selected, because the rows of this list have an empty search key.
        EXPECT_EQ(-1, TypeInto(clock, f, L'1'));
        EXPECT_EQ(-1, TypeInto(clock, f, L'0'));
    }
    {
        DetailList<CListViewBindIPMac> f;
        f.list.AddRow(new _LVITEM_BINDIPMAC(L"192.168.1.2", L"00-11-22-33-44-55",
                                            L"192.168.1.1 (网关)", L"00-11-22-33-44-66"));
        EXPECT_EQ(-1, TypeInto(clock, f, L'1'));
    }
}

// A whitelist row that counts its destructions.
int g_whitelistRowsDestroyed = 0;
struct CountedWhitelistRow : _LVITEM_WHITELIST {
    using _LVITEM_WHITELIST::_LVITEM_WHITELIST;
    // The list deletes its rows through a pointer to their base, and this destructor is reached
    // only because the base declares it virtual.
    ~CountedWhitelistRow() override { ++g_whitelistRowsDestroyed; }
};

HICON MakeIcon()
{
    // One bit per pixel makes 4 bytes for each of the 32 lines. A mask of zeros makes every pixel
    // opaque, and the set colour bits make it white.
    const BYTE andMask[32 * 4] = {};
    BYTE xorMask[32 * 4];
    std::memset(xorMask, 0xFF, sizeof xorMask);
    return CreateIcon(GetModuleHandleW(nullptr), 32, 32, 1, 1, andMask, xorMask);
}

bool IconAlive(HICON icon)
{
    ICONINFO info = {};
    // A destroyed icon makes this call fail. For a living one it creates copies of both bitmaps,
    // which belong to the caller and are deleted below.
    if (!GetIconInfo(icon, &info)) return false;
    if (info.hbmMask) DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    return true;
}

TEST(DetailLists, WhitelistRowsAndTheirIconsAreFreedOnceWithTheirItems)
{
    g_whitelistRowsDestroyed = 0;
    std::vector<HICON> icons;
    {
        DetailList<CListViewWhiteList> f;
        for (int i = 0; i < 3; ++i) {
            auto* row = new CountedWhitelistRow(i, L"C:\\p" + std::to_wstring(i) + L".exe", L"");
            icons.push_back(MakeIcon());
            ASSERT_TRUE(icons.back());
            row->SetIcon(icons.back());
            f.list.AddRow(row);
        }
        // If drawing took the icons over or destroyed them, the checks below for the two remaining
        // rows would fail.
        uitest::CaptureWindow(f.window);  // the icons are drawn, not taken

        ASSERT_TRUE(f.list.DeleteRow(1));
        EXPECT_EQ(1, g_whitelistRowsDestroyed);
        EXPECT_FALSE(IconAlive(icons[1]));
        EXPECT_TRUE(IconAlive(icons[0]));
        EXPECT_TRUE(IconAlive(icons[2]));

        // A new icon replaces the old one, which goes.
        auto* first = static_cast<_LVITEM_WHITELIST*>(f.list.GetRowData(0));
        // The replacement is made while the old icon still exists, so it cannot get the same
        // handle value, and the check that the old one is gone is reliable.
        HICON replacement = MakeIcon();
        first->SetIcon(replacement);
        EXPECT_FALSE(IconAlive(icons[0]));
        // The loop at the end then covers the replacement, which has to be destroyed with its row
        // like the others.
        icons[0] = replacement;
    }
    // The rest went with the window.
    EXPECT_EQ(3, g_whitelistRowsDestroyed);
    for (HICON icon : icons) EXPECT_FALSE(IconAlive(icon));
}

TEST(DetailListRows, TheSameRowTestsCompareWhatIdentifiesARow)
{
    const uint8_t mac1[kMacAddressBytes] = {1, 2, 3, 4, 5, 6};
    const uint8_t mac2[kMacAddressBytes] = {1, 2, 3, 4, 5, 7};
    const _LVITEM_IPMAC ip(0x0101A8C0, mac1);
    EXPECT_EQ(L"192.168.1.1", ip.m_strAddress);
    EXPECT_EQ(L"01-02-03-04-05-06", ip.m_strMac);
    EXPECT_STREQ(L"", ip.GetSearchKey());
    // For this type both the address and the MAC have to agree; each of the next two lines changes
    // one of them.
    EXPECT_TRUE(ip.IsSameRow(_LVITEM_IPMAC(0x0101A8C0, mac1)));
    EXPECT_FALSE(ip.IsSameRow(_LVITEM_IPMAC(0x0101A8C0, mac2)));
    EXPECT_FALSE(ip.IsSameRow(_LVITEM_IPMAC(0x0201A8C0, mac1)));

    const _LVITEM_LOG log(L"t", L"ARP", L"1.2.3.4", L"aa-bb", L"pc", L"p", L"3", 7);
    // The time text, machine name, program and count all differ here and do not matter, nor does
    // the case of the kind and the MAC. The numeric time and the address do, as the next two lines
    // show.
    EXPECT_TRUE(log.IsSameRow(_LVITEM_LOG(L"x", L"arp", L"1.2.3.4", L"AA-BB", L"", L"", L"9", 7)));
    EXPECT_FALSE(log.IsSameRow(_LVITEM_LOG(L"t", L"ARP", L"1.2.3.4", L"aa-bb", L"pc", L"p", L"3", 8)));
    EXPECT_FALSE(log.IsSameRow(_LVITEM_LOG(L"t", L"ARP", L"1.2.3.5", L"aa-bb", L"pc", L"p", L"3", 7)));

    _LVITEM_BINDIPMAC bind(L"a", L"b", L"c", L"d");
    EXPECT_TRUE(bind.IsSameRow(_LVITEM_BINDIPMAC(L"A", L"B", L"C", L"D")));
    EXPECT_FALSE(bind.IsSameRow(_LVITEM_BINDIPMAC(L"a", L"b", L"c", L"e")));
    _LVITEM_BINDIPMAC other(L"a", L"b", L"c", L"d");
    // All four texts are equal, so this number alone makes the rows different.
    other.m_nValue = 1;
    EXPECT_FALSE(bind.IsSameRow(other));

    const _LVITEM_WHITELIST white(1, L"C:\\Tools\\A.exe", L"");
    // The path alone identifies the row, with case ignored: the add time and the description
    // differ here and the rows still match.
    EXPECT_TRUE(white.IsSameRow(_LVITEM_WHITELIST(2, L"c:\\tools\\a.EXE", L"other")));
    EXPECT_FALSE(white.IsSameRow(_LVITEM_WHITELIST(1, L"C:\\Tools2\\A.exe", L"")));
}

// A row made from a record, none of whose texts but the kind were asked
// for yet, against the row given the texts it shows.
TEST(DetailListRows, ARowOfARecordMatchesAndTakesOverAsTheRowOfItsTexts)
{
    // Record kinds count from 1, so kind 4 of the record is the last of these four names.
    const std::wstring kinds[CLogRowSource::kKnownKinds] = {L"ARP入侵", L"ARP对外", L"IP冲突",
                                                           L"DNS欺骗"};
    ArpLogRecord record;
    record.time = 1700000000;
    record.kind = 4;
    const uint8_t address[4] = {10, 0, 0, 9}, mac[6] = {0, 0x1A, 0x2B, 0xC, 0xD, 0xE};
    std::memcpy(record.address, address, 4);
    std::memcpy(record.mac, mac, 6);
    record.program = L"C:\\a.exe";
    // The largest unsigned 32-bit number. Passing through a signed 32-bit value would turn it into
    // -1.
    record.count = 4294967295u;
    const int64_t today = 1800000000;
    auto source = std::make_shared<CLogRowSource>(ArpLogList{record}, today, kinds);
    // This refers to the record inside the source, not to the local one above, so it is valid only
    // while the source lives.
    const ArpLogRecord& kept = source->Records().front();
    const _LVITEM_LOG given(FormatLogTime(record.time, today), L"DNS欺骗", L"10.0.0.9",
                            L"00-1A-2B-0C-0D-0E", L"", L"C:\\a.exe", L"4294967295", record.time);

    // Every check makes its own row. A single shared one would be without its texts for the first
    // check only.
    EXPECT_STREQ(L"DNS欺骗", _LVITEM_LOG(source, kept).GetSearchKey());
    EXPECT_EQ(4294967295, _LVITEM_LOG(source, kept).CountValue());
    EXPECT_TRUE(_LVITEM_LOG(source, kept).IsSameRow(given));
    EXPECT_TRUE(given.IsSameRow(_LVITEM_LOG(source, kept)));
    // Both directions are tried for every column. The two rows show the same values, so a
    // take-over must report no change whichever column the list is sorted by.
    for (int column = 0; column < CListViewLog::kColumnCount; ++column) {
        EXPECT_FALSE(_LVITEM_LOG(source, kept).TakeOverValues(given, column)) << column;
        // A take-over changes the row it is called on, so it works on a copy and given stays as it
        // is for the next column.
        _LVITEM_LOG row = given;
        EXPECT_FALSE(row.TakeOverValues(_LVITEM_LOG(source, kept), column)) << column;
        EXPECT_EQ(*given.ColumnText(column), *_LVITEM_LOG(source, kept).ColumnText(column))
            << column;
    }
    // Taking over a changed count tells it, and the row shows the new one.
    _LVITEM_LOG row(source, kept);
    // Only the kind and address match the record. The other texts are empty, so a value that was
    // left behind would show.
    const _LVITEM_LOG fewer(L"", L"DNS欺骗", L"10.0.0.9", L"", L"", L"", L"3", 0);
    EXPECT_TRUE(row.TakeOverValues(fewer, CListViewLog::kCountColumn));
    EXPECT_EQ(L"3", *row.ColumnText(CListViewLog::kCountColumn));
    EXPECT_EQ(3, row.CountValue());
    // The MAC became empty as well, although the take-over was asked about the count. The column
    // argument chooses what is reported, not what is copied.
    EXPECT_EQ(L"", *row.ColumnText(3));
}

// Log rows come from shared blocks: rows made and freed in any order keep
// their own texts, however many blocks they span.
TEST(DetailListRows, LogRowsMadeAndFreedInAnyOrderKeepTheirTexts)
{
    std::vector<std::unique_ptr<_LVITEMDATA_BASE>> rows;
    // Every text and the time come from the same number, so a surviving row can be checked against
    // its own time without a record of which rows were made.
    auto make = [](int i) {
        const std::wstring n = std::to_wstring(i);
        return std::unique_ptr<_LVITEMDATA_BASE>(
            new _LVITEM_LOG(n, L"k" + n, n, n, n, n, n, i));
    };
    for (int i = 0; i < 3000; ++i) rows.push_back(make(i));
    for (size_t i = 0; i < rows.size(); i += 2) rows[i].reset();   // every other one
    // The new rows fill the gaps between old ones, with numbers from 10000 up, so text from a
    // freed neighbour or an earlier row would stand out.
    for (size_t i = 0; i < rows.size(); i += 2) rows[i] = make(static_cast<int>(i) + 10000);
    // Removes 2000 of the 3000 rows. The pointers behind them move up, but the rows themselves
    // stay where they are in memory.
    rows.erase(rows.begin() + 500, rows.begin() + 2500);           // whole blocks at once
    for (int i = 0; i < 1000; ++i) rows.push_back(make(20000 + i));
    for (const auto& row : rows) {
        const auto& log = static_cast<const _LVITEM_LOG&>(*row);
        const std::wstring n = std::to_wstring(log.m_nTime);
        for (int column = 0; column < CListViewLog::kColumnCount; ++column)
            ASSERT_EQ(column == 1 ? L"k" + n : n, *log.ColumnText(column)) << n;
        // With a string on the left this compares the characters of the key, not its address.
        ASSERT_EQ(L"k" + n, log.GetSearchKey());
    }
}

TEST(DetailListRows, ATakeOverTellsWhetherTheSortColumnChangedAndKeepsTheKeyInStep)
{
    _LVITEM_LOG log(L"t", L"ARP", L"1.2.3.4", L"m", L"pc", L"p", L"3", 7);
    const _LVITEM_LOG newer(L"t", L"IP冲突", L"1.2.3.4", L"m", L"pc", L"p", L"4", 9);
    // The copies keep log unchanged, so each of these four lines starts from the same old values.
    // The numeric time does differ, 7 against 9, but column 0 reports by its text.
    EXPECT_FALSE(_LVITEM_LOG(log).TakeOverValues(newer, 0)) << "the time text did not change";
    EXPECT_TRUE(_LVITEM_LOG(log).TakeOverValues(newer, 6));
    EXPECT_FALSE(_LVITEM_LOG(log).TakeOverValues(newer, 2));
    // Column 7 is past the last one and so never reports a change.
    EXPECT_FALSE(_LVITEM_LOG(log).TakeOverValues(newer, 7));
    log.m_nRowKind = 0;
    _LVITEM_LOG kinded = newer;
    kinded.m_nRowKind = 2;
    // This is the first take-over on log itself. Asked about the kind only, it must still bring
    // over the count, the time and the row kind checked below.
    EXPECT_TRUE(log.TakeOverValues(kinded, 1));
    EXPECT_EQ(L"4", *log.ColumnText(6));
    EXPECT_EQ(9, log.m_nTime);
    EXPECT_EQ(2, log.m_nRowKind);
    EXPECT_TRUE(log.MatchesPrefix(L"IP")) << "the key did not follow the kind";

    const uint8_t mac1[kMacAddressBytes] = {1, 2, 3, 4, 5, 6};
    const uint8_t mac2[kMacAddressBytes] = {1, 2, 3, 4, 5, 7};
    _LVITEM_IPMAC ip(0x0101A8C0, mac1);
    ip.m_nTicked = 1;
    EXPECT_TRUE(ip.TakeOverValues(_LVITEM_IPMAC(0x0101A8C0, mac2), 2));
    EXPECT_EQ(1, ip.m_nTicked) << "a take-over untick";
    EXPECT_EQ(0, std::memcmp(mac2, ip.m_mac, kMacAddressBytes));
    // The MAC changes back here, but column 1 is the address, which is the same, so no new sort is
    // called for.
    EXPECT_FALSE(ip.TakeOverValues(_LVITEM_IPMAC(0x0101A8C0, mac1), 1));

    _LVITEM_WHITELIST white(1, L"C:\\a\\old.exe", L"desc");
    HICON icon = MakeIcon();
    // The row owns the icon from here and destroys it at the end of the test.
    white.SetIcon(icon);
    _LVITEM_WHITELIST renamed(5, L"C:\\a\\记事本.exe", L"desc");
    renamed.m_nCreationIndex = 3;
    // The file name changes and the key follows it, while the path stays. The icon stays too, as
    // renamed has none to offer.
    EXPECT_TRUE(white.TakeOverValues(renamed, 2));
    EXPECT_EQ(5, white.m_nAddTime);
    EXPECT_EQ(3, white.m_nCreationIndex);
    EXPECT_EQ(L"C:\\a\\old.exe", white.m_strPath) << "the path identifies the row";
    EXPECT_STREQ(L"jishiben.exe", white.GetSearchKey());
    EXPECT_EQ(icon, white.GetIcon());
    // Both descriptions are the same text, so sorting by that column is not affected.
    EXPECT_FALSE(white.TakeOverValues(renamed, 3));
}

}  // namespace
