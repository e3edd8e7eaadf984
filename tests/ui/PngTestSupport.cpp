/*
 * Builds PNG streams byte by byte for the decoder tests and reads back the bitmaps that come out.
 * PngWriter collects a header, extra chunks and either scanlines or ready-made IDAT data, and
 * nothing is serialised until Build puts them in file order with lengths and CRCs. The DIB helpers
 * go through GetObject to reach the pixel memory of a section, so tests can compare single pixels
 * or whole buffers, and libpng's simplified API supplies an independent expected buffer. Canvas
 * and TempFile tie GDI objects and a disk file to the lifetime of a C++ object.
 */
#include "PngTestSupport.h"

#include <png.h>
#include <zlib.h>

#include <cstring>

#include "UiTest.h"

namespace pngtest {

namespace {

void PutBE32(Bytes& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 24));
    out.push_back(static_cast<uint8_t>(value >> 16));
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

uint32_t GetBE32(const Bytes& in, size_t at)
{
    return (uint32_t(in[at]) << 24) | (uint32_t(in[at + 1]) << 16) | (uint32_t(in[at + 2]) << 8) |
           uint32_t(in[at + 3]);
}

const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

}  // namespace

// The length field counts the data alone, while the CRC covers type and data. That is why the
// position of the type is remembered after the length has been written.
void AppendChunk(Bytes& out, const char type[4], const Bytes& data)
{
    PutBE32(out, static_cast<uint32_t>(data.size()));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
    PutBE32(out, static_cast<uint32_t>(crc));
}

// Compresses the zeros in pieces of up to 64 KiB, so a huge picture never needs its raw size in
// memory. For 196611 bytes that is three full pieces, then one of 3 bytes.
Bytes ZeroIdat(size_t bytes)
{
    z_stream z = {};
    deflateInit(&z, 9);
    static const uint8_t zeros[65536] = {};
    Bytes out;
    uint8_t buffer[65536];
    for (;;) {
        const size_t piece = bytes < sizeof zeros ? bytes : sizeof zeros;
        z.next_in = const_cast<uint8_t*>(zeros);
        z.avail_in = static_cast<uInt>(piece);
        bytes -= piece;
        // The count is already reduced here, so the last piece itself carries Z_FINISH. Zero bytes
        // still make one pass and give a valid empty stream.
        const int flush = bytes == 0 ? Z_FINISH : Z_NO_FLUSH;
        int result = Z_OK;
        // A completely filled buffer may mean that more output is waiting. Only when room is left
        // over has deflate taken all its input, and next_in may be set anew.
        do {
            z.next_out = buffer;
            z.avail_out = sizeof buffer;
            result = deflate(&z, flush);
            out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
        } while (z.avail_out == 0);
        if (flush == Z_FINISH && result == Z_STREAM_END) break;
    }
    deflateEnd(&z);
    return out;
}

// Returns the offset of the chunk's length field: the type is at +4, the data at +8. 0 means not
// found, which no chunk can have as its offset because the signature is there.
size_t FindChunk(const Bytes& png, const char type[4])
{
    size_t at = 8;
    while (at + 8 <= png.size()) {
        if (std::memcmp(&png[at + 4], type, 4) == 0) return at;
        // Length, type and CRC take 12 bytes besides the data. IHDR at 8 with 13 data bytes puts
        // the next chunk at 33.
        at += 12 + GetBE32(png, at);
    }
    return 0;
}

unsigned BitsPerPixel(const Header& header)
{
    unsigned samples = 1;
    switch (header.colourType) {
    case 2: samples = 3; break;
    case 4: samples = 2; break;
    case 6: samples = 4; break;
    default: samples = 1; break;
    }
    return samples * header.bitDepth;
}

PngWriter& PngWriter::Chunk(const char type[4], const Bytes& data)
{
    m_chunks.emplace_back(std::string(type, 4), data);
    return *this;
}

PngWriter& PngWriter::Scanlines(const Bytes& scanlines)
{
    m_scanlines = scanlines;
    return *this;
}

// Data given here takes precedence over scanlines in Build and is stored without compression, so
// it must already be a zlib stream unless a broken one is wanted. Its CRC is still correct.
PngWriter& PngWriter::RawIdat(const Bytes& data)
{
    m_rawIdat = data;
    m_hasRawIdat = true;
    return *this;
}

