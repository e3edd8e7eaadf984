// What the tests of the skinned buttons share: image strips whose frames
// are flat colours (so a captured pixel says which frame is shown), a
// parent window that records the commands of its children, button
// controls of the system's user32 class or of common controls 6, and the
// pictures a control paints and shows on the screen.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiTest.h"

namespace buttontest {

// Frames of the test push-button strip, in the skin's order: normal,
// hover, pressed, disabled. Every frame is one flat colour.
constexpr COLORREF kNormalColour = RGB(0x20, 0x40, 0x80);
constexpr COLORREF kHoverColour = RGB(0x30, 0xA0, 0x30);
constexpr COLORREF kPressedColour = RGB(0xA0, 0x20, 0x20);
constexpr COLORREF kDisabledColour = RGB(0x70, 0x70, 0x70);

// An image list of flat frames of cx by cy pixels, frame i in colours[i].
class FlatStrip {
public:
    FlatStrip(int cx, int cy, const std::vector<COLORREF>& colours);
    ~FlatStrip();
    FlatStrip(const FlatStrip&) = delete;
    FlatStrip& operator=(const FlatStrip&) = delete;
    HIMAGELIST get() const { return m_list; }
    operator HIMAGELIST() const { return m_list; }

private:
    HIMAGELIST m_list = nullptr;
};

// One frame of cx by cy in three bands of a third each: columns when
// `columns`, else rows; the first, middle and last band in their colours.
class BandedStrip {
public:
    BandedStrip(int cx, int cy, bool columns, COLORREF first, COLORREF middle, COLORREF last);
    ~BandedStrip();
    BandedStrip(const BandedStrip&) = delete;
    BandedStrip& operator=(const BandedStrip&) = delete;
    operator HIMAGELIST() const { return m_list; }

private:
    HIMAGELIST m_list = nullptr;
};

// The button classes a control may come from: the system's own (user32)
// and the common controls 6 one that the page's windows get inside the
// module's activation context.
enum class ButtonKind { User32, CommonControls6 };
// The name of a case of a test run for each kind.
std::string ButtonKindName(const testing::TestParamInfo<ButtonKind>& info);

// Makes controls of a kind while it lives: for common controls 6 the
// activation context of Norvakarpfw.dll's manifest is active.
class ButtonKindScope {
public:
    explicit ButtonKindScope(ButtonKind kind);
    ~ButtonKindScope();
    ButtonKindScope(const ButtonKindScope&) = delete;
    ButtonKindScope& operator=(const ButtonKindScope&) = delete;
    bool ok() const { return m_ok; }

private:
    HANDLE m_context = INVALID_HANDLE_VALUE;
    ULONG_PTR m_cookie = 0;
    bool m_ok = true;
};

// Whether a button control is the common controls 6 one (it answers
// BCM_GETIDEALSIZE).
bool IsCommonControls6Button(HWND button);

// A BUTTON control as a dialog template would make it.
HWND CreateButtonControl(HWND parent, int id, const wchar_t* text, int x, int y, int cx, int cy,
                         DWORD style = BS_PUSHBUTTON);

// A visible top-level window that records the WM_COMMAND messages it gets.
// It is put in the top right corner of the screen, away from the cursor, so
// that the real mouse does not move over the controls under test.
class CommandRecorder {
public:
    struct Command {
        WORD id;
        WORD code;
        HWND from;
        HWND capture;  // the window that had the mouse capture meanwhile
    };

    CommandRecorder(int width, int height);
    // At a place of the caller's choosing, in screen coordinates.
    CommandRecorder(int width, int height, POINT at);
    ~CommandRecorder();
    CommandRecorder(const CommandRecorder&) = delete;
    CommandRecorder& operator=(const CommandRecorder&) = delete;

    HWND hwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    const std::vector<Command>& commands() const { return m_commands; }
    void clear() { m_commands.clear(); }
    // Runs inside the parent's handling of each command.
    std::function<void(const Command&)> onCommand;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Create(int width, int height, POINT at);
    HWND m_hWnd = nullptr;
    std::vector<Command> m_commands;
};

// Mouse messages sent to a control, at client coordinates, as the system
// would send them.
void MouseMove(HWND control, int x, int y);
void MouseLeave(HWND control);
void ButtonDown(HWND control, int x, int y);
void ButtonUp(HWND control, int x, int y);
void DoubleClickDown(HWND control, int x, int y);
void KeyDownUp(HWND control, UINT key);

// What the control paints into a device context (WM_PRINTCLIENT) and what
// the screen shows of it.
uitest::Capture Painted(HWND control);
uitest::Capture OnScreen(HWND control);

// Whether every pixel of the area (the whole capture by default) has the
// colour; a failure names the colour found at the first other pixel.
testing::AssertionResult AllOf(const uitest::Capture& capture, COLORREF colour,
                               const RECT* area = nullptr);
// The colour of a pixel as a COLORREF.
COLORREF ColourAt(const uitest::Capture& capture, int x, int y);
// How many pixels of the area have the colour.
int CountOf(const uitest::Capture& capture, COLORREF colour, const RECT& area);

// Frame `index` of an image list drawn alone into a picture of its size.
uitest::Capture DrawnFrame(HIMAGELIST list, int index);
// Whether two pictures are equal pixel for pixel; a failure says where not.
testing::AssertionResult SamePixels(const uitest::Capture& actual,
                                    const uitest::Capture& expected);

// A font for captions whose pixels are exactly the text colour.
HFONT CreateCaptionFont(int pixels, int weight = FW_NORMAL);

}  // namespace buttontest
