/*
 * Holds one bitmap with its size, alpha flag and opacity, and draws it through GDI. The loaders
 * decode a PNG and pass the result to Attach, which fills the fields that Release clears. The
 * drawing methods all end in DrawEx, which chooses between a plain copy, a stretch and an alpha
 * blend. CreateNineGridBitmap goes round DrawEx and copies pixels unblended into a new bitmap.
 */
#include "controls/PngBitmap.h"

#include "controls/PngDecode.h"
#include "controls/ResourcePath.h"
#include "controls/SkinGeometry.h"

#include <new>

namespace {

int Width(const RECT& rc) { return rc.right - rc.left; }
int Height(const RECT& rc) { return rc.bottom - rc.top; }

}  // namespace

CPngBitmap::~CPngBitmap()
{
    Release();
}

bool CPngBitmap::IsNull() const
{
    return m_hBitmap == nullptr;
}

SIZE CPngBitmap::GetSize() const
{
    return SIZE{m_nWidth, m_nHeight};
}

// The opacity is left alone here; Attach is what sets it back to 255.
bool CPngBitmap::Release()
{
    m_hBitmap.reset();
    m_nWidth = 0;
    m_nHeight = 0;
    m_bHasAlpha = false;
    return true;
}

bool CPngBitmap::Attach(HBITMAP bitmap, bool owned)
{
    // Runs before the new handle is read, so bitmap must not be one this object already owns: it
    // would be deleted here.
    Release();
    BITMAP info = {};
    if (!bitmap || ::GetObjectW(bitmap, sizeof info, &info) != sizeof info) {
        GdiObject<HBITMAP> refused(owned ? bitmap : nullptr);  // deleted on the way out
        return false;
    }
    m_hBitmap.reset(bitmap, owned);
    m_nWidth = info.bmWidth;
    m_nHeight = info.bmHeight;
    // The depth alone decides, without a look at the pixels. A 32-bit bitmap passed in must
    // therefore hold premultiplied alpha, as AlphaBlend expects.
    m_bHasAlpha = info.bmBitsPixel == 32;
    m_nAlpha = 255;
    return true;
}

bool CPngBitmap::LoadFromResource(HMODULE module, LPCWSTR name, LPCWSTR type)
{
    // Released up front, so every failure below leaves the object empty rather than with the old
    // picture.
    Release();
    HRSRC found = ::FindResourceW(module, name, type);
    if (!found) return false;
    HGLOBAL loaded = ::LoadResource(module, found);
    if (!loaded) return false;
    const void* data = ::LockResource(loaded);
    const DWORD size = ::SizeofResource(module, found);
    HBITMAP bitmap = data ? DecodePng(data, size, true) : nullptr;
    // Attach takes over the decoded bitmap even when it fails, so nothing is left to delete here.
    const bool attached = bitmap && Attach(bitmap, true);
    ::FreeResource(loaded);
    return attached;
}

bool CPngBitmap::LoadFromFile(const wchar_t* path)
{
    ResourcePath resource;
    switch (ParseResourcePath(path, &resource)) {
    case ResourcePathKind::Malformed:
        return false;  // the current picture stays
    case ResourcePathKind::Resource:
        Release();
        return LoadFromResource(reinterpret_cast<HMODULE>(resource.module),
                                MAKEINTRESOURCEW(resource.id), resource.type.c_str());
    case ResourcePathKind::FilePath:
        break;
    }
    // From here on a failed decode leaves no picture, unlike a malformed path, which keeps the
    // current one.
    Release();
    HBITMAP bitmap = DecodePng(path, true);
    return bitmap && Attach(bitmap, true);
}

bool CPngBitmap::Draw(HDC dc, int x, int y) const
{
    return DrawEx(dc, x, y, m_nWidth, m_nHeight, 0, 0, m_nWidth, m_nHeight);
}