// Takes tightly packed rows without filter bytes and adds those itself. The pixels must hold
// height times rowBytes bytes, as the size is not checked.
PngWriter& PngWriter::Rows(const Bytes& pixels)
{
    const unsigned bpp = BitsPerPixel(m_header);
    // Rows start on a byte boundary: 3 pixels of 2 bits are 6 bits and take 1 byte.
    const size_t rowBytes = (size_t(m_header.width) * bpp + 7) / 8;
    m_scanlines.clear();
    if (!m_header.interlace) {
        for (uint32_t y = 0; y < m_header.height; ++y) {
            m_scanlines.push_back(0);  // filter: none
            const uint8_t* row = pixels.data() + y * rowBytes;
            m_scanlines.insert(m_scanlines.end(), row, row + rowBytes);
        }
        return *this;
    }
    // Adam7, for byte-sized pixels: seven passes over a sparser grid each.
    const unsigned pixelBytes = bpp / 8;
    // Both tables hold x, then y. In a 9 x 9 picture the first pass takes x 0 and 8 from rows 0
    // and 8.
    const int start[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
    const int step[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
    for (int pass = 0; pass < 7; ++pass) {
        // A pass without columns must not leave filter bytes behind either. A picture 4 wide has
        // nothing in the second pass, which starts at x = 4.
        if (uint32_t(start[pass][0]) >= m_header.width) continue;
        for (uint32_t y = start[pass][1]; y < m_header.height; y += step[pass][1]) {
            m_scanlines.push_back(0);
            for (uint32_t x = start[pass][0]; x < m_header.width; x += step[pass][0]) {
                const uint8_t* pixel = pixels.data() + y * rowBytes + x * pixelBytes;
                m_scanlines.insert(m_scanlines.end(), pixel, pixel + pixelBytes);
            }
        }
    }
    return *this;
}

Bytes PngWriter::Build() const
{
    Bytes out(kSignature, kSignature + 8);
    Bytes ihdr;
    PutBE32(ihdr, m_header.width);
    PutBE32(ihdr, m_header.height);
    ihdr.push_back(m_header.bitDepth);
    ihdr.push_back(m_header.colourType);
    ihdr.push_back(0);  // deflate
    ihdr.push_back(0);  // adaptive filtering
    ihdr.push_back(m_header.interlace);
    AppendChunk(out, "IHDR", ihdr);
    for (const auto& chunk : m_chunks) AppendChunk(out, chunk.first.c_str(), chunk.second);

    if (m_hasRawIdat) {
        AppendChunk(out, "IDAT", m_rawIdat);
    } else {
        // compress2 needs the buffer's capacity in packedSize and replaces it with the size used,
        // to which the buffer is then cut.
        uLongf packedSize = compressBound(static_cast<uLong>(m_scanlines.size()));
        Bytes packed(packedSize);
        compress2(packed.data(), &packedSize, m_scanlines.data(),
                  static_cast<uLong>(m_scanlines.size()), 9);
        packed.resize(packedSize);
        AppendChunk(out, "IDAT", packed);
    }
    AppendChunk(out, "IEND", {});
    return out;
}

// Colours are 0xAARRGGBB and end up in memory as blue, green, red and, at 32 bits, alpha. The
// caller owns the returned bitmap.
HBITMAP MakeDib(int width, int height, int bitsPerPixel, uint32_t (*colour)(int x, int y))
{
    BITMAPINFO bi = uitest::TopDownBitmapInfo(width, height, static_cast<WORD>(bitsPerPixel));
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib) return nullptr;
    const int pixelBytes = bitsPerPixel / 8;
    const int stride = (width * pixelBytes + 3) & ~3;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t c = colour(x, y);
            uint8_t* p = static_cast<uint8_t*>(bits) + y * stride + x * pixelBytes;
            p[0] = static_cast<uint8_t>(c);
            p[1] = static_cast<uint8_t>(c >> 8);
            p[2] = static_cast<uint8_t>(c >> 16);
            if (pixelBytes == 4) p[3] = static_cast<uint8_t>(c >> 24);
        }
    }
    return dib;
}

bool DibIsTopDown(HBITMAP dib)
{
    // GetObject does not tell the row order on every system: change the
    // first pixel in memory and see whether GDI's top-left pixel follows.
    DIBSECTION ds = {};
    // For a bitmap that is not a DIB section GetObject fills in less than a whole DIBSECTION, so
    // the size check rejects it.
    if (GetObjectW(dib, sizeof ds, &ds) != sizeof ds || !ds.dsBm.bmBits) return false;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, dib);
    uint8_t* first = static_cast<uint8_t*>(ds.dsBm.bmBits);
    const uint8_t saved[3] = {first[0], first[1], first[2]};
    const COLORREF before = GetPixel(dc, 0, 0);
    first[0] ^= 0xFF;
    first[1] ^= 0xFF;
    first[2] ^= 0xFF;
    GdiFlush();
    const COLORREF after = GetPixel(dc, 0, 0);
    // The probe must leave the picture as it was, since callers go on to read its pixels.
    std::memcpy(first, saved, 3);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return before != after;
}

