/*
 * Paints image strips pixel by pixel, gives buttons a parent window that logs their commands,
 * sends them input, and reads pixels back for comparison. Colours cross between two layouts here:
 * COLORREF keeps red in the low byte, the DIB and capture pixels keep it in the third, so every
 * comparison goes through a conversion. Input is sent rather than posted, so a control has handled
 * it when the helper returns. A ButtonKindScope must already be alive when a control is created,
 * because that is when the button class is chosen.
 */
#include "ButtonTestSupport.h"

#include <cstdio>

#include "Staging.h"

namespace buttontest {

namespace {

const wchar_t kRecorderClass[] = L"NorvakButtonTestParent";
constexpr int kManifestResourceId = 2;  // ISOLATIONAWARE_MANIFEST_RESOURCE_ID

// A top-down 32-bit DIB section and its pixels.
HBITMAP CreateDib(int cx, int cy, uint32_t** bits)
{
    BITMAPINFO bmi = uitest::TopDownBitmapInfo(cx, cy);
    void* pixels = nullptr;
    // The bitmap owns the pixel memory, so the returned pointer is good only until DeleteObject is
    // called on the handle.
    HBITMAP dib = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pixels, nullptr, 0);
    *bits = static_cast<uint32_t*>(pixels);
    return dib;
}

// An image list of frames cx by cy made from a painted strip.
HIMAGELIST StripFrom(int cx, int cy, int frames, const std::function<uint32_t(int, int)>& pixel)
{
    uint32_t* bits = nullptr;
    HBITMAP dib = CreateDib(cx * frames, cy, &bits);
    if (!dib) return nullptr;
    // A row spans all the frames: with cx 10 and 4 frames it is 40 pixels long, and pixel (3, 2)
    // lies at 2 * 40 + 3 = 83.
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx * frames; ++x) bits[y * cx * frames + x] = pixel(x, y);
    HIMAGELIST list = ImageList_Create(cx, cy, ILC_COLOR24, frames, 0);
    if (list) ImageList_Add(list, dib, nullptr);
    // ImageList_Add copied the pixels and took the number of frames from the bitmap's width, so
    // the strip is no longer needed.
    DeleteObject(dib);
    return list;
}

std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%06X", static_cast<unsigned>(value));
    return text;
}

}  // namespace

// Swaps the outer bytes: the pixel 0x204080 becomes the COLORREF 0x804020, which is RGB(0x20,
// 0x40, 0x80).
COLORREF ColourAt(const uitest::Capture& capture, int x, int y)
{
    const uint32_t p = capture.At(x, y);
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

FlatStrip::FlatStrip(int cx, int cy, const std::vector<COLORREF>& colours)
{
    // x / cx is the frame a strip column falls in: with cx 10, column 25 takes colours[2].
    m_list = StripFrom(cx, cy, static_cast<int>(colours.size()),
                       [&](int x, int) { return uitest::Rgb(colours[x / cx]); });
}

FlatStrip::~FlatStrip()
{
    if (m_list) ImageList_Destroy(m_list);
}

BandedStrip::BandedStrip(int cx, int cy, bool columns, COLORREF first, COLORREF middle,
                         COLORREF last)
{
    m_list = StripFrom(cx, cy, 1, [&](int x, int y) {
        const int along = columns ? x : y;
        // Rounded down, and the middle band takes the remainder: an extent of 20 gives bands of 6,
        // 8 and 6 pixels. Below 3 the third is 0 and the whole frame has the middle colour.
        const int third = (columns ? cx : cy) / 3;
        const int extent = columns ? cx : cy;
        if (along < third) return uitest::Rgb(first);
        if (along >= extent - third) return uitest::Rgb(last);
        return uitest::Rgb(middle);
    });
}

BandedStrip::~BandedStrip()
{
    if (m_list) ImageList_Destroy(m_list);
}

std::string ButtonKindName(const testing::TestParamInfo<ButtonKind>& info)
{
    // GoogleTest accepts only letters, digits and underscores in these names.
    return info.param == ButtonKind::User32 ? "User32" : "CommonControls6";
}

ButtonKindScope::ButtonKindScope(ButtonKind kind)
{
    // A User32 scope activates nothing; ok() stays true and the destructor has nothing to undo.
    if (kind != ButtonKind::CommonControls6) return;
    const std::wstring dll = uitest::Artifact(L"Norvakarpfw.dll");
    ACTCTXW actctx = {};
    actctx.cbSize = sizeof(actctx);
    actctx.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    actctx.lpSource = dll.c_str();
    actctx.lpResourceName = MAKEINTRESOURCEW(kManifestResourceId);
    m_context = CreateActCtxW(&actctx);
    // Activation applies to the calling thread and nests like a stack, so a scope must end on the
    // thread that began it, and before any scope opened earlier. If either call fails the cookie
    // stays 0 and ok() is false.
    m_ok = m_context != INVALID_HANDLE_VALUE && ActivateActCtx(m_context, &m_cookie);
}

ButtonKindScope::~ButtonKindScope()
{
    if (m_cookie) DeactivateActCtx(0, m_cookie);
    if (m_context != INVALID_HANDLE_VALUE) ReleaseActCtx(m_context);
}

bool IsCommonControls6Button(HWND button)
{
    SIZE size = {};
    // Both kinds share the class name, so the reply has to tell them apart: a user32 button leaves
    // this message unhandled, which gives 0.
    return SendMessageW(button, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&size)) != 0;
}

