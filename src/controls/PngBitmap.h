// PNG pictures of the skin: each CPngBitmap holds one decoded picture as a
// DIB section (32 bits with premultiplied alpha when the picture has
// transparency, else 24 bits) and draws it with per-pixel alpha, stretched,
// as a frame of a horizontal strip, or in nine parts with fixed margins.
//
// Every draw returns false and draws nothing when no picture is held, when
// the picture is empty or when its constant opacity is 0.
#pragma once

#include <windows.h>

#include "toolkit/Gdi.h"

class CPngBitmap;

// The drawing and loading interface of a picture.
class IPngBitmap {
public:
    virtual bool IsNull() const = 0;
    virtual SIZE GetSize() const = 0;
    // Deletes the picture if it is owned and forgets it; always true.
    virtual bool Release() = 0;
    // Decodes a PNG file, or a "res://<module>/<type>/<id>" resource path.
    virtual bool LoadFromFile(const wchar_t* path) = 0;
    // The whole picture at its own size, top-left at (x, y).
    virtual bool Draw(HDC dc, int x, int y) const = 0;
    // A part of the picture, unscaled, at (x, y). A source width or height
    // <= 0 means the full width or height; a part reaching past the right
    // or bottom edge is cut there.
    virtual bool DrawPart(HDC dc, int x, int y, int sourceX, int sourceWidth, int sourceY,
                          int sourceHeight) const = 0;
    // The source rectangle stretched into the destination rectangle.
    virtual bool DrawStretch(HDC dc, const RECT& dest, const RECT& source) const = 0;
    // Decodes a PNG resource of a module.
    virtual bool LoadFromResource(HMODULE module, LPCWSTR name, LPCWSTR type) = 0;

protected:
    ~IPngBitmap() = default;
};

class IPngBitmapEx : public IPngBitmap {
public:
    // The core draw. A size of −1 takes a default: both widths −1 draw the
    // rest of the picture from sourceX unscaled; only the destination width
    // −1 takes the source width; only the source width −1 takes the
    // destination width, both cut at the picture's right edge. Heights
    // alike.
    virtual bool DrawEx(HDC dc, int destX, int destY, int destWidth, int destHeight, int sourceX,
                        int sourceY, int sourceWidth, int sourceHeight) const = 0;
    // Frame `index` of `count` equal-width frames (integer division),
    // unscaled; false for a count <= 0 or an index >= count.
    virtual bool DrawFrame(HDC dc, int x, int y, int count, int index) const = 0;
    // The picture stretched into the rectangle in nine parts: the margins
    // keep their size, edges and centre stretch.
    virtual bool DrawNineGrid(HDC dc, const RECT& dest, int left, int top, int right,
                              int bottom) const = 0;
    // A new picture of the given size holding a nine-part stretch of the
    // source rectangle; the caller owns it. Null without a picture.
    virtual CPngBitmap* CreateNineGridBitmap(const RECT& source, int left, int top, int right,
                                             int bottom, SIZE size) const = 0;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // The picture, still owned by the object.
    virtual HBITMAP GetHBitmap() const = 0;
    virtual bool HasAlpha() const = 0;
    // Constant opacity of later draws: 0 draws nothing, 255 is opaque.
    virtual void SetAlpha(BYTE alpha) = 0;
    virtual BYTE GetAlpha() const = 0;

    virtual ~IPngBitmapEx() = default;
};

class CPngBitmap : public IPngBitmapEx {
public:
    CPngBitmap() = default;
    ~CPngBitmap() override;
    CPngBitmap(const CPngBitmap&) = delete;
    CPngBitmap& operator=(const CPngBitmap&) = delete;

    bool IsNull() const override;
    SIZE GetSize() const override;
    bool Release() override;
    bool LoadFromFile(const wchar_t* path) override;
    bool Draw(HDC dc, int x, int y) const override;
    bool DrawPart(HDC dc, int x, int y, int sourceX, int sourceWidth, int sourceY,
                  int sourceHeight) const override;
    bool DrawStretch(HDC dc, const RECT& dest, const RECT& source) const override;
    bool LoadFromResource(HMODULE module, LPCWSTR name, LPCWSTR type) override;

    bool DrawEx(HDC dc, int destX, int destY, int destWidth, int destHeight, int sourceX,
                int sourceY, int sourceWidth, int sourceHeight) const override;
    bool DrawFrame(HDC dc, int x, int y, int count, int index) const override;
    bool DrawNineGrid(HDC dc, const RECT& dest, int left, int top, int right,
                      int bottom) const override;
    CPngBitmap* CreateNineGridBitmap(const RECT& source, int left, int top, int right, int bottom,
                                     SIZE size) const override;
    int GetWidth() const override { return m_nWidth; }
    int GetHeight() const override { return m_nHeight; }
    HBITMAP GetHBitmap() const override { return m_hBitmap.get(); }
    bool HasAlpha() const override { return m_bHasAlpha; }
    void SetAlpha(BYTE alpha) override { m_nAlpha = alpha; }
    BYTE GetAlpha() const override { return m_nAlpha; }

    // Holds `bitmap` instead of the current picture (which is released):
    // reads its size and whether it has 32 bits per pixel, and resets the
    // opacity to 255. When the bitmap cannot be read nothing is held, and
    // an owned bitmap is deleted.
    bool Attach(HBITMAP bitmap, bool owned);

private:
    MaybeOwned<GdiObject<HBITMAP>> m_hBitmap;
    int m_nWidth = 0;
    int m_nHeight = 0;
    bool m_bHasAlpha = false;
    BYTE m_nAlpha = 255;
};