uint32_t DibPixel(HBITMAP dib, int x, int y)
{
    DIBSECTION ds = {};
    if (GetObjectW(dib, sizeof ds, &ds) != sizeof ds || !ds.dsBm.bmBits) return 0xDEADBEEF;
    GdiFlush();
    const int pixelBytes = ds.dsBm.bmBitsPixel / 8;
    // With a single row both orders are the same, so no probe is needed. In a bottom-up bitmap of
    // 3 rows, y = 0 is row 2 in memory.
    const int row = (ds.dsBm.bmHeight == 1 || DibIsTopDown(dib)) ? y : ds.dsBm.bmHeight - 1 - y;
    const uint8_t* p =
        static_cast<const uint8_t*>(ds.dsBm.bmBits) + row * ds.dsBm.bmWidthBytes + x * pixelBytes;
    uint32_t c = p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    if (pixelBytes == 4) c |= uint32_t(p[3]) << 24;
    return c;
}

// Copies the rows in memory order, padding bytes included; the result is empty if there is no DIB
// section to read.
Bytes DibMemory(HBITMAP dib)
{
    DIBSECTION ds = {};
    if (GetObjectW(dib, sizeof ds, &ds) != sizeof ds || !ds.dsBm.bmBits) return {};
    GdiFlush();
    const uint8_t* bits = static_cast<const uint8_t*>(ds.dsBm.bmBits);
    return Bytes(bits, bits + size_t(ds.dsBm.bmWidthBytes) * size_t(ds.dsBm.bmHeight));
}

Bytes SimplifiedDibMemory(const Bytes& png, int bitsPerPixel, bool premultiply)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
    image.format = bitsPerPixel == 32 ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    const unsigned pixelBytes = bitsPerPixel / 8;
    const size_t stride = (size_t(image.width) * pixelBytes + 3) & ~size_t(3);
    // Starting from zeros gives the padding at the end of each row a defined value for the byte
    // comparison.
    Bytes out(stride * image.height, 0);
    const bool ok = png_image_finish_read(&image, nullptr, out.data(), png_int_32(stride),
                                          nullptr) != 0;
    png_image_free(&image);
    if (!ok) return {};
    if (premultiply && pixelBytes == 4) {
        for (size_t at = 0; at + 4 <= out.size(); at += 4) {
            // The division rounds down: 200 at alpha 127 gives 99. Alpha itself stays unchanged,
            // so all three channels use the same value.
            for (int c = 0; c < 3; ++c) out[at + c] = uint8_t(out[at + c] * out[at + 3] / 255);
        }
    }
    return out;
}

// An empty string means equal. Sizes are compared first, so the loop can index both buffers.
std::string FirstDifference(const Bytes& expected, const Bytes& got)
{
    if (expected.size() != got.size())
        return std::to_string(got.size()) + " bytes instead of " +
               std::to_string(expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] != got[i])
            return "byte " + std::to_string(i) + " is " + std::to_string(got[i]) +
                   " instead of " + std::to_string(expected[i]);
    }
    return {};
}

int DibBitsPerPixel(HBITMAP dib)
{
    DIBSECTION ds = {};
    if (GetObjectW(dib, sizeof ds, &ds) != sizeof ds) return 0;
    return ds.dsBm.bmBitsPixel;
}

Canvas::Canvas(int width, int height, uint32_t fill) : m_width(width), m_height(height)
{
    BITMAPINFO bi = uitest::TopDownBitmapInfo(width, height);
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_bits = static_cast<uint32_t*>(bits);
    m_dc = CreateCompatibleDC(nullptr);
    m_previous = SelectObject(m_dc, m_bitmap);
    Fill(fill);
}

Canvas::~Canvas()
{
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
    // first.
    SelectObject(m_dc, m_previous);
    DeleteDC(m_dc);
    DeleteObject(m_bitmap);
}

void Canvas::Fill(uint32_t colour)
{
    // GDI may batch drawing calls; flushing first keeps a pending one from landing on top of the
    // direct writes.
    GdiFlush();
    for (int i = 0; i < m_width * m_height; ++i) m_bits[i] = colour;
}

uint32_t Canvas::At(int x, int y) const
{
    GdiFlush();
    // The top byte is masked off because GDI drawing does not keep it meaningful.
    return m_bits[y * m_width + x] & 0x00FFFFFF;
}

int Canvas::CountNot(uint32_t colour) const
{
    GdiFlush();
    int count = 0;
    for (int i = 0; i < m_width * m_height; ++i)
        if ((m_bits[i] & 0x00FFFFFF) != (colour & 0x00FFFFFF)) ++count;
    return count;
}

TempFile::TempFile(const Bytes& content)
{
    wchar_t folder[MAX_PATH];
    wchar_t name[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    // With 0 as the number, this call picks a unique name and creates the empty file, which is
    // then reopened for writing.
    GetTempFileNameW(folder, L"png", 0, name);
    m_path = name;
    HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    if (!content.empty())
        WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    // Closed before the constructor returns, because the handle shares nothing and would block
    // anyone opening the path.
    CloseHandle(file);
}

TempFile::~TempFile()
{
    // The result is ignored: a test may have deleted the file already.
    DeleteFileW(m_path.c_str());
}

}  // namespace pngtest
