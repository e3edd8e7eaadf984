// CPngBitmap: holding a picture, every drawing operation checked pixel by
// pixel on a 32-bit surface, and loading from files, resources and
// "res://" paths.
#include <gtest/gtest.h>
#include <windows.h>

#include <cwchar>
#include <memory>

#include "PageModuleData.h"
#include "PngTestSupport.h"
#include "Staging.h"
#include "controls/PngBitmap.h"
#include "controls/SkinRes.h"
#include "res/resource.h"

using pngtest::Canvas;

namespace {

// No alpha byte here: canvas pixels are compared as 24-bit colours. White is the background of an
// untouched canvas, so a picture used with CountNot must contain no white pixel.
const uint32_t kWhite = 0xFFFFFF;

// Every pixel its own colour: red from x, green from y.
uint32_t CodeXY(int x, int y)
{
    // Pixel (0, 0) gives 0xFF0A1433. Colours stay distinct only up to x = 27 (27 * 9 + 10 = 253)
    // and y = 26 (26 * 9 + 20 = 254); beyond that the sums carry into the neighbouring channel.
    // The widest picture made with it is 23 pixels. The fixed blue of 0x33 keeps every pixel
    // different from white.
    return 0xFF000000u | (uint32_t(x * 9 + 10) << 16) | (uint32_t(y * 9 + 20) << 8) | 0x33;
}

// A picture of nine regions (corners, edges, centre) of a 10 x 10 square
// split at 3 and 7, each region one colour.
int RegionOf(int v) { return v < 3 ? 0 : (v < 7 ? 1 : 2); }
// Takes the row first, unlike the (x, y) order of the picture functions, and accepts only 0 to 2
// for both.
uint32_t RegionColour(int row, int column)
{
    static const uint32_t colours[3][3] = {{0xFF0000, 0x00FF00, 0x0000FF},
                                           {0xFFFF00, 0x808080, 0x00FFFF},
                                           {0xFF00FF, 0x400000, 0x004000}};
    return colours[row][column];
}
// Swaps the order for RegionColour: (8, 1) is row 0, column 2, so blue, 0xFF0000FF. Alpha is
// always 255, so a 32-bit picture of regions draws opaque and the colours can be compared exactly.
uint32_t Regions(int x, int y) { return 0xFF000000u | RegionColour(RegionOf(y), RegionOf(x)); }

// A picture made from a DIB section built in the test, owned by it.
std::unique_ptr<CPngBitmap> Picture(int width, int height, int bitsPerPixel,
                                    uint32_t (*colour)(int, int))
{
    auto picture = std::make_unique<CPngBitmap>();
    // Attached with true, so the picture deletes the DIB and the tests never free it themselves.
    HBITMAP dib = pngtest::MakeDib(width, height, bitsPerPixel, colour);
    // Has to be EXPECT: googletest's fatal assertions work only in functions that return void.
    EXPECT_TRUE(picture->Attach(dib, true));
    return picture;
}

// Expects the w x h block at (x, y) of the canvas to hold the picture's
// pixels from (sx, sy) and nothing else to be drawn.
void ExpectBlock(const Canvas& canvas, int x, int y, int w, int h, int sx, int sy,
                 uint32_t (*colour)(int, int), const char* what)
{
    // A mismatch leaves only this helper, so the calling test goes on with its next case.
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            ASSERT_EQ(colour(sx + i, sy + j) & 0xFFFFFF, canvas.At(x + i, y + j))
                << what << " at (" << i << ", " << j << ")";
    // The block has already matched, so exactly w * h non-white pixels on the whole canvas means
    // nothing was drawn outside it. This count holds only while the expected colours contain no
    // white.
    EXPECT_EQ(w * h, canvas.CountNot(kWhite)) << what << ": pixels outside the block";
}

// Each drawing call has to report false on a picture that holds no bitmap, and the nine-grid
// factory has to return null instead of an empty picture.
TEST(PngBitmap, EmptyPictureDrawsNothing)
{
    CPngBitmap picture;
    Canvas canvas(20, 20);
    const RECT rc = {0, 0, 10, 10};
    EXPECT_TRUE(picture.IsNull());
    EXPECT_EQ(0, picture.GetSize().cx);
    EXPECT_FALSE(picture.Draw(canvas.dc(), 0, 0));
    EXPECT_FALSE(picture.DrawPart(canvas.dc(), 0, 0, 0, 0, 0, 0));
    EXPECT_FALSE(picture.DrawStretch(canvas.dc(), rc, rc));
    EXPECT_FALSE(picture.DrawEx(canvas.dc(), 0, 0, -1, -1, 0, 0, -1, -1));
    EXPECT_FALSE(picture.DrawFrame(canvas.dc(), 0, 0, 1, 0));
    EXPECT_FALSE(picture.DrawNineGrid(canvas.dc(), rc, 1, 1, 1, 1));
    EXPECT_EQ(nullptr, picture.CreateNineGridBitmap(rc, 1, 1, 1, 1, SIZE{4, 4}));
    EXPECT_EQ(0, canvas.CountNot(kWhite));
}

// Opacity belongs to the attached bitmap: the 10 set on the first must not carry over to the
// second. HasAlpha follows the depth, false at 24 bits and true at 32. Attaching null reports
// failure yet still drops the picture held before.
TEST(PngBitmap, AttachReadsSizeAndDepthAndResetsOpacity)
{
    CPngBitmap picture;
    ASSERT_TRUE(picture.Attach(pngtest::MakeDib(7, 5, 24, CodeXY), true));
    EXPECT_EQ(7, picture.GetWidth());
    EXPECT_EQ(5, picture.GetHeight());
    EXPECT_FALSE(picture.HasAlpha());
    picture.SetAlpha(10);
    ASSERT_TRUE(picture.Attach(pngtest::MakeDib(3, 2, 32, CodeXY), true));
    EXPECT_TRUE(picture.HasAlpha());
    EXPECT_EQ(255, picture.GetAlpha());
    EXPECT_FALSE(picture.Attach(nullptr, true));
    EXPECT_TRUE(picture.IsNull());
}

// Covers both ways a picture lets go of its bitmap: Release for the owned one, and the destructor
// at the end of the inner block for the lent one.
TEST(PngBitmap, ReleaseDeletesOnlyAnOwnedBitmap)
{
    HBITMAP owned = pngtest::MakeDib(2, 2, 24, CodeXY);
    HBITMAP lent = pngtest::MakeDib(2, 2, 24, CodeXY);
    {
        CPngBitmap picture;
        picture.Attach(owned, true);
        EXPECT_TRUE(picture.Release());
        EXPECT_TRUE(picture.IsNull());
        // GetObjectType returns 0 for a handle that no longer names a GDI object, which is how the
        // deletion shows.
        EXPECT_EQ(0u, GetObjectType(owned)) << "owned bitmap not deleted";
        picture.Attach(lent, false);
    }
    EXPECT_EQ(DWORD(OBJ_BITMAP), GetObjectType(lent)) << "lent bitmap deleted";
    // The picture never owned this bitmap, so the test has to delete it.
    DeleteObject(lent);
}

TEST(PngBitmap, DrawCopiesAnOpaquePictureExactly)
{
    auto picture = Picture(5, 4, 24, CodeXY);
    Canvas canvas(20, 20);
    EXPECT_TRUE(picture->Draw(canvas.dc(), 3, 2));
    ExpectBlock(canvas, 3, 2, 5, 4, 0, 0, CodeXY, "Draw");
}

// The input is count and index; sourceX and frameWidth are what the strip should yield. For three
// frames the width is 23 / 3 = 7, so index 2 starts at 2 * 7 = 14. Rows that draw nothing leave
// both at 0.
struct FrameCase {
    int count;
    int index;
    bool drawn;
    int sourceX;
    int frameWidth;
};

// A 23-pixel strip: two frames are 11 wide (integer division), the last
// column belongs to none; three frames are 7 wide.
const FrameCase kFrameCases[] = {
    {0, 0, false, 0, 0},  {-2, 0, false, 0, 0}, {2, 2, false, 0, 0}, {2, 7, false, 0, 0},
    {2, 0, true, 0, 11},  {2, 1, true, 11, 11}, {3, 2, true, 14, 7},
};

TEST(PngBitmap, DrawFrameDrawsOneEqualWidthFrame)
{
    auto picture = Picture(23, 2, 24, CodeXY);
    for (const FrameCase& c : kFrameCases) {
        // A fresh canvas for each case, because ExpectBlock counts every non-white pixel and would
        // also count an earlier frame.
        Canvas canvas(40, 10);
        EXPECT_EQ(c.drawn, picture->DrawFrame(canvas.dc(), 5, 3, c.count, c.index))
            << c.count << " frames, index " << c.index;
        if (c.drawn)
            ExpectBlock(canvas, 5, 3, c.frameWidth, 2, c.sourceX, 0, CodeXY, "DrawFrame");
        else
            EXPECT_EQ(0, canvas.CountNot(kWhite)) << c.count << " frames, index " << c.index;
    }
}

// The drawn size is what remains after defaults and clipping. With everything at −1 from (1, 1), a
// 4 x 3 picture leaves 3 x 2. With a destination 3 wide and a source starting at x = 2, the source
// would be 3 wide but only 2 columns exist, so 2 are drawn, not stretched to 3.
struct SpanCase {
    const char* what;
    int destWidth, destHeight, sourceX, sourceY, sourceWidth, sourceHeight;
    int drawnWidth, drawnHeight;
};

// A 4 x 3 picture drawn at (0, 0) with −1 defaults.
const SpanCase kSpanCases[] = {
    {"all −1 from (1, 1): the rest of the picture", -1, -1, 1, 1, -1, -1, 3, 2},
    {"destination −1 takes the source size", -1, -1, 0, 0, 2, 2, 2, 2},
    {"source −1 takes the destination size, cut at the edge", 3, 2, 2, 0, -1, -1, 2, 2},
    {"no defaults", 2, 2, 1, 0, 2, 2, 2, 2},
};

TEST(PngBitmap, DrawExResolvesDefaultSizes)
{
    auto picture = Picture(4, 3, 24, CodeXY);
    for (const SpanCase& c : kSpanCases) {
        Canvas canvas(12, 8);
        EXPECT_TRUE(picture->DrawEx(canvas.dc(), 0, 0, c.destWidth, c.destHeight, c.sourceX,
                                    c.sourceY, c.sourceWidth, c.sourceHeight))
            << c.what;
        ExpectBlock(canvas, 0, 0, c.drawnWidth, c.drawnHeight, c.sourceX, c.sourceY, CodeXY,
                    c.what);
    }
}

// The source width comes before sourceY, matching the argument order of DrawPart. Swapping them
// would still compile.
struct PartCase {
    const char* what;
    int sourceX, sourceWidth, sourceY, sourceHeight;
    bool drawn;
    int drawnWidth, drawnHeight;
};

// A size of zero or less stands for the full picture size, and the edge then cuts it: height -5
// from row 1 becomes 3, of which 3 - 1 = 2 rows remain. When nothing remains, the call returns
// false.
const PartCase kPartCases[] = {
    {"sizes 0: the whole picture", 0, 0, 0, 0, true, 4, 3},
    {"too wide: cut at the right edge", 2, 10, 0, 0, true, 2, 3},
    {"height -5: full height, then cut at the bottom", 1, 2, 1, -5, true, 2, 2},
    {"starting at the right edge: nothing", 4, 1, 0, 0, false, 0, 0},
};

TEST(PngBitmap, DrawPartCutsAtThePictureEdges)
{
    auto picture = Picture(4, 3, 24, CodeXY);
    for (const PartCase& c : kPartCases) {
        Canvas canvas(12, 8);
        EXPECT_EQ(c.drawn, picture->DrawPart(canvas.dc(), 1, 1, c.sourceX, c.sourceWidth,
                                             c.sourceY, c.sourceHeight))
            << c.what;
        if (c.drawn)
            ExpectBlock(canvas, 1, 1, c.drawnWidth, c.drawnHeight, c.sourceX,
                        c.sourceY > 0 ? c.sourceY : 0, CodeXY, c.what);
        else
            EXPECT_EQ(0, canvas.CountNot(kWhite)) << c.what;
    }
}

// The arguments would all draw at a higher opacity, so the false results come from the opacity
// alone. A fully transparent draw reports the same as an empty picture.
TEST(PngBitmap, OpacityZeroDrawsNothing)
{
    auto picture = Picture(6, 6, 32, Regions);
    picture->SetAlpha(0);
    Canvas canvas(20, 20);
    const RECT rc = {0, 0, 12, 12};
    EXPECT_FALSE(picture->Draw(canvas.dc(), 0, 0));
    EXPECT_FALSE(picture->DrawEx(canvas.dc(), 0, 0, -1, -1, 0, 0, -1, -1));
    EXPECT_FALSE(picture->DrawFrame(canvas.dc(), 0, 0, 2, 0));
    EXPECT_FALSE(picture->DrawNineGrid(canvas.dc(), rc, 2, 2, 2, 2));
    EXPECT_EQ(0, canvas.CountNot(kWhite));
}

// Shift 16 selects red, 8 green and 0 blue.
uint32_t Channel(uint32_t c, int shift) { return (c >> shift) & 0xFF; }

// Allows a difference of one per channel for the rounding of alpha blending. The loop stops before
// bit 24, so the alpha byte is ignored.
void ExpectNear(uint32_t expected, uint32_t got, const char* what)
{
    for (int shift = 0; shift < 24; shift += 8)
        EXPECT_NEAR(int(Channel(expected, shift)), int(Channel(got, shift)), 1)
            << what << ": expected " << std::hex << expected << ", got " << got;
}

// Opaque blue, red premultiplied at half alpha, invisible.
uint32_t AlphaSamples(int x, int)
{
    // Red is stored already multiplied by its alpha, hence 0x80 in both bytes. The index is not
    // checked, so the picture must be at most 3 pixels wide.
    static const uint32_t pixels[3] = {0xFF0000FF, 0x80800000, 0x00000000};
    return pixels[x];
}

TEST(PngBitmap, PremultipliedAlphaBlendsOverTheBackground)
{
    auto picture = Picture(3, 1, 32, AlphaSamples);
    Canvas canvas(4, 1);
    EXPECT_TRUE(picture->Draw(canvas.dc(), 0, 0));
    ExpectNear(0x0000FF, canvas.At(0, 0), "opaque pixel");
    // Red is 128 + 255 * 127 / 255 = 255; green and blue keep only the background's share, 127 =
    // 0x7F.
    ExpectNear(0xFF7F7F, canvas.At(1, 0), "half transparent red over white");
    EXPECT_EQ(kWhite, canvas.At(2, 0)) << "invisible pixel";

    // Back to white first, or the second draw would blend over the result of the first.
    canvas.Fill(0xFFFFFFFF);
    picture->SetAlpha(128);
    EXPECT_TRUE(picture->Draw(canvas.dc(), 0, 0));
    // The constant opacity scales the pixel's alpha of 255 to 128: blue is 128 + 127 = 255, while
    // red and green keep 127 of the white.
    ExpectNear(0x7F7FFF, canvas.At(0, 0), "opaque pixel at opacity 128");
}

// The zero alpha byte does not matter, since this is used only for a 24-bit picture.
uint32_t Black(int, int) { return 0; }

TEST(PngBitmap, ConstantOpacityBlendsAnOpaquePicture)
{
    auto picture = Picture(2, 2, 24, Black);
    picture->SetAlpha(128);
    Canvas canvas(2, 2);
    EXPECT_TRUE(picture->Draw(canvas.dc(), 0, 0));
    // Black adds nothing and white keeps 255 * 127 / 255 = 127, which is 0x7F in each channel.
    ExpectNear(0x7F7F7F, canvas.At(1, 1), "black at opacity 128 over white");
}

uint32_t RedThenBlue(int x, int) { return x == 0 ? 0xFFFF0000 : 0xFF0000FF; }

TEST(PngBitmap, OpaqueStretchUsesHalftoneAndRestoresTheMode)
{
    auto picture = Picture(2, 1, 24, RedThenBlue);
    Canvas canvas(16, 2);
    // Starts from a mode other than HALFTONE, so that the check after the draw can tell whether
    // the caller's mode was put back.
    SetStretchBltMode(canvas.dc(), COLORONCOLOR);
    const RECT dest = {0, 0, 16, 2};
    const RECT source = {0, 0, 2, 1};
    EXPECT_TRUE(picture->DrawStretch(canvas.dc(), dest, source));
    EXPECT_EQ(COLORONCOLOR, GetStretchBltMode(canvas.dc()));
    // Each source pixel covers 8 of the 16 columns. The samples sit at the outer ends, farthest
    // from the seam, and the limits of 200 and 60 leave room for the smoothing of the stretch.
    const uint32_t left = canvas.At(0, 0);
    const uint32_t right = canvas.At(15, 1);
    EXPECT_GT(Channel(left, 16), 200u);
    EXPECT_LT(Channel(left, 0), 60u);
    EXPECT_GT(Channel(right, 0), 200u);
    EXPECT_LT(Channel(right, 16), 60u);
}

// With margins of 3 the middle is 4 x 4 in both source and destination, so nothing is stretched
// and all 100 pixels must match exactly.
TEST(PngBitmap, NineGridOfThePicturesOwnSizeDrawsItOnce)
{
    auto picture = Picture(10, 10, 32, Regions);
    Canvas canvas(16, 16);
    const RECT rc = {2, 3, 12, 13};
    EXPECT_TRUE(picture->DrawNineGrid(canvas.dc(), rc, 3, 3, 3, 3));
    ExpectBlock(canvas, 2, 3, 10, 10, 0, 0, Regions, "nine grid at its own size");
}

// The margins of 3 coincide with the region borders at 3 and 7, so each cell has a single colour
// that stretching cannot change. The middle grows from 4 x 4 to 14 x 8.
TEST(PngBitmap, NineGridKeepsMarginsAndStretchesTheMiddle)
{
    auto picture = Picture(10, 10, 32, Regions);
    Canvas canvas(24, 18);
    const RECT rc = {0, 0, 20, 14};
    EXPECT_TRUE(picture->DrawNineGrid(canvas.dc(), rc, 3, 3, 3, 3));
    // One point inside every destination cell: columns 0-2, 3-16, 17-19;
    // rows 0-2, 3-10, 11-13.
    const int xs[3] = {1, 10, 18};
    const int ys[3] = {1, 7, 12};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(RegionColour(row, column), canvas.At(xs[column], ys[row]))
                << "cell " << row << ", " << column;
    // Column 20 and row 14 are the first ones outside the destination.
    EXPECT_EQ(kWhite, canvas.At(20, 5));
    EXPECT_EQ(kWhite, canvas.At(5, 14));
}

// Margins of 4 + 4 exceed the 6 available, so no middle remains. CodeXY is used because it shows
// exactly which source pixel landed where.
TEST(PngBitmap, NineGridSmallerThanTheMarginsDrawsOnlyTheCorners)
{
    auto picture = Picture(10, 10, 32, CodeXY);
    Canvas canvas(10, 10);
    const RECT rc = {0, 0, 6, 6};
    EXPECT_TRUE(picture->DrawNineGrid(canvas.dc(), rc, 4, 4, 4, 4));
    // The four 4 x 4 corners overlap; the one drawn last wins.
    EXPECT_EQ(CodeXY(0, 0) & 0xFFFFFF, canvas.At(0, 0));
    // The right-hand corners start at destination 2 and source 6, so column 5 shows source column
    // 9.
    EXPECT_EQ(CodeXY(9, 0) & 0xFFFFFF, canvas.At(5, 0));
    EXPECT_EQ(CodeXY(0, 9) & 0xFFFFFF, canvas.At(0, 5));
    // This point lies in all four corners. The value from (7, 7) shows that the bottom-right
    // corner is drawn last.
    EXPECT_EQ(CodeXY(7, 7) & 0xFFFFFF, canvas.At(3, 3));
    EXPECT_EQ(36, canvas.CountNot(kWhite));
}

uint32_t RegionsWithAlpha(int x, int y)
{
    // The top-left corner is half transparent (premultiplied), the rest opaque.
    if (RegionOf(x) == 0 && RegionOf(y) == 0) return 0x80800000;
    return Regions(x, y);
}

// The caller owns the returned picture. The drawing must be stored with its alpha rather than
// blended over a background, so that it can be drawn later like any other premultiplied picture.
TEST(PngBitmap, CreateNineGridBitmapRendersANewPicture)
{
    auto picture = Picture(10, 10, 32, RegionsWithAlpha);
    const RECT source = {0, 0, 10, 10};
    std::unique_ptr<CPngBitmap> made(picture->CreateNineGridBitmap(source, 3, 3, 3, 3,
                                                                   SIZE{20, 14}));
    ASSERT_TRUE(made);
    EXPECT_EQ(20, made->GetWidth());
    EXPECT_EQ(14, made->GetHeight());
    EXPECT_TRUE(made->HasAlpha());
    HBITMAP dib = made->GetHBitmap();
    // The DIB is stored bottom-up, yet the points below count y from the top: (19, 13) is the
    // bottom-right cell.
    EXPECT_FALSE(pngtest::DibIsTopDown(dib));
    EXPECT_EQ(0x80800000u, pngtest::DibPixel(dib, 1, 1)) << "alpha of the corner kept";
    EXPECT_EQ(RegionColour(1, 1), pngtest::DibPixel(dib, 10, 7) & 0xFFFFFF);
    EXPECT_EQ(RegionColour(1, 2), pngtest::DibPixel(dib, 18, 7) & 0xFFFFFF);
    EXPECT_EQ(RegionColour(2, 2), pngtest::DibPixel(dib, 19, 13) & 0xFFFFFF);
    EXPECT_EQ(RegionColour(2, 1), pngtest::DibPixel(dib, 4, 12) & 0xFFFFFF);
}

// ------------------------------------------------------------------ loading

// The built page module, mapped as data: its PNG resources serve as pictures.
class PngLoading : public uitest::PageModuleData {
protected:
    // Writes the fixture's module handle where the format has %u. Table paths without it pass
    // through unchanged, as the extra argument is ignored; a path with any other % sign would be
    // misread as a format.
    std::wstring Path(const wchar_t* format) const
    {
        wchar_t text[200];
        swprintf(text, 200, format, static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_module)));
        return text;
    }
};

