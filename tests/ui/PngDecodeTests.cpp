// Decoding PNG streams into DIB sections: the pixel formats a picture can
// come in, and every kind of broken input, from memory and from files.
#include <gtest/gtest.h>
#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "PngTestSupport.h"
#include "controls/PngDecode.h"

using pngtest::Bytes;
using pngtest::Header;
using pngtest::PngWriter;

namespace {

Header Make(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colourType,
            uint8_t interlace = 0)
{
    Header h;
    h.width = width;
    h.height = height;
    h.bitDepth = bitDepth;
    h.colourType = colourType;
    h.interlace = interlace;
    return h;
}

// A 4 x 2 palette picture with a transparency chunk, as the skin's pictures
// are: red opaque, green half transparent, blue invisible, white at 1/4.
Bytes PaletteWithTransparency()
{
    return PngWriter(Make(4, 2, 8, 3))
        .Chunk("PLTE", {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})
        .Chunk("tRNS", {255, 128, 0, 64})
        .Rows({0, 1, 2, 3, 3, 2, 1, 0})
        .Build();
}

// 9 x 9 RGBA pixels (x * 20, y * 20, 100, opaque), row by row.
Bytes GradientRgba()
{
    Bytes pixels;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            pixels.insert(pixels.end(), {uint8_t(x * 20), uint8_t(y * 20), 100, 255});
    return pixels;
}

std::vector<uint32_t> GradientExpected()
{
    std::vector<uint32_t> out;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            out.push_back(0xFF000000u | (uint32_t(x * 20) << 16) | (uint32_t(y * 20) << 8) | 100);
    return out;
}

struct FormatCase {
    const char* what;
    Bytes png;
    int bitsPerPixel;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB row by row; 24-bit pixels have A = 0
    int tolerance;                 // per channel
};

std::vector<FormatCase> FormatCases()
{
    std::vector<FormatCase> cases;
    cases.push_back({"palette + tRNS: 32 bits, premultiplied", PaletteWithTransparency(), 32,
                     {0xFFFF0000, 0x80008000, 0x00000000, 0x40404040, 0x40404040, 0x00000000,
                      0x80008000, 0xFFFF0000},
                     0});
    // 2-bit indexes 1, 2, 0 packed in one byte; entry 2 is invisible.
    cases.push_back({"2-bit palette + tRNS",
                     PngWriter(Make(3, 1, 2, 3))
                         .Chunk("PLTE", {0, 0, 0, 0x10, 0x20, 0x30, 0xFF, 0xFF, 0xFF})
                         .Chunk("tRNS", {255, 255, 0})
                         .Rows({0x60})
                         .Build(),
                     32, {0xFF102030, 0x00000000, 0xFF000000}, 0});
    cases.push_back({"palette without tRNS: 24 bits",
                     PngWriter(Make(2, 1, 8, 3))
                         .Chunk("PLTE", {0x12, 0x34, 0x56, 0xAB, 0xCD, 0xEF})
                         .Rows({1, 0})
                         .Build(),
                     24, {0x00ABCDEF, 0x00123456}, 0});
    // 3 pixels of 3 bytes: rows of 9 bytes padded to 12 in the DIB.
    cases.push_back({"RGB without transparency: 24 bits, padded rows",
                     PngWriter(Make(3, 2, 8, 2))
                         .Rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18})
                         .Build(),
                     24, {0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F, 0x101112}, 0});
    cases.push_back({"16-bit RGB keeps the high bytes",
                     PngWriter(Make(2, 1, 16, 2))
                         .Rows({0x12, 0xAB, 0x34, 0xCD, 0x56, 0xEF, 0xFF, 0x00, 0x00, 0xFF, 0x80,
                                0x80})
                         .Build(),
                     24, {0x123456, 0xFF0080}, 0});
    cases.push_back({"16-bit RGBA: 8 bits, premultiplied",
                     PngWriter(Make(1, 1, 16, 6))
                         .Rows({0xFF, 0xFF, 0x80, 0x00, 0x00, 0x00, 0x80, 0x00})
                         .Build(),
                     32, {0x80804000}, 0});
    // Grey 0, 1, 2, 3 in 2 bits each: one byte 00 01 10 11.
    cases.push_back({"2-bit grey expands to RGB",
                     PngWriter(Make(4, 1, 2, 0)).Rows({0x1B}).Build(), 24,
                     {0x000000, 0x555555, 0xAAAAAA, 0xFFFFFF}, 0});
    cases.push_back({"grey + alpha: RGB, premultiplied",
                     PngWriter(Make(2, 1, 8, 4)).Rows({200, 255, 100, 51}).Build(), 32,
                     {0xFFC8C8C8, 0x33141414}, 0});
    cases.push_back({"grey with a tRNS grey value",
                     PngWriter(Make(2, 1, 8, 0)).Chunk("tRNS", {0, 9}).Rows({7, 9}).Build(), 32,
                     {0xFF070707, 0x00000000}, 0});
    cases.push_back({"RGB with a tRNS colour",
                     PngWriter(Make(2, 1, 8, 2))
                         .Chunk("tRNS", {0, 0, 0, 0xFF, 0, 0})
                         .Rows({0, 255, 0, 10, 20, 30})
                         .Build(),
                     32, {0x00000000, 0xFF0A141E}, 0});
    cases.push_back({"RGBA: premultiplied",
                     PngWriter(Make(2, 1, 8, 6)).Rows({255, 0, 0, 128, 0, 0, 255, 255}).Build(),
                     32, {0x80800000, 0xFF0000FF}, 0});
    cases.push_back({"Adam7 interlaced RGBA",
                     PngWriter(Make(9, 9, 8, 6, 1)).Rows(GradientRgba()).Build(), 32,
                     GradientExpected(), 0});
    // gAMA 45455 is 1/2.2: against the screen gamma of 2.2 nothing changes.
    cases.push_back({"gAMA of 1/2.2 keeps the values",
                     PngWriter(Make(1, 1, 8, 2))
                         .Chunk("gAMA", {0, 0, 0xB1, 0x8F})
                         .Rows({128, 64, 200})
                         .Build(),
                     24, {0x8040C8}, 0});
    // gAMA 100000 is linear data: mid grey comes out lighter, 255 x 0.502^(1/2.2).
    cases.push_back({"gAMA of 1.0 is corrected for the screen",
                     PngWriter(Make(1, 1, 8, 2))
                         .Chunk("gAMA", {0, 0x01, 0x86, 0xA0})
                         .Rows({128, 128, 128})
                         .Build(),
                     24, {0xBABABA}, 2});
    return cases;
}

