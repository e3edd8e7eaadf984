#include "controls/PngDecode.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <share.h>

// libpng reports errors with longjmp back to the setjmp in DecodeStream. A
// longjmp skips destructors, so nothing in this file that runs between the
// setjmp and the end of a decode holds a C++ object with a destructor: the
// state is plain handles and pointers, released on both ways out.

namespace {

struct MemoryCursor {
    const unsigned char* data;
    size_t size;
    size_t position;
};

// Goes straight back to the recovery point: an error function that returned
// would hand the message to libpng's default handler, which prints it.
void PNGCBAPI SilentError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// Warnings (an ancillary chunk with a bad CRC, say) change nothing.
void PNGCBAPI IgnoreWarning(png_structp, png_const_charp) {}

// Copies from the cursor and never past the end of the data: a stream that
// ends early is a "read error", which fails the decode.
void PNGCBAPI ReadFromMemory(png_structp png, png_bytep out, size_t length)
{
    MemoryCursor* cursor = static_cast<MemoryCursor*>(png_get_io_ptr(png));
    if (length > cursor->size - cursor->position) png_error(png, "read error");
    std::memcpy(out, cursor->data + cursor->position, length);
    cursor->position += length;
}

void PNGCBAPI ReadFromFile(png_structp png, png_bytep out, size_t length)
{
    FILE* file = static_cast<FILE*>(png_get_io_ptr(png));
    if (std::fread(out, 1, length, file) != length) png_error(png, "read error");
}

// Colour times alpha over 255, truncated, for every pixel of a BGRA picture.
void PremultiplyRows(unsigned char* bits, png_uint_32 width, png_uint_32 height, size_t stride)
{
    for (png_uint_32 y = 0; y < height; ++y) {
        unsigned char* pixel = bits + static_cast<size_t>(y) * stride;
        for (png_uint_32 x = 0; x < width; ++x, pixel += 4) {
            const unsigned alpha = pixel[3];
            pixel[0] = static_cast<unsigned char>(pixel[0] * alpha / 255);
            pixel[1] = static_cast<unsigned char>(pixel[1] * alpha / 255);
            pixel[2] = static_cast<unsigned char>(pixel[2] * alpha / 255);
        }
    }
}

// The pixel memory of a new DIB section is mapped page by page on its first
// write, and each of those faults enters the kernel. Taken one after another
// here, before a row is decoded, they cost less than taken a row at a time
// in the middle of it, where each one also costs the decoder the cached
// state of zlib's window and libpng's buffers.
// One byte of every page gets a zero, which the memory holds already: it
// comes zeroed. Steps of the smallest page size, then the last byte, reach
// every page wherever the memory starts.
void TouchPages(void* memory, size_t bytes)
{
    constexpr size_t kPageBytes = 4096;
    volatile unsigned char* at = static_cast<volatile unsigned char*>(memory);
    for (size_t offset = 0; offset < bytes; offset += kPageBytes) at[offset] = 0;
    if (bytes) at[bytes - 1] = 0;
}

// A new top-down DIB section of channels x 8 bits per pixel, stored in
// *bitmap as soon as it exists so that the error path can delete it. The
// size is checked before any pixel memory is asked for: a header may claim
// any width and height, and their product must neither wrap around 32 bits
// nor ask for more than a picture can need.
unsigned char* CreateDib(png_structp png, png_uint_32 width, png_uint_32 height,
                         unsigned channels, HBITMAP volatile* bitmap)
{
    if (DecodedPictureBytes(width, height, channels) == 0) png_error(png, "picture too large");
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = static_cast<LONG>(width);
    bi.bmiHeader.biHeight = -static_cast<LONG>(height);  // top-down rows
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = static_cast<WORD>(channels * 8);
    bi.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    *bitmap = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!*bitmap || !pixels) png_error(png, "no bitmap");
    TouchPages(pixels, static_cast<size_t>(DecodedPictureBytes(width, height, channels)));
    return static_cast<unsigned char*>(pixels);
}

