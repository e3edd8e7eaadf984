// Decoding a PNG stream, from memory or from a file, into a top-down DIB
// section: 24 bits per pixel for an opaque picture, 32 bits with an alpha
// channel (optionally premultiplied) when the picture has transparency.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

// Pictures larger than this once decoded are refused before any pixel
// memory is taken: the page draws pictures of a few hundred pixels, and a
// header claiming more is either damaged or hostile. 64 MiB is a 4096 x
// 4096 picture with alpha.
constexpr uint64_t kMaxDecodedPictureBytes = 64ull * 1024 * 1024;

// Bytes of a DIB row: channels bytes per pixel, padded to 4 bytes.
constexpr uint64_t DibRowStride(uint64_t width, unsigned channels)
{
    return (width * channels + 3) & ~static_cast<uint64_t>(3);
}

// The pixel memory a decoded picture needs, or 0 when it is empty or
// larger than kMaxDecodedPictureBytes. Computed in 64 bits, so a header
// whose width x height x channels overflows 32 bits is refused too.
constexpr uint64_t DecodedPictureBytes(uint64_t width, uint64_t height, unsigned channels)
{
    if (width == 0 || height == 0 || channels == 0) return 0;
    if (width > kMaxDecodedPictureBytes || height > kMaxDecodedPictureBytes) return 0;
    const uint64_t bytes = DibRowStride(width, channels) * height;
    return bytes <= kMaxDecodedPictureBytes ? bytes : 0;
}

// Decodes a PNG held in memory. Null on any failure: a wrong signature, a
// libpng error (corrupt or truncated stream, CRC error), a picture too large
// or a DIB section that cannot be made. The caller owns the result.
HBITMAP DecodePng(const void* data, size_t size, bool premultiply);

// Decodes a PNG file, opened for shared reading and closed again in every
// outcome. Null on failure as above, or when the file cannot be opened.
HBITMAP DecodePng(const wchar_t* path, bool premultiply);