HWND CreateButtonControl(HWND parent, int id, const wchar_t* text, int x, int y, int cx, int cy,
                         DWORD style)
{
    // For a child window the menu argument carries the control id, which comes back as the low
    // word of WM_COMMAND's wParam.
    return CreateWindowExW(0, L"BUTTON", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, x, y,
                           cx, cy, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

CommandRecorder::CommandRecorder(int width, int height)
{
    // The top right corner of the screen: the other test programs put their
    // windows at the origin and move the real cursor over them. Keep clear
    // of the cursor too, so that nothing the real mouse does reaches the
    // controls under test.
    POINT cursor = {};
    GetCursorPos(&cursor);
    POINT at = {GetSystemMetrics(SM_CXSCREEN) - width, 0};
    // The window plus a 20 pixel margin. On a screen 1920 wide, a 300 wide window starts at x 1620
    // and the area at 1600; a cursor inside it at y 50 moves the window's top to 70.
    const RECT area = {at.x - 20, 0, at.x + width + 20, height + 20};
    if (PtInRect(&area, cursor)) at.y = cursor.y + 20;
    Create(width, height, at);
}

CommandRecorder::CommandRecorder(int width, int height, POINT at)
{
    Create(width, height, at);
}

void CommandRecorder::Create(int width, int height, POINT at)
{
    // The static initialiser registers the class once per process; later recorders reuse it.
    static const bool registered = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = kRecorderClass;
        return RegisterClassW(&wc) != 0;
    }();
    (void)registered;
    // A popup, not a framed window: without a window manager Wine waits for
    // one when a framed window is destroyed.
    m_hWnd = CreateWindowExW(0, kRecorderClass, L"button test parent",
                             WS_POPUP | WS_CLIPCHILDREN, at.x, at.y, width, height, nullptr,
                             nullptr, GetModuleHandleW(nullptr), this);
    ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    UpdateWindow(m_hWnd);
}

CommandRecorder::~CommandRecorder()
{
    // A test may have destroyed the window already. Doing it here, in the destructor body, means
    // messages sent meanwhile still find m_commands and onCommand intact.
    if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
    uitest::PumpPending();
}

LRESULT CALLBACK CommandRecorder::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The object pointer arrives with this message; anything handled before it sees a null self
    // and gets the default treatment.
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<CommandRecorder*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_COMMAND && self) {
        const Command command = {LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam),
                                 GetCapture()};
        // Recorded before the callback runs, so the callback finds the command in commands(). It
        // is handed the local copy, which outlives a clear() made from inside it.
        self->m_commands.push_back(command);
        if (self->onCommand) self->onCommand(command);
        return 0;
    }
    if (msg == WM_NCDESTROY) SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void MouseMove(HWND control, int x, int y)
{
    // No button is reported as held, even between ButtonDown and ButtonUp.
    SendMessageW(control, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
}

void MouseLeave(HWND control)
{
    SendMessageW(control, WM_MOUSELEAVE, 0, 0);
}

void ButtonDown(HWND control, int x, int y)
{
    SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
}

void ButtonUp(HWND control, int x, int y)
{
    SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void DoubleClickDown(HWND control, int x, int y)
{
    // Stands in for the second press: a full double click is ButtonDown, ButtonUp,
    // DoubleClickDown, ButtonUp.
    SendMessageW(control, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, y));
}

void KeyDownUp(HWND control, UINT key)
{
    SendMessageW(control, WM_KEYDOWN, key, 1);
    // Besides the repeat count of 1, the two top bits say that the key was down and is now being
    // released.
    SendMessageW(control, WM_KEYUP, key, 0xC0000001);
}

uitest::Capture Painted(HWND control)
{
    return uitest::CaptureWindow(control, false);
}

uitest::Capture OnScreen(HWND control)
{
    return uitest::CaptureWindow(control, true);
}

testing::AssertionResult AllOf(const uitest::Capture& capture, COLORREF colour, const RECT* area)
{
    const RECT whole = {0, 0, capture.width, capture.height};
    const RECT& rc = area ? *area : whole;
    // An empty capture would otherwise pass, as the loops would find no wrong pixel.
    if (capture.width == 0 || capture.height == 0)
        return testing::AssertionFailure() << "nothing captured";
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            if (capture.At(x, y) != uitest::Rgb(colour))
                return testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << Hex(capture.At(x, y))
                       << ", not " << Hex(uitest::Rgb(colour));
    return testing::AssertionSuccess();
}

int CountOf(const uitest::Capture& capture, COLORREF colour, const RECT& area)
{
    int count = 0;
    // The area is clipped on the right and at the bottom: columns 40 to 60 of a capture 50 wide
    // count as 40 to 49.
    for (int y = area.top; y < area.bottom && y < capture.height; ++y)
        for (int x = area.left; x < area.right && x < capture.width; ++x)
            if (capture.At(x, y) == uitest::Rgb(colour)) ++count;
    return count;
}

uitest::Capture DrawnFrame(HIMAGELIST list, int index)
{
    uitest::Capture capture;
    int cx = 0, cy = 0;
    if (!ImageList_GetIconSize(list, &cx, &cy)) return capture;
    uint32_t* bits = nullptr;
    HBITMAP dib = CreateDib(cx, cy, &bits);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    ImageList_Draw(list, index, dc, 0, 0, ILD_NORMAL);
    // GDI may batch drawing calls, so they must be finished before the pixels are read directly.
    GdiFlush();
    capture.width = cx;
    capture.height = cy;
    capture.pixels.assign(bits, bits + static_cast<size_t>(cx) * cy);
    // The top byte holds no colour, but comparisons take the whole value, so it is cleared.
    for (uint32_t& p : capture.pixels) p &= 0x00FFFFFF;
    // A bitmap cannot be deleted while it is selected into a device context.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(dib);
    return capture;
}

testing::AssertionResult SamePixels(const uitest::Capture& actual, const uitest::Capture& expected)
{
    if (actual.width != expected.width || actual.height != expected.height)
        return testing::AssertionFailure() << "size " << actual.width << " x " << actual.height
                                           << ", expected " << expected.width << " x "
                                           << expected.height;
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x)
            if (actual.At(x, y) != expected.At(x, y)) {
                // True for the first difference only, in row order: with (5, 1) and (2, 3)
                // differing, the message counts 2 and names (5, 1).
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
    if (differing == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << differing << " pixels differ, the first at (" << firstX << ", " << firstY
           << "): " << Hex(actual.At(firstX, firstY)) << " instead of "
           << Hex(expected.At(firstX, firstY));
}

HFONT CreateCaptionFont(int pixels, int weight)
{
    // A negative height sets the character height without internal leading. Without antialiasing
    // no edge pixel is blended with the background. The caller deletes the font.
    return CreateFontW(-pixels, 0, 0, 0, weight, FALSE, FALSE, FALSE, GB2312_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, L"Tahoma");
}

}  // namespace buttontest
