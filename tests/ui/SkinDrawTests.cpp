// The painting helpers: plain bitmaps stretched in nine parts, whole PNG
// pictures and frames of PNG strips, checked on a 32-bit surface.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "PngTestSupport.h"
#include "controls/PngBitmap.h"
#include "controls/SkinDraw.h"

using pngtest::Canvas;

namespace {

// The tests draw nine-part bitmaps, whole pictures and strip frames onto a Canvas and read pixels
// back to see which source pixel landed where. Blocks and Columns give test pictures whose colours
// tell their own position, so a wrong offset shows as a wrong colour. None of those colours is
// white, so CountNot(kWhite) gives the number of pixels a call has drawn. Comparing it with the
// expected area catches both gaps and drawing outside the target.
const uint32_t kWhite = 0xFFFFFF;

// A 6 x 6 bitmap of nine 2 x 2 blocks, one colour each.
uint32_t BlockColour(int row, int column)
{
    // The nine colours all differ, so one pixel is enough to tell which block it came from.
    static const uint32_t colours[3][3] = {{0xFF0000, 0x00FF00, 0x0000FF},
                                           {0xFFFF00, 0x808080, 0x00FFFF},
                                           {0xFF00FF, 0x400000, 0x004000}};
    return colours[row][column];
}
uint32_t Blocks(int x, int y) { return BlockColour(y / 2, x / 2); }

// Column x of a strip: red x, green 100 + y.
uint32_t Columns(int x, int y)
{
    // Both parts must stay below 256: the widest strip here gives red up to 109, the tallest green
    // up to 112. Columns(72, 0) is 0xFF486400; the tests mask off the top byte before comparing
    // with the canvas.
    return 0xFF000000u | (uint32_t(x) << 16) | (uint32_t(100 + y) << 8);
}

// Owns the handle and deletes it at the end of the test; the draw call only borrows it.
struct Bitmap {
    explicit Bitmap(HBITMAP h) : handle(h) {}
    ~Bitmap() { DeleteObject(handle); }
    HBITMAP handle;
};

TEST(SkinDraw, StretchedBitmapKeepsCornersAndStretchesEdges)
{
    Bitmap bitmap(pngtest::MakeDib(6, 6, 24, Blocks));
    Canvas canvas(20, 20);
    const RECT rc = {3, 4, 15, 14};  // 12 x 10
    EXPECT_TRUE(DrawStretchedBitmap(bitmap.handle, canvas.dc(), rc, 2, 2, 2, 2));
    // Destination cells: columns 3-4, 5-12, 13-14; rows 4-5, 6-11, 12-13.
    const int xs[3] = {3, 9, 14};
    // One point in each destination row. With margins of 2 the middle source blocks stretch to 12
    // - 4 = 8 columns and 10 - 4 = 6 rows.
    const int ys[3] = {4, 9, 13};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(BlockColour(row, column), canvas.At(xs[column], ys[row]))
                << "cell " << row << ", " << column;
    EXPECT_EQ(BlockColour(0, 0), canvas.At(4, 5)) << "corner copied 1:1";
    EXPECT_EQ(BlockColour(2, 2), canvas.At(14, 13)) << "corner copied 1:1";
    // The whole rectangle is 12 x 10 = 120 pixels, so a larger count means a spill and a smaller
    // one a gap.
    EXPECT_EQ(120, canvas.CountNot(kWhite)) << "drawn outside the rectangle";
}

TEST(SkinDraw, StretchedBitmapWithoutTopAndBottomMarginsStretchesOverTheFullHeight)
{
    Bitmap bitmap(pngtest::MakeDib(6, 6, 24, Blocks));
    Canvas canvas(12, 10);
    const RECT rc = {0, 0, 12, 10};
    EXPECT_TRUE(DrawStretchedBitmap(bitmap.handle, canvas.dc(), rc, 2, 0, 2, 0));
    // Only the middle row of parts: each spans the bitmap's whole height.
    EXPECT_EQ(BlockColour(0, 0), canvas.At(0, 0));
    // Last row of the left part: it shows the bottom left block, because without margins the left
    // part takes in all six source rows.
    EXPECT_EQ(BlockColour(2, 0), canvas.At(1, 9));
    // Row 5 of 10 maps to source row 3 of 6, which lies in the middle block.
    EXPECT_EQ(BlockColour(1, 1), canvas.At(6, 5));
    EXPECT_EQ(BlockColour(0, 2), canvas.At(11, 0));
    EXPECT_EQ(BlockColour(2, 2), canvas.At(11, 9));
    EXPECT_EQ(120, canvas.CountNot(kWhite)) << "every pixel of the rectangle drawn";
}

TEST(SkinDraw, StretchedBitmapWithoutBitmapDrawsNothing)
{
    Canvas canvas(8, 8);
    const RECT rc = {0, 0, 8, 8};
    EXPECT_FALSE(DrawStretchedBitmap(nullptr, canvas.dc(), rc, 1, 1, 1, 1));
    EXPECT_EQ(0, canvas.CountNot(kWhite));
}

// Wraps a strip whose pixels name their own column and row, so a test can check exactly which part
// was copied.
std::unique_ptr<CPngBitmap> Strip(int width, int height)
{
    auto picture = std::make_unique<CPngBitmap>();
    picture->Attach(pngtest::MakeDib(width, height, 24, Columns), true);
    return picture;
}

TEST(SkinDraw, PngAtDrawsTheWholePicture)
{
    auto picture = Strip(7, 3);
    Canvas canvas(12, 8);
    EXPECT_TRUE(DrawPngAt(picture.get(), canvas.dc(), POINT{2, 1}));
    EXPECT_EQ(Columns(0, 0) & 0xFFFFFF, canvas.At(2, 1));
    EXPECT_EQ(Columns(6, 2) & 0xFFFFFF, canvas.At(8, 3));
    EXPECT_EQ(21, canvas.CountNot(kWhite));
    EXPECT_FALSE(DrawPngAt(nullptr, canvas.dc(), POINT{0, 0}));
}

// The last two fields matter only when drawn is true. For 3 frames and index 2 the width is 110 /
// 3 = 36, rounded down, and the frame starts at column 2 * 36 = 72.
struct FrameCase {
    int count;
    int index;
    bool drawn;
    int sourceX;
    int frameWidth;
};

// A 110-pixel strip: 11 frames are 10 wide; 3 frames are 36 wide (the two
// last columns belong to no frame); 200 frames would be 0 wide.
const FrameCase kFrameCases[] = {
    {11, 0, true, 0, 10}, {11, 10, true, 100, 10}, {3, 2, true, 72, 36},
    {11, 11, false, 0, 0}, {11, -1, false, 0, 0},  {0, 0, false, 0, 0},
    {-3, 0, false, 0, 0}, {200, 0, false, 0, 0},
};

TEST(SkinDraw, PngFrameDrawsOneFrameOrNothing)
{
    auto picture = Strip(110, 13);
    for (const FrameCase& c : kFrameCases) {
        Canvas canvas(120, 20);
        EXPECT_EQ(c.drawn, DrawPngFrame(picture.get(), canvas.dc(), 4, 2, c.count, c.index))
            << c.count << " frames, index " << c.index;
        // A refused frame must leave the canvas untouched as well as return false; the colour
        // checks below have no source column to use.
        if (!c.drawn) {
            EXPECT_EQ(0, canvas.CountNot(kWhite)) << c.count << " frames, index " << c.index;
            continue;
        }
        EXPECT_EQ(Columns(c.sourceX, 0) & 0xFFFFFF, canvas.At(4, 2));
        // The frame's far corner: for 3 frames and index 2, source column 72 + 35 = 107 must land
        // at x = 4 + 35 = 39, and row 12 at y = 2 + 12 = 14.
        EXPECT_EQ(Columns(c.sourceX + c.frameWidth - 1, 12) & 0xFFFFFF,
                  canvas.At(4 + c.frameWidth - 1, 14));
        EXPECT_EQ(c.frameWidth * 13, canvas.CountNot(kWhite));
    }
    Canvas canvas(4, 4);
    // Count and index are valid here, so only the absent picture can cause the refusal.
    EXPECT_FALSE(DrawPngFrame(nullptr, canvas.dc(), 0, 0, 1, 0));
}

}  // namespace