// Where the rows of a palette picture go: each index becomes its finished
// DIB pixel through the table.
struct PaletteRows {
    uint32_t table[256];
    unsigned char* bits;
    size_t stride;
    png_uint_32 width;
    png_uint_32 height;
    unsigned channels;
};

// Runs as libpng's last step on every row, in libpng's own row buffer:
// writes the row's pixels into its row of the DIB section.
void PNGCBAPI ExpandPaletteRow(png_structp png, png_row_infop, png_bytep indexes)
{
    const PaletteRows* rows = static_cast<const PaletteRows*>(png_get_user_transform_ptr(png));
    const png_uint_32 y = png_get_current_row_number(png);
    if (!rows->bits || y >= rows->height) return;
    unsigned char* out = rows->bits + static_cast<size_t>(y) * rows->stride;
    if (rows->channels == 4) {
        // Rows of 32-bit pixels start on 4 bytes. Four indexes are read at
        // once (the first in the low byte: Windows is little-endian), which
        // about halves the time of this loop against one index at a time.
        uint32_t* pixels = reinterpret_cast<uint32_t*>(out);
        png_uint_32 x = 0;
        for (; x + 4 <= rows->width; x += 4) {
            uint32_t four;
            std::memcpy(&four, indexes + x, 4);
            pixels[x] = rows->table[four & 0xFF];
            pixels[x + 1] = rows->table[(four >> 8) & 0xFF];
            pixels[x + 2] = rows->table[(four >> 16) & 0xFF];
            pixels[x + 3] = rows->table[four >> 24];
        }
        for (; x < rows->width; ++x) pixels[x] = rows->table[indexes[x]];
    } else {
        for (png_uint_32 x = 0; x < rows->width; ++x, out += 3)
            std::memcpy(out, &rows->table[indexes[x]], 3);
    }
}

// A palette picture, not interlaced and without gamma: libpng hands over
// one index byte per pixel, and each index becomes its finished DIB pixel
// through a table of the palette in blue-green-red(-alpha) order, already
// premultiplied. The pixels are those that libpng's own palette expansion
// and PremultiplyRows would give: an index past the palette is black, one
// past the transparency entries is opaque.
void ReadPaletteRows(png_structp png, png_infop info, int bitDepth, bool premultiply,
                     HBITMAP volatile* bitmap)
{
    png_colorp palette = nullptr;
    int paletteSize = 0;
    if (!png_get_PLTE(png, info, &palette, &paletteSize)) png_error(png, "no palette");
    png_bytep transparency = nullptr;
    int transparencySize = 0;
    const bool alpha =
        png_get_tRNS(png, info, &transparency, &transparencySize, nullptr) & PNG_INFO_tRNS;

    PaletteRows rows = {};
    rows.channels = alpha ? 4 : 3;
    for (int i = 0; i < 256; ++i) {
        unsigned red = 0, green = 0, blue = 0;
        if (i < paletteSize) {
            red = palette[i].red;
            green = palette[i].green;
            blue = palette[i].blue;
        }
        const unsigned a = alpha && i < transparencySize ? transparency[i] : 255;
        if (alpha && premultiply) {
            red = red * a / 255;
            green = green * a / 255;
            blue = blue * a / 255;
        }
        rows.table[i] = blue | (green << 8) | (red << 16) | (a << 24);
    }

    if (bitDepth < 8) png_set_packing(png);
    // libpng would scan every row for indexes past the palette only to
    // warn at the end, and warnings change nothing; the table covers all
    // 256 indexes.
    png_set_check_for_invalid_index(png, 0);
    png_set_read_user_transform_fn(png, ExpandPaletteRow);
    png_set_user_transform_info(png, &rows, 0, 0);
    png_read_update_info(png, info);
    rows.width = png_get_image_width(png, info);
    rows.height = png_get_image_height(png, info);
    if (png_get_rowbytes(png, info) != rows.width) png_error(png, "unexpected row size");

    rows.bits = CreateDib(png, rows.width, rows.height, rows.channels, bitmap);
    rows.stride = static_cast<size_t>(DibRowStride(rows.width, rows.channels));
    for (png_uint_32 y = 0; y < rows.height; ++y) png_read_row(png, nullptr, nullptr);
    png_read_end(png, nullptr);
}