// The width counts only when the path loads, and keepsPicture only when it fails.
struct PathCase {
    const wchar_t* path;  // %u is the module handle in decimal
    bool loads;
    bool keepsPicture;
    int width;
};

// Failures come in two kinds. A resource path with a missing part is rejected before the old
// picture is touched; a complete path whose resource or file cannot be found has already dropped
// it.
const PathCase kPathCases[] = {
    {L"RES://%u/PNG/6011", true, false, 9},        // prefix without regard to case
    {L"res://%u/png/6012", true, false, 205},      // so are resource type names
    {L"res://%u/PNG/71547", true, false, 9},       // 71547 & 0xFFFF = 6011
    {L"res://%u/PNG/", false, true, 0},            // no id: the picture stays
    {L"res://%u/PNG", false, true, 0},             // no second "/"
    {L"res://%u", false, true, 0},                 // no "/" after the module
    {L"res://%u/PNG/7777", false, false, 0},       // no such resource
    {L"res://", false, false, 0},                  // the prefix alone is a file path
    {L"C:\\no such folder\\x.png", false, false, 0},
};

TEST_F(PngLoading, ResourcePathsLoadOrFailAsWritten)
{
    for (const PathCase& c : kPathCases) {
        const std::wstring path = Path(c.path);
        CPngBitmap picture;
        // Something recognisable to lose: 3 wide and without alpha, while the pictures loaded here
        // are 9 or 205 wide and have alpha.
        HBITMAP previous = pngtest::MakeDib(3, 3, 24, CodeXY);
        picture.Attach(previous, true);
        EXPECT_EQ(c.loads, picture.LoadFromFile(path.c_str())) << path;
        if (c.keepsPicture) {
            // The same handle, not just the same size, shows that the old bitmap was left alone.
            EXPECT_EQ(previous, picture.GetHBitmap()) << path;
            EXPECT_EQ(3, picture.GetWidth()) << path;
        } else if (c.loads) {
            EXPECT_EQ(c.width, picture.GetWidth()) << path;
            EXPECT_TRUE(picture.HasAlpha()) << path;
        } else {
            EXPECT_TRUE(picture.IsNull()) << path << ": a failed load drops the old picture";
        }
    }
}

