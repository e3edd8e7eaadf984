/*
 * Turns a window's client area, or whatever a callback draws, into a PNG file. Both sources
 * produce a Picture of 32-bit pixels, top row first, and an empty Picture stands for failure.
 * WritePng encodes it in memory and then writes the file; the Save overloads join the two steps
 * and return the path, or an empty string when either fails. Prepare creates the folder and should
 * succeed before Save is called.
 */
#include "ScreenshotWriter.h"

#include <shlobj.h>

#include <csetjmp>
#include <png.h>

namespace {

// libpng calls this repeatedly as it produces output; the io pointer is the vector given to
// png_set_write_fn.
void AppendPngBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void FlushNothing(png_structp) {}

// libpng reports errors by longjmp, so nothing here may need destruction:
// the rows and the output buffer belong to the caller.
bool EncodePng(const Picture& picture, png_bytep* rows, std::vector<uint8_t>* out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Returns 0 when first called; a later libpng error jumps back here with a nonzero value, so
    // this must precede the calls below.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, AppendPngBytes, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
                 static_cast<png_uint_32>(picture.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Each pixel is B, G, R, unused in memory: swap to RGB, drop the fourth byte.
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

Picture CaptureClientArea(HWND window)
{
    Picture picture;
    RECT rc;
    if (!IsWindow(window) || !GetClientRect(window, &rc) || rc.right <= 0 || rc.bottom <= 0)
        return picture;

    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = rc.right;
    // A negative height makes the bitmap top-down, so its first pixel is the top left one, as
    // WritePng's row pointers expect.
    bmi.bmiHeader.biHeight = -rc.bottom;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC source = GetDC(window);
    HDC memory = CreateCompatibleDC(source);
    HBITMAP dib = CreateDIBSection(source, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib && memory) {
        HGDIOBJ old = SelectObject(memory, dib);
        // Copies what the window has already painted; it does not make the window paint, so
        // callers must see to that first.
        BitBlt(memory, 0, 0, rc.right, rc.bottom, source, 0, 0, SRCCOPY);
        // GDI may batch drawing calls; the flush completes them before the bits are read directly.
        GdiFlush();
        const auto* pixels = static_cast<const uint32_t*>(bits);
        picture.width = rc.right;
        picture.height = rc.bottom;
        // Rows of 32-bit pixels need no padding, so the whole image is one run of width * height
        // values.
        picture.pixels.assign(pixels, pixels + static_cast<size_t>(rc.right) * rc.bottom);
        // GDI does not define the fourth byte, so it is cleared: 0xFF102030 becomes 0x00102030.
        for (uint32_t& p : picture.pixels) p &= 0x00FFFFFF;
        // A bitmap must not be deleted while it is selected into a DC.
        SelectObject(memory, old);
    }
    if (dib) DeleteObject(dib);
    if (memory) DeleteDC(memory);
    ReleaseDC(window, source);
    return picture;
}

// Same steps as CaptureClientArea without a window: paint draws straight into the bitmap, with the
// origin at its top left. It must leave the bitmap selected in the DC and not keep the DC.
Picture RenderPicture(int width, int height, const std::function<void(HDC)>& paint)
{
    Picture picture;
    if (width <= 0 || height <= 0) return picture;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = width;
    bmi.bmiHeader.biHeight = -height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP dib = CreateDIBSection(memory, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib && memory) {
        HGDIOBJ old = SelectObject(memory, dib);
        paint(memory);
        GdiFlush();
        const auto* pixels = static_cast<const uint32_t*>(bits);
        picture.width = width;
        picture.height = height;
        picture.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height);
        for (uint32_t& p : picture.pixels) p &= 0x00FFFFFF;
        SelectObject(memory, old);
    }
    if (dib) DeleteObject(dib);
    if (memory) DeleteDC(memory);
    return picture;
}

bool WritePng(const Picture& picture, const std::wstring& path)
{
    if (picture.width <= 0 || picture.height <= 0) return false;
    std::vector<png_bytep> rows(static_cast<size_t>(picture.height));
    // Points each row into picture.pixels without copying; at width 880, row 2 starts at pixel
    // 1760. The const_cast only satisfies libpng's signature, since writing does not change the
    // rows.
    for (int y = 0; y < picture.height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(
            const_cast<uint32_t*>(&picture.pixels[static_cast<size_t>(y) * picture.width]));
    std::vector<uint8_t> encoded;
    // Encoding finishes before the file is opened, so a failure here leaves an existing file as it
    // was.
    if (!EncodePng(picture, rows.data(), &encoded)) return false;

    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // A short write counts as failure too.
    const bool ok = WriteFile(file, encoded.data(), static_cast<DWORD>(encoded.size()), &written,
                              nullptr) && written == encoded.size();
    // The file was opened without sharing, so it must be closed before it can be deleted.
    CloseHandle(file);
    if (!ok) DeleteFileW(path.c_str());
    return ok;
}

ScreenshotWriter::ScreenshotWriter(const std::wstring& folder)
    : m_folder(folder)
{
    // The separator lets Save append a name directly. An empty folder stays empty, so Prepare
    // rejects it rather than using the drive's root.
    if (!m_folder.empty() && m_folder.back() != L'\\' && m_folder.back() != L'/') m_folder += L'\\';
}

bool ScreenshotWriter::Prepare() const
{
    if (m_folder.empty()) return false;
    const int result = SHCreateDirectoryExW(nullptr, m_folder.c_str(), nullptr);
    // A folder left from an earlier run is fine.
    return result == ERROR_SUCCESS || result == ERROR_ALREADY_EXISTS ||
           result == ERROR_FILE_EXISTS;
}

std::wstring ScreenshotWriter::Save(HWND window, const std::wstring& name) const
{
    const std::wstring path = m_folder + name + L".png";
    // A failed capture has size 0, which WritePng refuses, so it also ends in an empty path.
    return WritePng(CaptureClientArea(window), path) ? path : std::wstring();
}

std::wstring ScreenshotWriter::Save(const Picture& picture, const std::wstring& name) const
{
    const std::wstring path = m_folder + name + L".png";
    return WritePng(picture, path) ? path : std::wstring();
}
