// Probes of a captured page: texts drawn by the test with its own fonts,
// pictures and bitmaps taken straight from the page module's resources, all
// placed where the page's layout puts them, and compared with the capture.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "UiTest.h"

namespace pageprobe {

// The client area the page paints: R and B its right and bottom edge, L the
// left edge of the side panel.
struct Surface {
    int R = 0;
    int B = 0;
    int L() const { return R - 220; }
};

// Tahoma with the GB2312 character set, sized by character height.
enum FontId { kFont12, kFont12Bold, kFont14Bold, kFont16Bold };
HFONT ProbeFont(FontId font);

// A text drawn with DrawText into rc, transparent: its ink in the capture
// must be the ink of the same text drawn alone, in and just around the
// place the text takes.
struct TextProbe {
    std::wstring text;
    FontId font;
    COLORREF colour;
    RECT rc;
    UINT format;
};

// Frame `index` of `count` of a PNG picture of the module, unscaled, at
// (x, y): every nearly opaque pixel of the frame is in the capture, except
// inside `covered`, where something else is drawn on top.
struct PictureProbe {
    int id;
    int count;
    int index;
    int x, y;
    RECT covered = {0, 0, 0, 0};
};

// A bitmap of the module stretched in nine parts over dest: its margin
// columns and rows are copied unscaled to the corners of dest (the whole
// height when dest is as high as the bitmap). Pixels inside `covered`,
// where something else is drawn on top, are left out.
struct PlainProbe {
    int id;
    RECT dest;
    RECT margins;  // left, top, right, bottom
    RECT covered = {0, 0, 0, 0};
};

// The six link glyphs of the network picture: each shows frame base or
// base + 1 (lit) of PNG 6004, and the lit ones form the pattern of one step
// of the animation of the event kind.
struct DotProbe {
    POINT at[6];
    int base[6];
    int eventKind;
};

// A rectangle wholly of one colour, or (none) without a pixel of it.
struct SolidProbe {
    RECT rc;
    COLORREF colour;
    bool none = false;
};

struct ViewProbes {
    std::vector<TextProbe> texts;
    std::vector<PictureProbe> pictures;
    std::vector<PlainProbe> plains;
    std::vector<DotProbe> dots;
    std::vector<SolidProbe> solids;
};

// Lines broken character by character at width, and a text cut into the
// longest prefixes not wider than width, measured in the probe font.
std::vector<std::wstring> WrapChars(const std::wstring& text, FontId font, int width);
std::vector<std::wstring> WrapPieces(const std::wstring& text, FontId font, int width);
// One line each at x, from y, step pixels apart, into (x, y, right, bottom).
void AddLines(ViewProbes& v, const std::vector<std::wstring>& lines, FontId font, COLORREF colour,
              int x, int y, int step, int right, int bottom);

// Presses the first button of a question the page shows over its host's
// window; false when it shows none.
bool AnswerQuestion(HWND page);

// Checks every probe against the capture of a page.
void ExpectView(const uitest::Capture& shot, const ViewProbes& v, const std::string& what);

}  // namespace pageprobe
