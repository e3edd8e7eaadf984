/*
 * Keeps a vertical offset into a picture sheet and repaints the visible part from it. The scroll
 * bar, wheel and keys all end in ScrollTo, which limits the offset, stores it in m_scroll and
 * invalidates the window; OnPaint then draws from it. OnSize records the client height that the
 * limit depends on. The gallery is held by reference, so it must outlive the window.
 */
#include "GalleryWindow.h"

#include <windowsx.h>

#include <algorithm>

#include "SkinGallery.h"
#include "WindowObject.h"
#include "toolkit/Gdi.h"

namespace {

constexpr wchar_t kGalleryClass[] = L"NorvakSkinGallery";
constexpr wchar_t kGalleryTitle[] = L"Norvak局域网防护 — 皮肤图片一览";
constexpr int kLineStep = 40;  // pixels per arrow key or scroll-bar arrow click

}  // namespace

GalleryWindow::~GalleryWindow()
{
    // DestroyWindow sends WM_DESTROY before it returns; a window the user has closed already left
    // m_hWnd null.
    if (m_hWnd) DestroyWindow(m_hWnd);
}

bool GalleryWindow::Create()
{
    if (!RegisterHostWindowClass(kGalleryClass, WindowProc)) return false;

    // The sheet's width, and its height as far as the work area has room.
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_VSCROLL;
    // These values stay in use if the work area query fails.
    RECT work = {0, 0, 1280, 1024};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const SIZE sheet = m_gallery.Size();
    // AdjustWindowRect does not allow for WS_VSCROLL, so the bar's width is added here; otherwise
    // it would cover the sheet's right edge.
    RECT frame = {0, 0, sheet.cx + GetSystemMetrics(SM_CXVSCROLL), sheet.cy};
    AdjustWindowRect(&frame, style, FALSE);
    const int width = frame.right - frame.left;
    const int height = std::min<int>(frame.bottom - frame.top, work.bottom - work.top);
    m_hWnd = CreateWindowExW(0, kGalleryClass, kGalleryTitle, style, work.left, work.top, width,
                             height, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!m_hWnd) return false;
    ShowWindow(m_hWnd, SW_SHOWNORMAL);
    UpdateWindow(m_hWnd);
    return true;
}

LRESULT CALLBACK GalleryWindow::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* self = WindowObject<GalleryWindow>(hwnd, msg, lParam);
    if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);

    switch (msg) {
    case WM_ERASEBKGND:
        return 1;  // the sheet paints every pixel
    case WM_PAINT:
        self->OnPaint();
        return 0;
    case WM_SIZE:
        self->OnSize(HIWORD(lParam));
        return 0;
    case WM_VSCROLL:
        self->OnVScroll(LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        // Multiplying before dividing keeps fine wheel steps: a delta of 30 gives 30 * 40 / 120 =
        // 10 pixels, while 30 / 120 first would give 0. A positive delta scrolls up.
        self->ScrollTo(self->m_scroll - GET_WHEEL_DELTA_WPARAM(wParam) * kLineStep / WHEEL_DELTA);
        return 0;
    case WM_KEYDOWN:
        self->OnKeyDown(static_cast<UINT>(wParam));
        return 0;
    case WM_DESTROY:
        self->m_hWnd = nullptr;
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

// The visible part of the sheet, painted off screen and copied in one go.
void GalleryWindow::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    RECT client;
    GetClientRect(m_hWnd, &client);
    HDC memory = CreateCompatibleDC(dc);
    GdiObject<HBITMAP> surface(CreateCompatibleBitmap(dc, client.right, client.bottom));
    if (memory && surface) {
        SelectObjectScope selected(memory, surface);
        GdiObject<HBRUSH> blank(CreateSolidBrush(GetSysColor(COLOR_WINDOW)));
        FillRect(memory, &client, blank);
        // Moves sheet row m_scroll to the bitmap's top row. The fill above comes first because it
        // uses client coordinates.
        SetViewportOrgEx(memory, 0, -m_scroll, nullptr);
        m_gallery.Paint(memory);
        // BitBlt reads its source in logical coordinates, so the origin must be back at 0 or the
        // copy would be shifted.
        SetViewportOrgEx(memory, 0, 0, nullptr);
        BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    }
    if (memory) DeleteDC(memory);
    EndPaint(m_hWnd, &ps);
}

void GalleryWindow::OnSize(int height)
{
    m_clientHeight = height;
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    // nMax is inclusive. A sheet of 1000 rows in a client area of 400 gives 0 to 999, and the bar
    // stops at 600, the same limit as ScrollTo's.
    info.nMax = m_gallery.Size().cy - 1;
    info.nPage = static_cast<UINT>(std::max(height, 0));
    SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
    // A taller client area lowers the limit: offset 600 at height 400 becomes 500 at height 500.
    ScrollTo(m_scroll);
}

void GalleryWindow::OnVScroll(int code)
{
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    // The message itself carries only 16 bits of the thumb position; nTrackPos has the full value.
    info.fMask = SIF_TRACKPOS;
    GetScrollInfo(m_hWnd, SB_VERT, &info);
    switch (code) {
    case SB_LINEUP: ScrollTo(m_scroll - kLineStep); break;
    case SB_LINEDOWN: ScrollTo(m_scroll + kLineStep); break;
    case SB_PAGEUP: ScrollTo(m_scroll - m_clientHeight); break;
    case SB_PAGEDOWN: ScrollTo(m_scroll + m_clientHeight); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollTo(info.nTrackPos); break;
    case SB_TOP: ScrollTo(0); break;
    // One page past the last valid offset; ScrollTo brings it back.
    case SB_BOTTOM: ScrollTo(m_gallery.Size().cy); break;
    default: break;
    }
}

void GalleryWindow::OnKeyDown(UINT key)
{
    switch (key) {
    case VK_UP: OnVScroll(SB_LINEUP); break;
    case VK_DOWN: OnVScroll(SB_LINEDOWN); break;
    case VK_PRIOR: OnVScroll(SB_PAGEUP); break;
    case VK_NEXT: OnVScroll(SB_PAGEDOWN); break;
    case VK_HOME: OnVScroll(SB_TOP); break;
    case VK_END: OnVScroll(SB_BOTTOM); break;
    case VK_ESCAPE: DestroyWindow(m_hWnd); break;
    default: break;
    }
}

void GalleryWindow::ScrollTo(int position)
{
    // The lower bound of 0 covers a window taller than the sheet; std::clamp needs its upper bound
    // not to be below its lower one.
    const int limit = std::max(0, static_cast<int>(m_gallery.Size().cy) - m_clientHeight);
    const int clamped = std::clamp(position, 0, limit);
    if (clamped != m_scroll) {
        m_scroll = clamped;
        InvalidateRect(m_hWnd, nullptr, FALSE);
    }
    SetScrollPos(m_hWnd, SB_VERT, m_scroll, TRUE);
}
