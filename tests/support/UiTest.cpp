/*
 * Lets a test drive real windows from the thread that owns them and look at what they paint.
 * TestParent supplies a visible parent, and the pump functions dispatch the thread's messages
 * while a test waits for a condition or a handle. Pictures go through Render, which runs a paint
 * callback on a 32-bit DIB and copies the pixels out; CaptureWindow supplies a callback that
 * prints or copies a window. InkBox and Share then measure the resulting Capture, with colours in
 * the form Rgb produces.
 */
#include "UiTest.h"

#include <algorithm>
#include <climits>

namespace uitest {

namespace {

const wchar_t kParentClass[] = L"NorvakTestParent";

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void RegisterParentClass()
{
    // A second registration of the same class name would fail, so success is remembered for later
    // parents; a failed attempt is tried again by the next one.
    static bool registered = false;
    if (registered) return;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ParentProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kParentClass;
    registered = RegisterClassW(&wc) != 0;
}

}  // namespace

TestParent::TestParent(int width, int height)
{
    RegisterParentClass();
    RECT rc = {0, 0, width, height};
    // A popup, not a framed window: without a window manager Wine waits two
    // seconds for one when a framed window is destroyed.
    const DWORD style = WS_POPUP | WS_CLIPCHILDREN;
    AdjustWindowRect(&rc, style, FALSE);
    m_hWnd = CreateWindowExW(0, kParentClass, L"test parent", style, 0, 0,
                             rc.right - rc.left, rc.bottom - rc.top, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    // Without a window manager the frame may differ; make the client exact.
    RECT client;
    GetClientRect(m_hWnd, &client);
    // Grows or shrinks the outer size by what the client is off. If 300 is wanted and a 310 wide
    // window has a 296 wide client, the new width is 310 + 300 - 296 = 314.
    if (client.right != width || client.bottom != height) {
        RECT win;
        GetWindowRect(m_hWnd, &win);
        SetWindowPos(m_hWnd, nullptr, 0, 0, (win.right - win.left) + width - client.right,
                     (win.bottom - win.top) + height - client.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    UpdateWindow(m_hWnd);
}

TestParent::~TestParent()
{
    // The test may already have destroyed the window.
    if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
    // Handles what the destruction left in the queue, so that it does not reach the next test's
    // pumping.
    PumpPending();
}

void PumpPending()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        PumpPending();
        if (done()) return true;
        const ULONGLONG now = GetTickCount64();
        // Asks once more at the deadline, since the condition may have come true after the check
        // above.
        if (now >= deadline) return done();
        // Sleeps at most 10 ms at a time, because done() may depend on something that posts no
        // message to this thread, such as another thread's work.
        MsgWaitForMultipleObjects(0, nullptr, FALSE,
                                  static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 10)),
                                  QS_ALLINPUT);
    }
}

std::string Narrow(const std::wstring& text)
{
    // WideCharToMultiByte treats a length of zero as an error, so empty text is answered here.
    if (text.empty()) return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &narrow[0], size,
                        nullptr, nullptr);
    return narrow;
}

std::string Describe(const RECT& rc)
{
    return "(" + std::to_string(rc.left) + ", " + std::to_string(rc.top) + ", " +
           std::to_string(rc.right) + ", " + std::to_string(rc.bottom) + ")";
}

bool PumpUntilSignalled(HANDLE handle, DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        PumpPending();
        const ULONGLONG now = GetTickCount64();
        const DWORD left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
        // At the deadline left is 0, which still polls the handle once. The handle is index 0;
        // index 1 means that messages are waiting, and the loop goes round to dispatch them.
        const DWORD woken = MsgWaitForMultipleObjects(1, &handle, FALSE, left, QS_ALLINPUT);
        if (woken == WAIT_OBJECT_0) return true;
        if (woken != WAIT_OBJECT_0 + 1) return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
    }
}

HWND FindChild(HWND parent, int id)
{
    return GetDlgItem(parent, id);
}

std::wstring GetText(HWND hwnd)
{
    const int length = GetWindowTextLengthW(hwnd);
    // One more character for the terminator that GetWindowTextW writes. The reported length may
    // exceed the real one, so the text is cut to what was copied.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(hwnd, &text[0], length + 1);
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    return text;
}

