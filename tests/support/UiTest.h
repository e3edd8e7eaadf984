// Helpers for tests that drive real windows under Wine: a parent window,
// bounded message pumping, child look-up, clicks, texts and screen captures.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace uitest {

// A plain visible top-level window to parent the window under test.
class TestParent {
public:
    TestParent(int width, int height);
    ~TestParent();
    TestParent(const TestParent&) = delete;
    TestParent& operator=(const TestParent&) = delete;

    HWND hwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

private:
    HWND m_hWnd = nullptr;
};

// Handles the thread's messages until done() holds or timeoutMs pass.
// Returns whether done() held.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);

// Handles the thread's messages until handle is signalled or timeoutMs
// pass, waking for each message as it comes. Returns whether it was signalled.
bool PumpUntilSignalled(HANDLE handle, DWORD timeoutMs);

// Handles the messages already queued for the thread (and those they post).
void PumpPending();

HWND FindChild(HWND parent, int id);
std::wstring GetText(HWND hwnd);
bool IsShown(HWND hwnd);

// A text as UTF-8, for failure messages and comparisons of texts.
std::string Narrow(const std::wstring& text);

// A rectangle as "(left, top, right, bottom)", for failure messages.
std::string Describe(const RECT& rc);

// A left click in the middle of the window: button down and up, sent.
void Click(HWND hwnd);

// A top-down 32-bit picture of a window's client area.
struct Capture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB per pixel

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // The share of pixels in the rectangle that equal colour (0x00RRGGBB).
    double Share(const RECT& rc, uint32_t colour) const;
    // The box of the pixels in rc that differ from the background of their
    // row; empty when there are none.
    RECT InkBox(const RECT& rc, const std::function<uint32_t(int y)>& background) const;
};

// A top-down 32-bit surface of width x height filled with background
// (0x00RRGGBB), as paint leaves it; empty when it cannot be made.
Capture Render(int width, int height, const std::function<void(HDC)>& paint,
               uint32_t background = 0);

// The header of a top-down, uncompressed bitmap of width x height.
BITMAPINFO TopDownBitmapInfo(int width, int height, WORD bitsPerPixel = 32);

// A COLORREF as 0x00RRGGBB, the way captures hold their pixels.
uint32_t Rgb(COLORREF colour);
// The pixel at (x, y) of a bitmap (not selected anywhere), as 0x00RRGGBB.
uint32_t BitmapPixel(HBITMAP bitmap, int x, int y);

// Paints the window with WM_PRINTCLIENT into a DIB, or copies its pixels
// off the screen when fromScreen is set.
Capture CaptureWindow(HWND hwnd, bool fromScreen = false);

}  // namespace uitest