TEST_F(PngLoading, LoadsAFileAndAResource)
{
    HRSRC found = FindResourceW(m_module, MAKEINTRESOURCEW(IDR_PNG_DIGITS), kPngResourceType);
    ASSERT_TRUE(found);
    // Points into the mapped module, so it needs no freeing but is valid only while the fixture
    // keeps the module loaded.
    const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(m_module, found)));
    pngtest::TempFile file(pngtest::Bytes(data, data + SizeofResource(m_module, found)));

    CPngBitmap picture;
    EXPECT_TRUE(picture.LoadFromFile(file.path().c_str()));
    EXPECT_EQ(110, picture.GetWidth());
    EXPECT_EQ(13, picture.GetHeight());
    EXPECT_TRUE(picture.LoadFromResource(m_module, MAKEINTRESOURCEW(IDR_PNG_NETWORK_DIAGRAM),
                                         kPngResourceType));
    EXPECT_EQ(269, picture.GetWidth());
    // The id exists under the PNG type only, so the lookup by RT_BITMAP fails, and that also drops
    // the picture loaded just before.
    EXPECT_FALSE(picture.LoadFromResource(m_module, MAKEINTRESOURCEW(IDR_PNG_NETWORK_DIAGRAM),
                                          RT_BITMAP));
    EXPECT_TRUE(picture.IsNull());
}

// Goes through an empty slot, a filled one and a failing load. On failure the slot ends up null
// instead of keeping its old picture, so callers must check it before use.
TEST_F(PngLoading, LoadPngResourceReplacesTheSlot)
{
    std::unique_ptr<CPngBitmap> slot;
    EXPECT_TRUE(LoadPngResource(slot, m_module, IDR_PNG_CHEVRON, kPngResourceType));
    ASSERT_TRUE(slot);
    EXPECT_EQ(9, slot->GetWidth());
    EXPECT_TRUE(LoadPngResource(slot, m_module, IDR_PNG_MESSAGE_ICONS, kPngResourceType));
    ASSERT_TRUE(slot);
    EXPECT_EQ(205, slot->GetWidth());
    EXPECT_FALSE(LoadPngResource(slot, m_module, 7777, kPngResourceType));
    EXPECT_EQ(nullptr, slot);
}

}  // namespace