bool Near(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int da = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (std::abs(da) > tolerance) return false;
    }
    return true;
}

void ExpectDecoded(HBITMAP dib, const FormatCase& c, int width)
{
    ASSERT_TRUE(dib) << c.what;
    EXPECT_EQ(c.bitsPerPixel, pngtest::DibBitsPerPixel(dib)) << c.what;
    EXPECT_TRUE(pngtest::DibIsTopDown(dib)) << c.what;
    for (size_t i = 0; i < c.pixels.size(); ++i) {
        const int x = int(i) % width;
        const int y = int(i) / width;
        const uint32_t got = pngtest::DibPixel(dib, x, y);
        EXPECT_TRUE(Near(c.pixels[i], got, c.tolerance))
            << c.what << " at (" << x << ", " << y << "): expected " << std::hex << c.pixels[i]
            << ", got " << got;
    }
}

int WidthOf(const Bytes& png)
{
    return (png[16] << 24) | (png[17] << 16) | (png[18] << 8) | png[19];
}

TEST(PngDecode, DecodesEveryPixelFormatFromMemory)
{
    for (const FormatCase& c : FormatCases()) {
        HBITMAP dib = DecodePng(c.png.data(), c.png.size(), true);
        ExpectDecoded(dib, c, WidthOf(c.png));
        if (dib) DeleteObject(dib);
    }
}