bool CPngBitmap::DrawPart(HDC dc, int x, int y, int sourceX, int sourceWidth, int sourceY,
                          int sourceHeight) const
{
    if (sourceWidth <= 0) sourceWidth = m_nWidth;
    if (sourceHeight <= 0) sourceHeight = m_nHeight;
    // In a picture 100 wide, a part of 50 from 80 is cut to 20. A part from 100 is cut to 0 and
    // refused below.
    if (sourceX + sourceWidth > m_nWidth) sourceWidth = m_nWidth - sourceX;
    if (sourceY + sourceHeight > m_nHeight) sourceHeight = m_nHeight - sourceY;
    // A part that starts at or beyond the edge has nothing left to draw.
    if (sourceWidth <= 0 || sourceHeight <= 0) return false;
    return DrawEx(dc, x, y, sourceWidth, sourceHeight, sourceX, sourceY, sourceWidth,
                  sourceHeight);
}

bool CPngBitmap::DrawStretch(HDC dc, const RECT& dest, const RECT& source) const
{
    return DrawEx(dc, dest.left, dest.top, Width(dest), Height(dest), source.left, source.top,
                  Width(source), Height(source));
}

bool CPngBitmap::DrawEx(HDC dc, int destX, int destY, int destWidth, int destHeight,
                        int sourceX, int sourceY, int sourceWidth, int sourceHeight) const
{
    if (!m_hBitmap || m_nWidth <= 0 || m_nHeight <= 0 || m_nAlpha == 0) return false;
    // Turns the −1 defaults into real sizes, each axis on its own, before any GDI call sees them.
    const skin::DrawSpan across = skin::ResolveDrawSpan(destWidth, sourceWidth, sourceX, m_nWidth);
    const skin::DrawSpan down = skin::ResolveDrawSpan(destHeight, sourceHeight, sourceY, m_nHeight);

    BitmapDC source(dc, m_hBitmap);
    if (!source.Ready()) return false;
    // The plain copies are for pictures that are opaque in every respect; alpha in the pixels or a
    // lower opacity needs AlphaBlend, which also does its own scaling.
    if (!m_bHasAlpha && m_nAlpha == 255) {
        if (across.destSize == across.sourceSize && down.destSize == down.sourceSize) {
            ::BitBlt(dc, destX, destY, across.destSize, down.destSize, source, sourceX, sourceY,
                     SRCCOPY);
        } else {
            // HALFTONE averages source pixels for a smoother result. The DC is the caller's, so
            // its earlier mode is put back afterwards.
            const int previousMode = ::SetStretchBltMode(dc, HALFTONE);
            ::StretchBlt(dc, destX, destY, across.destSize, down.destSize, source, sourceX,
                         sourceY, across.sourceSize, down.sourceSize, SRCCOPY);
            if (previousMode) ::SetStretchBltMode(dc, previousMode);
        }
    } else {
        BLENDFUNCTION blend = {AC_SRC_OVER, 0, m_nAlpha,
                               static_cast<BYTE>(m_bHasAlpha ? AC_SRC_ALPHA : 0)};
        ::AlphaBlend(dc, destX, destY, across.destSize, down.destSize, source, sourceX, sourceY,
                     across.sourceSize, down.sourceSize, blend);
    }
    // Tells that a draw was issued; the result of the GDI call is not passed on.
    return true;
}

bool CPngBitmap::DrawFrame(HDC dc, int x, int y, int count, int index) const
{
    if (!m_hBitmap || m_nWidth <= 0 || m_nHeight <= 0 || m_nAlpha == 0) return false;
    if (count <= 0 || index >= count) return false;
    // A strip 100 wide with 3 frames gives 33 each: frame 2 starts at 66 and the last pixel column
    // is never drawn.
    const int frameWidth = m_nWidth / count;
    DrawEx(dc, x, y, frameWidth, m_nHeight, index * frameWidth, 0, frameWidth, m_nHeight);
    return true;
}

