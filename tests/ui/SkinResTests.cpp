// The skin set: built from the page module's resources, every member made
// as described; built from a module without them, the images stay null
// and the rest is still made; GetSkinRes builds one set on first use.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "PageModuleData.h"
#include "ProcessServices.h"
#include "Staging.h"
#include "controls/PngBitmap.h"
#include "controls/SkinRes.h"
#include "dll/PageModule.h"

namespace {

// The tests build CNorvakSkinRes from a module and compare each listed member with tables of
// expected sizes and font values. The tables hold pointers to members, so one loop can check many
// fields and name the failing one. Fonts and pen are checked by a shared helper, since they must
// come out the same whether or not the module has the images. The last test goes through
// GetSkinRes, which needs AttachPageModule to have run first so that the set is built from the
// page module.
class SkinSet : public uitest::PageModuleData {};

// A new font in the skin needs only a row in the table below; name serves the failure messages
// alone.
struct FontCase {
    GdiObject<HFONT> CNorvakSkinRes::*member;
    const char* name;
    int height;
    int weight;
};

// A negative height asks GDI for a character height in pixels, without the internal leading, so
// -12 and 12 would give different fonts.
const FontCase kFonts[] = {
    {&CNorvakSkinRes::font12, "font12", -12, FW_NORMAL},
    {&CNorvakSkinRes::font12Bold, "font12Bold", -12, FW_BOLD},
    {&CNorvakSkinRes::font14, "font14", -14, FW_NORMAL},
    {&CNorvakSkinRes::font14Bold, "font14Bold", -14, FW_BOLD},
    {&CNorvakSkinRes::font16Bold, "font16Bold", -16, FW_BOLD},
};

struct BitmapCase {
    GdiObject<HBITMAP> CNorvakSkinRes::*member;
    const char* name;
    int width;
    int height;
};

// Width and height are those of the whole bitmap, including any states it holds. The number in a
// name is only text for the failure message; no resource is looked up by it here.
const BitmapCase kBitmaps[] = {
    {&CNorvakSkinRes::bmpListHeader, "5101 list header", 4, 21},
    {&CNorvakSkinRes::bmpSortArrows, "5103 sort arrows", 14, 5},
    {&CNorvakSkinRes::bmpListRow, "5104 row", 5, 63},
    {&CNorvakSkinRes::bmpListRowSelected, "5105 selected row", 5, 63},
    {&CNorvakSkinRes::bmpCheckBoxes, "5025 check boxes", 104, 13},
    {&CNorvakSkinRes::bmpPanel, "5016 panel", 5, 168},
    {&CNorvakSkinRes::bmpSidePanel, "5017 side panel", 7, 168},
    {&CNorvakSkinRes::bmpGreenPill, "5019 green pill", 30, 21},
    {&CNorvakSkinRes::bmpOrangePill, "5020 orange pill", 30, 21},
    {&CNorvakSkinRes::bmpStepHighlight, "5021 step highlight", 26, 24},
    {&CNorvakSkinRes::bmpPictureFrame, "5022 picture frame", 38, 180},
    {&CNorvakSkinRes::bmpBarTrack, "5026 bar track", 18, 15},
    {&CNorvakSkinRes::bmpBarFill, "5027 bar fill", 71, 15},
};

// The size is that of one frame, as the image list reports it, and not of the whole strip.
struct StripCase {
    UniqueImageList CNorvakSkinRes::*member;
    const char* name;
    int frameWidth;
    int frameHeight;
    int frames;
};

// The enable, upgrade and restart buttons and the two switch pills have three frames, the other
// strips four.
const StripCase kStrips[] = {
    {&CNorvakSkinRes::ilButton60, "5009", 60, 24, 4},
    {&CNorvakSkinRes::ilButton85, "5010", 85, 24, 4},
    {&CNorvakSkinRes::ilButton120, "5011", 120, 24, 4},
    {&CNorvakSkinRes::ilEnableNow, "5012", 170, 51, 3},
    {&CNorvakSkinRes::ilUpgradeNow, "5013", 170, 51, 3},
    {&CNorvakSkinRes::ilRestartNow, "5014", 170, 51, 3},
    {&CNorvakSkinRes::ilGreenButton, "5015", 94, 29, 4},
    {&CNorvakSkinRes::ilCloseButton, "5023", 47, 22, 4},
    {&CNorvakSkinRes::ilSwitchOn, "5004", 76, 22, 3},
    {&CNorvakSkinRes::ilSwitchOff, "5005", 76, 22, 3},
};

// The skin owns the picture through a unique_ptr, so the tests only borrow the pointer while the
// skin is alive.
struct PictureCase {
    std::unique_ptr<CPngBitmap> CNorvakSkinRes::*member;
    const char* name;
    int width;
    int height;
};

const PictureCase kPictures[] = {
    {&CNorvakSkinRes::pngFeatureIcons, "6001", 160, 32},
    {&CNorvakSkinRes::pngComputer, "6002", 192, 64},
    {&CNorvakSkinRes::pngRouter, "6003", 192, 64},
    {&CNorvakSkinRes::pngLinkGlyphs, "6004", 72, 12},
    {&CNorvakSkinRes::pngTitlePlate, "6007", 102, 27},
    {&CNorvakSkinRes::pngNetworkDiagram, "6008", 269, 225},
    {&CNorvakSkinRes::pngDigits, "6009", 110, 13},
    {&CNorvakSkinRes::pngStepNumbers, "6010", 54, 27},
    {&CNorvakSkinRes::pngChevron, "6011", 9, 9},
    {&CNorvakSkinRes::pngMessageIcons, "6012", 205, 40},
};

// An ASSERT that fails in here returns from this helper only; the calling test goes on with its
// own checks.
void ExpectFontsAndPen(const CNorvakSkinRes& skin)
{
    for (const FontCase& c : kFonts) {
        LOGFONTW lf = {};
        // GetObjectW returns 0 for a null handle, so this also catches a font that was not made.
        // It gives back the values the font was created with, not those of the font GDI picks for
        // drawing, so the face name check below does not depend on Tahoma being installed.
        ASSERT_EQ(int(sizeof lf), GetObjectW(skin.*c.member, sizeof lf, &lf)) << c.name;
        EXPECT_EQ(c.height, lf.lfHeight) << c.name;
        EXPECT_EQ(0, lf.lfWidth) << c.name;
        EXPECT_EQ(c.weight, lf.lfWeight) << c.name;
        EXPECT_FALSE(lf.lfItalic || lf.lfUnderline || lf.lfStrikeOut) << c.name;
        EXPECT_EQ(GB2312_CHARSET, lf.lfCharSet) << c.name;
        // The family is in the high four bits; the mask drops the pitch in the low ones.
        EXPECT_EQ(FF_SWISS, lf.lfPitchAndFamily & 0xF0) << c.name;
        EXPECT_STREQ(L"Tahoma", lf.lfFaceName) << c.name;
    }
    LOGPEN pen = {};
    ASSERT_EQ(int(sizeof pen), GetObjectW(skin.linePen, sizeof pen, &pen));
    EXPECT_EQ(UINT(PS_SOLID), pen.lopnStyle);
    // lopnWidth is a POINT of which GDI uses only x.
    EXPECT_EQ(1, pen.lopnWidth.x);
    // A COLORREF holds blue in the high byte: this is red 0xEA, green 0xEA, blue 0xEC.
    EXPECT_EQ(COLORREF(0xECEAEA), pen.lopnColor);
}

TEST_F(SkinSet, BuildsEveryMemberFromThePageModule)
{
    const CNorvakSkinRes skin(m_module);
    ExpectFontsAndPen(skin);
    for (const BitmapCase& c : kBitmaps) {
        BITMAP bm = {};
        // A null bitmap makes GetObjectW return 0, and the test stops before comparing an empty
        // BITMAP.
        ASSERT_TRUE(GetObjectW(skin.*c.member, sizeof bm, &bm)) << c.name;
        EXPECT_EQ(c.width, bm.bmWidth) << c.name;
        EXPECT_EQ(c.height, bm.bmHeight) << c.name;
    }
    for (const StripCase& c : kStrips) {
        HIMAGELIST list = skin.*c.member;
        // Checked first, as the size and count calls below need a real list.
        ASSERT_TRUE(list) << c.name;
        int cx = 0, cy = 0;
        ImageList_GetIconSize(list, &cx, &cy);
        EXPECT_EQ(c.frameWidth, cx) << c.name;
        EXPECT_EQ(c.frameHeight, cy) << c.name;
        EXPECT_EQ(c.frames, ImageList_GetImageCount(list)) << c.name;
    }
    for (const PictureCase& c : kPictures) {
        const CPngBitmap* picture = (skin.*c.member).get();
        ASSERT_TRUE(picture) << c.name;
        EXPECT_EQ(c.width, picture->GetWidth()) << c.name;
        EXPECT_EQ(c.height, picture->GetHeight()) << c.name;
        EXPECT_TRUE(picture->HasAlpha()) << c.name;
    }
}

TEST_F(SkinSet, MissingResourcesLeaveTheirMembersNull)
{
    // The test program has none of the page's images.
    const CNorvakSkinRes skin(GetModuleHandleW(nullptr));
    // Fonts and pen do not depend on the module's resources, so the full check must pass here too.
    ExpectFontsAndPen(skin);
    for (const BitmapCase& c : kBitmaps) EXPECT_EQ(nullptr, skin.*c.member) << c.name;
    for (const StripCase& c : kStrips) EXPECT_EQ(nullptr, skin.*c.member) << c.name;
    for (const PictureCase& c : kPictures) EXPECT_EQ(nullptr, skin.*c.member) << c.name;
}

TEST_F(SkinSet, GetSkinResBuildsOneSetFromTheModuleAtFirstUse)
{
    // Has to come before the first GetSkinRes call, because that call builds the set and later
    // ones return the same object.
    AttachPageModule(m_module, uitest::ProcessServices());  // the module's start-up, as at its attach
    const CNorvakSkinRes& first = GetSkinRes();
    const CNorvakSkinRes& second = GetSkinRes();
    EXPECT_EQ(&first, &second);
    // The picture and the switch strip show that the set came from the page module; a module
    // without the images would have left both null.
    ASSERT_TRUE(first.pngDigits);
    EXPECT_EQ(110, first.pngDigits->GetWidth());
    EXPECT_TRUE(first.ilSwitchOn);
}

}  // namespace