TEST(PngDecode, DecodesEveryPixelFormatFromFiles)
{
    for (const FormatCase& c : FormatCases()) {
        pngtest::TempFile file(c.png);
        HBITMAP dib = DecodePng(file.path().c_str(), true);
        ExpectDecoded(dib, c, WidthOf(c.png));
        if (dib) DeleteObject(dib);
    }
}

TEST(PngDecode, WithoutPremultiplyKeepsStraightColours)
{
    const Bytes png = PaletteWithTransparency();
    HBITMAP dib = DecodePng(png.data(), png.size(), false);
    ASSERT_TRUE(dib);
    EXPECT_EQ(0x8000FF00u, pngtest::DibPixel(dib, 1, 0));  // green at half alpha
    EXPECT_EQ(0x000000FFu, pngtest::DibPixel(dib, 2, 0));  // invisible blue keeps its colour
    DeleteObject(dib);
}

// Palette pictures of every kind, each compared byte for byte, padding
// included, with what libpng's simplified API decodes from it.
struct PaletteCase {
    const char* what;
    Bytes png;
    int bitsPerPixel;
};

// Indexes 0, 1, 2, ... of a row, `count` of them, packed at `bitDepth`.
Bytes Indexes(int count, int bitDepth, int modulo)
{
    Bytes row((count * bitDepth + 7) / 8, 0);
    for (int i = 0; i < count; ++i) {
        const int bit = i * bitDepth;
        row[bit / 8] |= uint8_t((i % modulo) << (8 - bitDepth - bit % 8));
    }
    return row;
}

Bytes Repeat(const Bytes& row, int times)
{
    Bytes out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), row.begin(), row.end());
    return out;
}

// 16 colours, each of them unlike its neighbours.
Bytes Palette16()
{
    Bytes palette;
    for (int i = 0; i < 16; ++i)
        palette.insert(palette.end(),
                       {uint8_t(i * 16 + 7), uint8_t(255 - i * 13), uint8_t(i * 41)});
    return palette;
}

std::vector<PaletteCase> PaletteCases()
{
    const Bytes alphas = {0, 1, 127, 128, 254, 255, 200, 3};
    const Bytes palette = Palette16();
    std::vector<PaletteCase> cases;
    cases.push_back({"8 bits, fewer transparency entries than colours",
                     PngWriter(Make(16, 3, 8, 3)).Chunk("PLTE", palette).Chunk("tRNS", alphas)
                         .Rows(Repeat(Indexes(16, 8, 16), 3)).Build(),
                     32});
    // Indexes 0 to 14 over a palette of 6 colours.
    cases.push_back({"8 bits, indexes past the palette",
                     PngWriter(Make(15, 2, 8, 3))
                         .Chunk("PLTE", Bytes(palette.begin(), palette.begin() + 18))
                         .Chunk("tRNS", {90, 180})
                         .Rows(Repeat(Indexes(15, 8, 16), 2)).Build(),
                     32});
    // 5 pixels of 3 bytes: rows of 15 bytes padded to 16.
    cases.push_back({"8 bits without transparency, padded rows",
                     PngWriter(Make(5, 3, 8, 3)).Chunk("PLTE", palette)
                         .Rows(Repeat(Indexes(5, 8, 16), 3)).Build(),
                     24});
    const struct {
        int depth;
        const char* what;
    } packed[] = {{1, "1 bit, transparency"}, {2, "2 bits, transparency"},
                  {4, "4 bits, transparency"}};
    for (const auto& p : packed) {
        // A picture of d bits has at most 2^d colours, and libpng drops
        // the colours and transparency entries above them.
        const int colours = 1 << p.depth;
        cases.push_back({p.what,
                         PngWriter(Make(13, 2, uint8_t(p.depth), 3))
                             .Chunk("PLTE", Bytes(palette.begin(), palette.begin() + 3 * colours))
                             .Chunk("tRNS", Bytes(alphas.begin(),
                                                  alphas.begin() + std::min(8, colours)))
                             .Rows(Repeat(Indexes(13, p.depth, colours), 2))
                             .Build(),
                         32});
    }
    cases.push_back({"4 bits without transparency, padded rows",
                     PngWriter(Make(3, 2, 4, 3)).Chunk("PLTE", palette)
                         .Rows(Repeat(Indexes(3, 4, 16), 2)).Build(),
                     24});
    cases.push_back({"8 bits, Adam7 interlaced",
                     PngWriter(Make(9, 9, 8, 3, 1)).Chunk("PLTE", palette).Chunk("tRNS", alphas)
                         .Rows(Repeat(Indexes(9, 8, 16), 9)).Build(),
                     32});
    return cases;
}

