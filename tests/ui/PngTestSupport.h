// Helpers for the picture tests: PNG streams written byte by byte (so that
// every header field, chunk and fault is under the test's control), DIB
// sections with known pixels, and a drawing surface whose pixels can be read.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pngtest {

using Bytes = std::vector<uint8_t>;

// The fields of an IHDR chunk.
struct Header {
    uint32_t width = 1;
    uint32_t height = 1;
    uint8_t bitDepth = 8;
    uint8_t colourType = 2;  // 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
    uint8_t interlace = 0;   // 1 = Adam7
};

// Writes a PNG: signature, IHDR, the extra chunks in order, IDAT and IEND.
class PngWriter {
public:
    explicit PngWriter(const Header& header) : m_header(header) {}

    // A chunk placed between IHDR and IDAT (PLTE, tRNS, gAMA...).
    PngWriter& Chunk(const char type[4], const Bytes& data);
    // Raw image data: one row after another, each without its filter byte;
    // Adam7 images are split into passes here.
    PngWriter& Rows(const Bytes& pixels);
    // Raw scanlines as they go into zlib (filter bytes included).
    PngWriter& Scanlines(const Bytes& scanlines);
    // The IDAT content as given, not compressed here.
    PngWriter& RawIdat(const Bytes& data);

    Bytes Build() const;

private:
    Header m_header;
    std::vector<std::pair<std::string, Bytes>> m_chunks;
    Bytes m_scanlines;
    Bytes m_rawIdat;
    bool m_hasRawIdat = false;
};

// A zlib stream of `bytes` zero bytes, made piece by piece: the scanlines
// of a big picture whose rows are all filter 0 and black.
Bytes ZeroIdat(size_t bytes);

// Appends one chunk with a correct length and CRC.
void AppendChunk(Bytes& out, const char type[4], const Bytes& data);

// Offset of the first chunk of the given type, or 0 when there is none.
size_t FindChunk(const Bytes& png, const char type[4]);

// Bits per pixel of a row of the header's colour type and depth.
unsigned BitsPerPixel(const Header& header);

// A DIB section of the given size and depth (24 or 32 bits, top-down)
// whose pixel (x, y) gets colour(x, y) as 0xAARRGGBB.
HBITMAP MakeDib(int width, int height, int bitsPerPixel, uint32_t (*colour)(int x, int y));

// Reads a DIB section's pixel as 0xAARRGGBB (24-bit pixels get alpha 0).
uint32_t DibPixel(HBITMAP dib, int x, int y);
// Bits per pixel and row order of a DIB section (a picture of one row
// counts as top-down).
int DibBitsPerPixel(HBITMAP dib);
bool DibIsTopDown(HBITMAP dib);

// A DIB section's pixel memory as it is stored, row padding included.
Bytes DibMemory(HBITMAP dib);

// The same picture decoded by libpng's simplified API, laid out as a
// top-down DIB of 32 bits (BGRA) or 24 bits (BGR) with zero padding, and
// premultiplied when asked: each colour times alpha over 255, truncated.
// Empty when the simplified API fails.
Bytes SimplifiedDibMemory(const Bytes& png, int bitsPerPixel, bool premultiply);

// Empty when both are equal, else where they first differ.
std::string FirstDifference(const Bytes& expected, const Bytes& got);

// A 32-bit top-down surface in a memory device context, filled with one
// colour, to draw into and read back.
class Canvas {
public:
    Canvas(int width, int height, uint32_t fill = 0xFFFFFFFF);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return m_dc; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    void Fill(uint32_t colour);
    // 0x00RRGGBB (the alpha byte that GDI leaves is masked off).
    uint32_t At(int x, int y) const;
    // The number of pixels that differ from colour.
    int CountNot(uint32_t colour) const;

private:
    int m_width;
    int m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
    uint32_t* m_bits = nullptr;
};

// A file in the temporary folder, deleted again at the end of the test.
class TempFile {
public:
    explicit TempFile(const Bytes& content);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::wstring& path() const { return m_path; }

private:
    std::wstring m_path;
};

}  // namespace pngtest
