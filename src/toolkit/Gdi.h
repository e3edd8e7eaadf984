// Owners for GDI resources: an object, a selection into a device context,
// a saved device-context state, and an off-screen drawing surface.
#pragma once

#include <windows.h>

#include "toolkit/UniqueResource.h"

// Owns one GDI object (HFONT, HBITMAP, HBRUSH, HPEN, HRGN) and deletes it
// when it goes away. Move-only. A handle that is handed to the system for
// good (a region given to SetWindowRgn) is taken out with release().
template <class GdiHandle>
using GdiObject = UniqueResource<NullMeansNoHandle<GdiHandle, ::DeleteObject>>;

// Selects an object into a device context and puts back what was there.
class SelectObjectScope {
public:
    SelectObjectScope(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(::SelectObject(dc, object)) {}
    ~SelectObjectScope()
    {
        if (m_previous && m_previous != HGDI_ERROR) ::SelectObject(m_dc, m_previous);
    }
    SelectObjectScope(const SelectObjectScope&) = delete;
    SelectObjectScope& operator=(const SelectObjectScope&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_previous;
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
        m_dc = ::CreateCompatibleDC(target);
        if (!m_dc) return;
        m_bitmap = ::CreateCompatibleBitmap(target, width, height);
        if (!m_bitmap) {
            ::DeleteDC(m_dc);
            m_dc = nullptr;
            return;
        }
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
        ::DeleteObject(m_bitmap);
        ::DeleteDC(m_dc);
    }

    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;

    // The context to draw into: the off-screen one, or the target.
    HDC get() const { return m_dc ? m_dc : m_target; }
    operator HDC() const { return get(); }
    bool IsOffScreen() const { return m_dc != nullptr; }

private:
    HDC m_target;
    RECT m_area;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
};