bool CPngBitmap::DrawNineGrid(HDC dc, const RECT& dest, int left, int top, int right,
                              int bottom) const
{
    if (!m_hBitmap || m_nWidth <= 0 || m_nHeight <= 0 || m_nAlpha == 0) return false;
    // At the picture's own size no part has to stretch, so one draw replaces the nine.
    if (Width(dest) == m_nWidth && Height(dest) == m_nHeight) {
        DrawEx(dc, dest.left, dest.top, m_nWidth, m_nHeight, 0, 0, m_nWidth, m_nHeight);
        return true;
    }
    // Both rectangles are split with the same margins, so cells pair up by row and column. With
    // side margins of 10, a picture 30 wide drawn 100 wide keeps its outer tens and stretches the
    // middle 10 to 80.
    const skin::NineGrid from =
        skin::SplitNineGrid(0, 0, m_nWidth, m_nHeight, left, top, right, bottom, 1);
    const skin::NineGrid to = skin::SplitNineGrid(dest.left, dest.top, dest.right, dest.bottom,
                                                  left, top, right, bottom, 0);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const skin::GridStrip& toX = to.columns.strip[column];
            const skin::GridStrip& toY = to.rows.strip[row];
            // Empty cells must not reach DrawEx, where a size of −1 would stand for a default and
            // not for nothing.
            if (toX.size <= 0 || toY.size <= 0) continue;
            const skin::GridStrip& fromX = from.columns.strip[column];
            const skin::GridStrip& fromY = from.rows.strip[row];
            // Going through DrawEx gives each cell the picture's alpha and opacity.
            DrawEx(dc, toX.start, toY.start, toX.size, toY.size, fromX.start, fromY.start,
                   fromX.size, fromY.size);
        }
    }
    return true;
}

CPngBitmap* CPngBitmap::CreateNineGridBitmap(const RECT& source, int left, int top, int right,
                                             int bottom, SIZE size) const
{
    // The opacity is not tested or applied here: even at 0 a picture is made, and it starts at 255
    // through Attach.
    if (!m_hBitmap || m_nWidth <= 0 || m_nHeight <= 0) return nullptr;

    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = size.cx;
    bi.bmiHeader.biHeight = size.cy;  // bottom-up rows
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP made = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!made) return nullptr;

    {
        // Both DCs end with this block, so the new bitmap is free to be selected again when the
        // returned picture is drawn.
        BitmapDC from(nullptr, m_hBitmap);
        BitmapDC to(nullptr, made);
        if (!from.Ready() || !to.Ready()) {
            ::DeleteObject(made);
            return nullptr;
        }
        // Shrinking copies whole pixels: the default mode would merge
        // neighbours bit by bit and could leave a colour above its alpha.
        ::SetStretchBltMode(to, COLORONCOLOR);
        const skin::NineGrid fromCells = skin::SplitNineGrid(
            source.left, source.top, source.right, source.bottom, left, top, right, bottom, 1);
        const skin::NineGrid toCells =
            skin::SplitNineGrid(0, 0, size.cx, size.cy, left, top, right, bottom, 0);
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                const skin::GridStrip& toX = toCells.columns.strip[column];
                const skin::GridStrip& toY = toCells.rows.strip[row];
                if (toX.size <= 0 || toY.size <= 0) continue;
                const skin::GridStrip& fromX = fromCells.columns.strip[column];
                const skin::GridStrip& fromY = fromCells.rows.strip[row];
                // SRCCOPY replaces pixels instead of blending them, so the alpha of a 32-bit
                // source is carried over for later draws.
                if (toX.size == fromX.size && toY.size == fromY.size)
                    ::BitBlt(to, toX.start, toY.start, toX.size, toY.size, from, fromX.start,
                             fromY.start, SRCCOPY);
                else
                    ::StretchBlt(to, toX.start, toY.start, toX.size, toY.size, from, fromX.start,
                                 fromY.start, fromX.size, fromY.size, SRCCOPY);
            }
        }
    }

    // Without exceptions, a failed allocation comes back as null and the bitmap can still be
    // deleted.
    CPngBitmap* picture = new (std::nothrow) CPngBitmap;
    if (!picture) {
        ::DeleteObject(made);
        return nullptr;
    }
    // Attach has already deleted the bitmap if it fails, so just the empty object is left to
    // remove.
    if (!picture->Attach(made, true)) {
        delete picture;
        return nullptr;
    }
    return picture;
}