TEST(PngDecode, PalettePicturesMatchLibpngsSimplifiedApi)
{
    for (const PaletteCase& c : PaletteCases()) {
        for (const bool premultiply : {true, false}) {
            const Bytes expected = pngtest::SimplifiedDibMemory(c.png, c.bitsPerPixel, premultiply);
            ASSERT_FALSE(expected.empty()) << c.what;
            HBITMAP dib = DecodePng(c.png.data(), c.png.size(), premultiply);
            ASSERT_TRUE(dib) << c.what;
            EXPECT_EQ(c.bitsPerPixel, pngtest::DibBitsPerPixel(dib)) << c.what;
            EXPECT_EQ("", pngtest::FirstDifference(expected, pngtest::DibMemory(dib)))
                << c.what << (premultiply ? ", premultiplied" : ", straight");
            DeleteObject(dib);
        }
    }
}

// ---------------------------------------------------------------- bad input

Bytes WithByte(Bytes png, size_t at, uint8_t value)
{
    png[at] = value;
    return png;
}

Bytes Cut(const Bytes& png, size_t size)
{
    return Bytes(png.begin(), png.begin() + std::min(size, png.size()));
}

// A header announcing a big RGBA picture, followed by some rows of data
// (all zero, so they compress to almost nothing).
Bytes BigPicture(uint32_t width, uint32_t height, uint32_t rowsOfData)
{
    const size_t bytes = size_t(rowsOfData) * (1 + size_t(width) * 4);
    return PngWriter(Make(width, height, 8, 6)).RawIdat(pngtest::ZeroIdat(bytes)).Build();
}

struct BadCase {
    const char* what;
    Bytes png;
};

std::vector<BadCase> BadCases()
{
    const Bytes good = PaletteWithTransparency();
    const size_t ihdr = pngtest::FindChunk(good, "IHDR");
    const size_t idat = pngtest::FindChunk(good, "IDAT");
    const size_t idatLength = (good[idat] << 24) | (good[idat + 1] << 16) |
                              (good[idat + 2] << 8) | good[idat + 3];
    std::vector<BadCase> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"signature only", Cut(good, 8)});
    cases.push_back({"wrong signature", WithByte(good, 1, 'Q')});
    cases.push_back({"cut inside IHDR", Cut(good, ihdr + 12)});
    cases.push_back({"cut after IHDR", Cut(good, ihdr + 25)});
    cases.push_back({"cut inside IDAT", Cut(good, idat + 8 + idatLength / 2)});
    cases.push_back({"no IEND", Cut(good, good.size() - 12)});
    cases.push_back({"IHDR CRC wrong", WithByte(good, ihdr + 24, good[ihdr + 24] ^ 0x01)});
    cases.push_back({"IDAT CRC wrong",
                     WithByte(good, idat + 8 + idatLength, good[idat + 8 + idatLength] ^ 0x80)});
    // A zlib header, then a deflate block of the reserved type 3; CRC correct.
    cases.push_back({"IDAT not a deflate stream",
                     PngWriter(Make(2, 2, 8, 2)).RawIdat({0x78, 0x9C, 0x07, 0xFF, 0xFF}).Build()});
    cases.push_back({"width 0", PngWriter(Make(0, 2, 8, 2)).Rows({}).Build()});
    cases.push_back({"bit depth 3", PngWriter(Make(2, 2, 3, 0)).Rows({0, 0}).Build()});
    // 65536 x 16385 x 4 bytes is 2^32 + 2^18: counted in 32 bits it wraps to
    // 256 KiB, and rows written into that would run far past its end.
    cases.push_back({"width x height x 4 overflows 32 bits", BigPicture(65536, 16385, 3)});
    // 16384 x 16384 x 4 is 1 GiB: more than a picture of the page can need.
    cases.push_back({"picture too large for memory", BigPicture(16384, 16384, 3)});
    // Complete and valid, but 4097 x 4096 x 4 bytes is just above the 64 MiB
    // that a decoded picture may take: refused before any pixel memory.
    static const Bytes aboveLimit = BigPicture(4097, 4096, 4096);
    cases.push_back({"complete picture above the size limit", aboveLimit});
    return cases;
}