bool IsShown(HWND hwnd)
{
    // Reads the window's own style bit, unlike IsWindowVisible, so a child counts as shown even
    // while its parent is hidden.
    return hwnd && (GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

void Click(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const LPARAM at = MAKELPARAM(rc.right / 2, rc.bottom / 2);
    // Sent, not posted: each message has been handled when the call returns, so a test can check
    // the effect right after Click. The real cursor does not move.
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, at);
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(hwnd, WM_LBUTTONUP, 0, at);
}

RECT Capture::InkBox(const RECT& rc, const std::function<uint32_t(int y)>& background) const
{
    // Starts inside out, so the first differing pixel sets all four sides. Right and bottom are
    // exclusive: a single pixel at (3, 4) gives (3, 4, 4, 5).
    RECT box = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    // Clipped to the picture, since At does not check its coordinates.
    for (int y = std::max<int>(rc.top, 0); y < std::min<int>(rc.bottom, height); ++y) {
        const uint32_t plain = background(y);
        for (int x = std::max<int>(rc.left, 0); x < std::min<int>(rc.right, width); ++x)
            if (At(x, y) != plain) {
                box.left = std::min<int>(box.left, x);
                box.top = std::min<int>(box.top, y);
                box.right = std::max<int>(box.right, x + 1);
                box.bottom = std::max<int>(box.bottom, y + 1);
            }
    }
    // Still untouched, so no pixel differed; an all-zero rectangle is returned in place of the
    // extreme start values.
    if (box.left == INT_MAX) return RECT{};
    return box;
}

double Capture::Share(const RECT& rc, uint32_t colour) const
{
    long total = 0, equal = 0;
    for (int y = std::max<int>(rc.top, 0); y < std::min<int>(rc.bottom, height); ++y)
        for (int x = std::max<int>(rc.left, 0); x < std::min<int>(rc.right, width); ++x) {
            ++total;
            if (At(x, y) == colour) ++equal;
        }
    // Only pixels inside the picture count: 25 equal ones out of 100 give 0.25. A rectangle wholly
    // outside gives 0.0, not a division by zero.
    return total ? static_cast<double>(equal) / total : 0.0;
}

Capture Render(int width, int height, const std::function<void(HDC)>& paint, uint32_t background)
{
    Capture cap;
    if (width <= 0 || height <= 0) return cap;
    BITMAPINFO bmi = TopDownBitmapInfo(width, height);
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP dib = CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib) {
        HGDIOBJ old = SelectObject(mem, dib);
        uint32_t* pixels = static_cast<uint32_t*>(bits);
        std::fill(pixels, pixels + static_cast<size_t>(width) * height, background);
        paint(mem);
        // GDI may batch drawing calls; they must be finished before the bits are read directly.
        GdiFlush();
        cap.width = width;
        cap.height = height;
        cap.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height);
        // GDI does not keep the top byte meaningful. Clearing it lets pixels be compared with
        // plain 0x00RRGGBB values.
        for (uint32_t& p : cap.pixels) p &= 0x00FFFFFF;
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // first.
        SelectObject(mem, old);
        DeleteObject(dib);
    }
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return cap;
}

Capture CaptureWindow(HWND hwnd, bool fromScreen)
{
    RECT rc;
    if (!GetClientRect(hwnd, &rc)) return Capture();
    // A window with an empty client area yields an empty Capture, as Render turns such sizes away.
    return Render(rc.right, rc.bottom, [&](HDC mem) {
        if (fromScreen) {
            HDC wnd = GetDC(hwnd);
            BitBlt(mem, 0, 0, rc.right, rc.bottom, wnd, 0, 0, SRCCOPY);
            ReleaseDC(hwnd, wnd);
        } else {
            SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem),
                         PRF_CLIENT | PRF_CHILDREN | PRF_ERASEBKGND);
        }
    });
}

BITMAPINFO TopDownBitmapInfo(int width, int height, WORD bitsPerPixel)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory, which is what the y * width + x of
    // Capture::At relies on.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bitsPerPixel;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

uint32_t Rgb(COLORREF colour)
{
    // A COLORREF keeps red in the low byte, so red and blue trade places: RGB(1, 2, 3) is
    // 0x00030201 and becomes 0x00010203.
    return (static_cast<uint32_t>(GetRValue(colour)) << 16) | (GetGValue(colour) << 8) |
           GetBValue(colour);
}

uint32_t BitmapPixel(HBITMAP bitmap, int x, int y)
{
    HDC dc = CreateCompatibleDC(nullptr);
    // A bitmap can be selected into only one DC at a time, hence the condition that it is not
    // selected elsewhere.
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF pixel = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return Rgb(pixel);
}

}  // namespace uitest
