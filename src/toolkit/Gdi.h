// Owners for GDI resources: an object, a memory device context, a selection
// into a device context, a saved device-context state, and an off-screen
// drawing surface.
#pragma once

#include <windows.h>

#include "toolkit/UniqueResource.h"

// Owns one GDI object (HFONT, HBITMAP, HBRUSH, HPEN, HRGN) and deletes it
// when it goes away. Move-only. A handle that is handed to the system for
// good (a region given to SetWindowRgn) is taken out with release().
template <class GdiHandle>
using GdiObject = UniqueResource<NullMeansNoHandle<GdiHandle, ::DeleteObject>>;

// Owns a memory device context (CreateCompatibleDC) and deletes it.
using UniqueDC = UniqueResource<NullMeansNoHandle<HDC, ::DeleteDC>>;

// Selects an object into a device context and puts back what was there.
class SelectObjectScope {
public:
    SelectObjectScope(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(::SelectObject(dc, object)) {}
    ~SelectObjectScope()
    {
        if (Selected()) ::SelectObject(m_dc, m_previous);
    }
    SelectObjectScope(const SelectObjectScope&) = delete;
    SelectObjectScope& operator=(const SelectObjectScope&) = delete;

    bool Selected() const { return m_previous && m_previous != HGDI_ERROR; }

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

// A memory device context compatible with a target context (null: the
// screen) with one bitmap selected, the source of a blit. The bitmap is put
// back out before the context is deleted; Ready() is false when either
// step failed, and then nothing may be drawn from it.
class BitmapDC {
public:
    BitmapDC(HDC compatibleWith, HBITMAP bitmap)
        : m_dc(::CreateCompatibleDC(compatibleWith)), m_selected(m_dc, m_dc ? bitmap : nullptr)
    {
    }
    BitmapDC(const BitmapDC&) = delete;
    BitmapDC& operator=(const BitmapDC&) = delete;

    bool Ready() const { return m_dc && m_selected.Selected(); }
    HDC get() const { return m_dc.get(); }
    operator HDC() const { return get(); }

private:
    UniqueDC m_dc;                 // declared first: deleted after the bitmap is put back
    SelectObjectScope m_selected;
};

// A window's device context for the length of a scope.
class WindowDC {
public:
    explicit WindowDC(HWND window) : m_window(window), m_dc(::GetDC(window)) {}
    ~WindowDC()
    {
        if (m_dc) ::ReleaseDC(m_window, m_dc);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;

    HDC get() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};

// Saves the state of a device context (colours, mode, selections, origin)
// and restores it.
class SaveDCScope {
public:
    explicit SaveDCScope(HDC dc) : m_dc(dc), m_saved(::SaveDC(dc)) {}
    ~SaveDCScope()
    {
        if (m_saved) ::RestoreDC(m_dc, m_saved);
    }
    SaveDCScope(const SaveDCScope&) = delete;
    SaveDCScope& operator=(const SaveDCScope&) = delete;

private:
    HDC m_dc;
    int m_saved;
};

// An off-screen copy of a rectangle of a target device context. Drawing uses
// the target's coordinates (the origin is moved so that the rectangle's top
// left maps onto the bitmap's), and the whole rectangle is copied to the
// target in one step when the scope ends. If no bitmap can be made, drawing
// goes straight to the target.
class MemoryDC {
public:
    MemoryDC(HDC target, const RECT& area) : m_target(target), m_area(area)
    {
        const int width = area.right - area.left;
        const int height = area.bottom - area.top;
        if (width <= 0 || height <= 0) return;
        UniqueDC dc(::CreateCompatibleDC(target));
        if (!dc) return;
        m_bitmap.reset(::CreateCompatibleBitmap(target, width, height));
        if (!m_bitmap) return;
        m_dc = std::move(dc);
        m_previous = ::SelectObject(m_dc, m_bitmap);
        ::SetViewportOrgEx(m_dc, -area.left, -area.top, nullptr);
    }

    ~MemoryDC()
    {
        if (!m_dc) return;
        ::SetViewportOrgEx(m_dc, 0, 0, nullptr);
        ::BitBlt(m_target, m_area.left, m_area.top, m_area.right - m_area.left,
                 m_area.bottom - m_area.top, m_dc, 0, 0, SRCCOPY);
        ::SelectObject(m_dc, m_previous);
    }

    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;

    // The context to draw into: the off-screen one, or the target.
    HDC get() const { return m_dc ? m_dc.get() : m_target; }
    operator HDC() const { return get(); }
    bool IsOffScreen() const { return m_dc.valid(); }

private:
    HDC m_target;
    RECT m_area;
    UniqueDC m_dc;                 // declared before the bitmap: deleted after it
    GdiObject<HBITMAP> m_bitmap;
    HGDIOBJ m_previous = nullptr;
};