TEST(PngDecode, BadInputFromMemoryFailsCleanly)
{
    for (const BadCase& c : BadCases()) {
        HBITMAP dib = DecodePng(c.png.data(), c.png.size(), true);
        EXPECT_EQ(nullptr, dib) << c.what;
        if (dib) DeleteObject(dib);
    }
    EXPECT_EQ(nullptr, DecodePng(static_cast<const void*>(nullptr), 100, true));
}

TEST(PngDecode, BadInputFromFilesFailsAndClosesTheFile)
{
    for (const BadCase& c : BadCases()) {
        pngtest::TempFile file(c.png);
        HBITMAP dib = DecodePng(file.path().c_str(), true);
        EXPECT_EQ(nullptr, dib) << c.what;
        if (dib) DeleteObject(dib);
        // Nobody may still hold the file: an open without sharing succeeds.
        HANDLE exclusive = CreateFileW(file.path().c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(INVALID_HANDLE_VALUE, exclusive) << c.what << ": file still open";
        if (exclusive != INVALID_HANDLE_VALUE) CloseHandle(exclusive);
    }
    EXPECT_EQ(nullptr, DecodePng(L"C:\\no such folder\\none.png", true));
    EXPECT_EQ(nullptr, DecodePng(static_cast<const wchar_t*>(nullptr), true));
}

TEST(PngDecode, GoodFileIsClosedAfterDecoding)
{
    pngtest::TempFile file(PaletteWithTransparency());
    HBITMAP dib = DecodePng(file.path().c_str(), true);
    ASSERT_TRUE(dib);
    DeleteObject(dib);
    EXPECT_TRUE(DeleteFileW(file.path().c_str()));
}

// A stream that breaks off after the DIB section was made must delete it:
// 200 leaked 16 MiB sections would use up the 32-bit address space, and
// the complete picture decoded last could not get its memory.
TEST(PngDecode, StreamBreakingOffMidPictureLeaksNothing)
{
    const uint32_t side = 2048;
    const Bytes complete = BigPicture(side, side, side);
    const Bytes truncated = Cut(complete, pngtest::FindChunk(complete, "IDAT") + 8 + 400);
    for (int i = 0; i < 200; ++i) {
        HBITMAP dib = DecodePng(truncated.data(), truncated.size(), true);
        ASSERT_EQ(nullptr, dib) << "round " << i;
    }
    HBITMAP dib = DecodePng(complete.data(), complete.size(), true);
    ASSERT_TRUE(dib);
    BITMAP info = {};
    GetObjectW(dib, sizeof info, &info);
    EXPECT_EQ(int(side), info.bmWidth);
    EXPECT_EQ(int(side), info.bmHeight);
    DeleteObject(dib);
}

}  // namespace
