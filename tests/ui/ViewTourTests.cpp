// The demo host's tour of the page's views, run over the page of this
// process with the stand-ins around it: the tour reaches each view, takes
// its picture only there, and each picture holds ink that only that view
// paints. A view the page cannot reach is named and not pictured.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "AddressFixtures.h"
#include "PageFixture.h"
#include "PeerConversions.h"
#include "ViewTour.h"

using namespace uitest;

namespace {

// Text of one colour where only one view draws it (the page's headlines
// and status lines), present or, to tell two views with the same colour
// apart, absent.
struct Ink {
    RECT rc;
    COLORREF colour;
    bool present;
};

struct ViewInk {
    int view;
    std::vector<Ink> ink;
};

const RECT kLongRestartHeadlineEnd = {520, 124, 600, 138};

const ViewInk kViewInk[] = {
    {0, {{{371, 104, 671, 118}, 0x009040, true}}},   // the introduction's headline
    {1, {{{23, 192, 223, 206}, 0x418D45, true}}},    // "局域网防护已开启，..." status line
    {2, {{{207, 124, 507, 138}, 0x009040, true}}},   // "局域网防火墙已开启，..." headline
    {3, {{{248, 179, 548, 191}, 0x535353, true}}},   // "开启局域网防火墙后，..."
    {4, {{{171, 166, 205, 179}, 0x555555, true}}},   // "正在" of "正在开启局域网防护，..."
    {5, {{{123, 252, 423, 266}, 0x418D45, true}}},   // "当前网络处于安全状态，..."
    // "上次卸载后未重启，..." runs on past x 520; "请重启电脑后..." does not.
    {6, {{{207, 124, 400, 138}, 0x0079F4, true}, {kLongRestartHeadlineEnd, 0x0079F4, true}}},
    {7, {{{207, 124, 400, 138}, 0x0079F4, true}, {kLongRestartHeadlineEnd, 0x0079F4, false}}},
};

bool HasInk(const Capture& picture, const ViewInk& view)
{
    for (const Ink& ink : view.ink)
        if ((picture.Share(ink.rc, Rgb(ink.colour)) > 0) != ink.present) return false;
    return true;
}

struct TourCase {
    const char* what;
    LRESULT connectionKind;
    std::vector<int> shot;    // in the tour's order
    std::vector<int> missed;
};

const TourCase kTourCases[] = {
    {"3G line", 2, {0, 4, 1, 5, 2, 3, 6, 7}, {}},
    // Without a special line the failed binding stays in view 1.
    {"no special line", 0, {0, 4, 1, 2, 3, 6, 7}, {5}},
};

TEST(ViewTour, PicturesEachViewOnlyWhereThePageShowsIt)
{
    for (const TourCase& c : kTourCases) {
        MonitorWindow::Options options;
        options.connectionKind = c.connectionKind;
        options.settings.IPBindData = {ToPeer(fixtures::kBinding)};
        PageFixture fixture(L"state=0\r\n", options);
        ASSERT_TRUE(fixture.Ready()) << c.what;
        ASSERT_TRUE(fixture.CreateAndShow()) << c.what;
        HWND page = fixture.PageWindow();

        std::vector<int> shot, missed;
        std::vector<Capture> pictures;
        const int shown = TourViews(
            fixture.Parent(), page, fixture.Tree().Ostrel() + L"Norvakwebpro.ini",
            [&](int view) {
                shot.push_back(view);
                pictures.push_back(CaptureWindow(page));
                EXPECT_EQ(view, fixture.Page().PageState()) << c.what;
            },
            [&](int view, const std::wstring& mismatch) {
                missed.push_back(view);
                EXPECT_FALSE(mismatch.empty()) << c.what << ", view " << view;
            });
        EXPECT_EQ(static_cast<int>(c.shot.size()), shown) << c.what;
        EXPECT_EQ(c.shot, shot) << c.what;
        EXPECT_EQ(c.missed, missed) << c.what;

        for (size_t i = 0; i < shot.size() && i < pictures.size(); ++i) {
            for (const ViewInk& view : kViewInk) {
                EXPECT_EQ(view.view == shot[i], HasInk(pictures[i], view))
                    << c.what << ": the picture of view " << shot[i] << " against the ink of view "
                    << view.view;
            }
        }
    }
}

}  // namespace
