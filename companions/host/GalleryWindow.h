// A top-level window that shows the skin gallery, as tall as the screen's
// work area allows and scrolled vertically (scroll bar, mouse wheel, page
// and arrow keys) when the sheet is taller.
#pragma once

#include <windows.h>

class SkinGallery;

class GalleryWindow {
public:
    explicit GalleryWindow(const SkinGallery& gallery) : m_gallery(gallery) {}
    ~GalleryWindow();
    GalleryWindow(const GalleryWindow&) = delete;
    GalleryWindow& operator=(const GalleryWindow&) = delete;

    // Creates and shows the window; closing it posts WM_QUIT.
    bool Create();
    HWND Window() const { return m_hWnd; }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void OnPaint();
    void OnSize(int height);
    void OnVScroll(int code);
    void OnKeyDown(UINT key);
    void ScrollTo(int position);

    const SkinGallery& m_gallery;
    HWND m_hWnd = nullptr;
    int m_scroll = 0;  // the sheet's row at the client area's top
    int m_clientHeight = 0;
};