// Reads header and rows into a new DIB section stored in *bitmap as soon as
// it exists, so that the error path can delete it. Runs under DecodeStream's
// recovery point: any libpng error leaves through longjmp.
void ReadPicture(png_structp png, png_infop info, bool premultiply, HBITMAP volatile* bitmap)
{
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr,
                 nullptr);

    double fileGamma = 0.0;
    const bool hasGamma = png_get_gAMA(png, info, &fileGamma) != 0;
    // Palette pictures, the kind the skin has, go through the table: no
    // per-pixel transformation in libpng and no premultiplying pass. An
    // interlaced or gamma-corrected one takes the general way, where libpng
    // combines the passes and corrects the colours.
    if (colourType == PNG_COLOR_TYPE_PALETTE && interlace == PNG_INTERLACE_NONE && !hasGamma) {
        ReadPaletteRows(png, info, bitDepth, premultiply, bitmap);
        return;
    }

    // Everything becomes 8-bit RGB or RGBA in blue-green-red order.
    if (bitDepth == 16) png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (hasGamma) png_set_gamma(png, 2.2, fileGamma);
    // libpng takes every transformation, interlace handling included,
    // before png_read_update_info; after the ones above every picture has
    // colour, so the blue-green-red order always applies.
    png_set_bgr(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    colourType = png_get_color_type(png, info);
    const unsigned channels = png_get_channels(png, info);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0 || png_get_bit_depth(png, info) != 8 ||
        (channels != 3 && channels != 4))
        png_error(png, "unexpected pixel format");
    const size_t stride = static_cast<size_t>(DibRowStride(width, channels));
    if (png_get_rowbytes(png, info) > stride) png_error(png, "unexpected row size");

    unsigned char* bits = CreateDib(png, width, height, channels, bitmap);
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, bits + static_cast<size_t>(y) * stride, nullptr);
    }
    png_read_end(png, nullptr);

    if (premultiply && channels == 4) PremultiplyRows(bits, width, height, stride);
}

// One decode through libpng with the given reader; the recovery point
// deletes a half-made DIB section and destroys the libpng structures.
HBITMAP DecodeStream(png_rw_ptr read, void* source, bool signatureRead, bool premultiply)
{
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, SilentError, IgnoreWarning);
    if (!png) return nullptr;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }
    png_set_read_fn(png, source, read);
    if (signatureRead) png_set_sig_bytes(png, 8);

    HBITMAP volatile bitmap = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        if (bitmap) ::DeleteObject(bitmap);
        png_destroy_read_struct(&png, &info, nullptr);
        return nullptr;
    }
    ReadPicture(png, info, premultiply, &bitmap);
    png_destroy_read_struct(&png, &info, nullptr);
    return bitmap;
}

}  // namespace

HBITMAP DecodePng(const void* data, size_t size, bool premultiply)
{
    if (!data || size < 8) return nullptr;
    if (png_sig_cmp(static_cast<png_const_bytep>(data), 0, 8) != 0) return nullptr;
    MemoryCursor cursor = {static_cast<const unsigned char*>(data), size, 0};
    return DecodeStream(ReadFromMemory, &cursor, false, premultiply);
}

HBITMAP DecodePng(const wchar_t* path, bool premultiply)
{
    if (!path) return nullptr;
    FILE* file = _wfsopen(path, L"rb", _SH_DENYNO);
    if (!file) return nullptr;
    HBITMAP bitmap = nullptr;
    unsigned char signature[8];
    if (std::fread(signature, 1, sizeof signature, file) == sizeof signature &&
        png_sig_cmp(signature, 0, sizeof signature) == 0)
        bitmap = DecodeStream(ReadFromFile, file, true, premultiply);
    std::fclose(file);
    return bitmap;
}
