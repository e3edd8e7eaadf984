/*
 * Checks a capture of the page against lists of things expected at given places. ExpectView sends
 * each list to the check for its kind, which builds its reference from the page module's
 * resources, from a text drawn alone or from a plain colour, and compares pixels at the same
 * coordinates. WrapChars, WrapPieces and AddLines prepare the expected lines of longer texts
 * beforehand. Measuring and reference drawing both take their fonts from ProbeFont, so the breaks
 * are worked out with the font that the reference text is drawn in.
 */
#include "PageProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>

#include "PagePaintSupport.h"
#include "controls/PngBitmap.h"
#include "res/resource.h"

namespace pageprobe {

using uitest::Capture;

namespace {

// The page module the host loaded, whose resources the page draws.
HMODULE PageModule()
{
    // This only looks the module up, without loading it or taking a reference, so it has to be
    // loaded before a check needs a resource.
    return GetModuleHandleW(L"Norvakarpfw.dll");
}

std::string Where(int x, int y)
{
    char text[32];
    snprintf(text, sizeof text, "(%d, %d)", x, y);
    return text;
}

std::string Narrow(const std::wstring& text)
{
    // The length -1 makes the size include the terminator: "abc" gives 4, the string gets 3
    // characters, and the second call writes its terminator over the string's own. A failed
    // conversion gives 0 and an empty string.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], size, nullptr, nullptr);
    return out;
}

int TextWidth(HDC dc, const std::wstring& text)
{
    RECT rc = {0, 0, 0, 0};
    // DT_CALCRECT measures without drawing, and DT_NOPREFIX counts an ampersand as a character of
    // the text.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    return rc.right - rc.left;
}

// A screen-compatible memory context with the probe font selected.
struct MeasureDc {
    explicit MeasureDc(FontId font) : dc(CreateCompatibleDC(nullptr))
    {
        old = SelectObject(dc, ProbeFont(font));
    }
    ~MeasureDc()
    {
        // The font belongs to the cache in ProbeFont, so it is taken out of the context and not
        // deleted here.
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    HDC dc;
    HGDIOBJ old;
};

// The frame of a picture alone, on black and on white. What the page draws
// over any background lies, channel by channel, between the two; where the
// frame is nearly opaque that range is narrow, and such pixels are compared.
struct Frame {
    int width = 0, height = 0;
    Capture onBlack, onWhite;
};

// When the resource can't be loaded the frame keeps width 0, which FrameDifferences answers with
// -1.
Frame LoadFrame(int id, int count, int index)
{
    Frame frame;
    CPngBitmap png;
    if (!png.LoadFromResource(PageModule(), MAKEINTRESOURCEW(id), L"PNG")) return frame;
    frame.width = png.GetWidth() / count;
    frame.height = png.GetHeight();
    auto draw = [&](HDC dc) { png.DrawFrame(dc, 0, 0, count, index); };
    frame.onBlack = uitest::Render(frame.width, frame.height, draw, 0x000000);
    frame.onWhite = uitest::Render(frame.width, frame.height, draw, 0xFFFFFF);
    return frame;
}

// The two renderings of a pixel differ by 255 times its transparency, so 64 admits pixels that are
// about three quarters opaque or more.
constexpr int kNearlyOpaque = 64;  // the widest range compared, of 255

// How many nearly opaque pixels of the frame the capture at (x, y) does not
// match; -1 when the frame has none or leaves the capture.
int FrameDifferences(const Capture& shot, const Frame& frame, int x, int y, std::string* first = nullptr,
                     const RECT& covered = RECT{0, 0, 0, 0})
{
    // A frame that would stick out of the capture is refused as a whole rather than compared in
    // part.
    if (frame.width <= 0 || x < 0 || y < 0 || x + frame.width > shot.width || y + frame.height > shot.height)
        return -1;
    int compared = 0, differ = 0;
    for (int j = 0; j < frame.height; ++j)
        for (int i = 0; i < frame.width; ++i) {
            const uint32_t low = frame.onBlack.At(i, j), high = frame.onWhite.At(i, j);
            const uint32_t got = shot.At(x + i, y + j);
            bool nearlyOpaque = true, within = true;
            for (int shift = 0; shift < 24; shift += 8) {
                const int lo = (low >> shift) & 0xFF, hi = (high >> shift) & 0xFF, g = (got >> shift) & 0xFF;
                nearlyOpaque = nearlyOpaque && hi - lo <= kNearlyOpaque;
                // One level of slack on each side allows for rounding in the blending: a range of
                // 100 to 130 accepts 99 to 131.
                within = within && g >= lo - 1 && g <= hi + 1;
            }
            // Pixels that something else is painted over are left out; the default empty rectangle
            // contains no point and so leaves out none.
            if (!nearlyOpaque || PtInRect(&covered, POINT{x + i, y + j})) continue;
            ++compared;
            if (!within && differ++ == 0 && first) *first = Where(x + i, y + j);
        }
    // With nothing compared, 0 would read as a perfect match, so that case gets a value of its
    // own.
    return compared == 0 ? -1 : differ;
}

void ExpectText(const Capture& shot, const TextProbe& t, const std::string& what)
{
    const std::string name = what + ": \"" + Narrow(t.text) + "\"";
    // The surface has the size of the capture and the text keeps its rectangle, so both can be
    // read at the same coordinates.
    const Capture alone =
        uitest::TextAlone(shot.width, shot.height, ProbeFont(t.font), t.colour, t.text.c_str(), t.rc,
                          t.format | DT_NOPREFIX);
    // The ink of the text alone, and three pixels around it.
    const uint32_t ink = uitest::Rgb(t.colour);
    // The box starts inside out, so the first ink pixel sets all four edges. Without any ink, left
    // stays at or beyond right and the assertion below stops the check.
    RECT box = {shot.width, shot.height, 0, 0};
    for (int y = 0; y < alone.height; ++y)
        for (int x = 0; x < alone.width; ++x)
            if (alone.At(x, y) == ink) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    ASSERT_LT(box.left, box.right) << name << " draws no ink of its own colour";
    // The margin is cut off at the edges of the capture. It lets a shifted or longer text show up
    // as extra ink, but anything else of the same colour within these three pixels counts as extra
    // too.
    box = {std::max<LONG>(0, box.left - 3), std::max<LONG>(0, box.top - 3),
           std::min<LONG>(shot.width, box.right + 3), std::min<LONG>(shot.height, box.bottom + 3)};
    int missing = 0, extra = 0;
    std::string firstMissing, firstExtra;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            const bool want = alone.At(x, y) == ink;
            const bool got = shot.At(x, y) == ink;
            // Only the first position is kept for the message, while the count goes on.
            if (want && !got && missing++ == 0) firstMissing = Where(x, y);
            if (!want && got && extra++ == 0) firstExtra = Where(x, y);
        }
    EXPECT_EQ(0, missing) << name << ": ink missing, first at " << firstMissing;
    EXPECT_EQ(0, extra) << name << ": ink where the text has none, first at " << firstExtra;
}

void ExpectPicture(const Capture& shot, const PictureProbe& p, const std::string& what)
{
    const std::string name = what + ": frame " + std::to_string(p.index) + " of picture " +
                             std::to_string(p.id) + " at " + Where(p.x, p.y);
    std::string first;
    const int differ = FrameDifferences(shot, LoadFrame(p.id, p.count, p.index), p.x, p.y, &first, p.covered);
    // This must come before the comparison with 0, since -1 means that no pixel could be judged.
    ASSERT_NE(-1, differ) << name << ": no nearly opaque pixel to compare";
    EXPECT_EQ(0, differ) << name << ": pixels differ, first at " << first;
}

// The source rows (or columns) of a nine-part stretch that are copied
// unscaled, each with its place in dest.
std::vector<std::pair<int, int>> Unscaled(int size, int low, int high, int from, int to)
{
    std::vector<std::pair<int, int>> kept;
    // At its own size nothing is stretched, so each source row or column is kept.
    if (to - from == size) {
        for (int i = 0; i < size; ++i) kept.push_back({i, from + i});
        return kept;
    }
    // The two ends keep their size and the stretched middle is left out. For size 10, low 3, high
    // 2, from 100 to 120, sources 0 to 2 land on 100 to 102, and sources 8 and 9 on 118 and 119.
    for (int i = 0; i < low; ++i) kept.push_back({i, from + i});
    for (int i = size - high; i < size; ++i) kept.push_back({i, to - (size - i)});
    return kept;
}

void ExpectPlain(const Capture& shot, const PlainProbe& p, const std::string& what)
{
    const std::string name = what + ": bitmap " + std::to_string(p.id) + " over (" +
                             std::to_string(p.dest.left) + ", " + std::to_string(p.dest.top) + ", " +
                             std::to_string(p.dest.right) + ", " + std::to_string(p.dest.bottom) + ")";
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageW(PageModule(), MAKEINTRESOURCEW(p.id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_TRUE(bitmap) << name;
    BITMAP info = {};
    GetObjectW(bitmap, sizeof info, &info);
    const auto rows = Unscaled(info.bmHeight, p.margins.top, p.margins.bottom, p.dest.top, p.dest.bottom);
    const auto columns = Unscaled(info.bmWidth, p.margins.left, p.margins.right, p.dest.left, p.dest.right);
    int compared = 0, differ = 0;
    std::string first;
    // A pixel is compared only where its row and its column are both unscaled: the four corners
    // when the bitmap is stretched both ways, or full-height strips at the sides when only its
    // width is.
    for (const auto& row : rows)
        for (const auto& column : columns) {
            const POINT at = {column.second, row.second};
            if (PtInRect(&p.covered, at)) continue;
            ++compared;
            if (shot.At(at.x, at.y) != uitest::BitmapPixel(bitmap, column.first, row.first) && differ++ == 0)
                first = Where(at.x, at.y);
        }
    DeleteObject(bitmap);
    // A probe that is wholly covered, or has no unscaled part, fails here instead of passing
    // unchecked.
    EXPECT_LT(0, compared) << name;
    EXPECT_EQ(0, differ) << name << ": pixels differ, first at " << first;
}

void ExpectDots(const Capture& shot, const DotProbe& d, const std::string& what)
{
    std::set<int> lit;
    for (int i = 0; i < 6; ++i) {
        const std::string name = what + ": link glyph " + std::to_string(i) + " at " + Where(d.at[i].x, d.at[i].y);
        // The frame at base is the unlit glyph and the next one the lit glyph. A result of -1
        // counts as no match, and exactly one of the two has to match.
        const bool unlit = FrameDifferences(shot, LoadFrame(6004, 6, d.base[i]), d.at[i].x, d.at[i].y) == 0;
        const bool on = FrameDifferences(shot, LoadFrame(6004, 6, d.base[i] + 1), d.at[i].x, d.at[i].y) == 0;
        EXPECT_TRUE(unlit != on) << name << " shows neither frame " << d.base[i] << " nor "
                                 << d.base[i] + 1;
        if (on) lit.insert(i);
    }
    // The lit glyphs of each step: two lights running towards each other
    // for an IP conflict, one from the gateway for an attack received, else
    // one from the computer.
    std::vector<std::set<int>> steps;
    // For s = 1 this gives glyphs 1 and 4 for kind 4099, glyph 4 for kind 4098 and glyph 1 for
    // other kinds. The step isn't known here, so any of them is accepted, but no lit glyph at all
    // matches none.
    if (d.eventKind == 4099)
        for (int s = 0; s <= 3; ++s) steps.push_back({s, 5 - s});
    else
        for (int s = 0; s <= 5; ++s) steps.push_back({d.eventKind == 4098 ? 5 - s : s});
    std::string shown;
    for (int i : lit) shown += std::to_string(i) + " ";
    EXPECT_TRUE(std::find(steps.begin(), steps.end(), lit) != steps.end())
        << what << ": lit glyphs " << shown << "are no step of event kind " << d.eventKind;
}

void ExpectSolid(const Capture& shot, const SolidProbe& p, const std::string& what)
{
    const uint32_t colour = uitest::Rgb(p.colour);
    int wrong = 0;
    std::string first;
    // With none set, a pixel is wrong when it has the colour; otherwise it is wrong when it lacks
    // it.
    for (int y = p.rc.top; y < p.rc.bottom; ++y)
        for (int x = p.rc.left; x < p.rc.right; ++x)
            if ((shot.At(x, y) == colour) == p.none && wrong++ == 0) first = Where(x, y);
    char colourText[16];
    // The number is the COLORREF as it stands, with blue in the highest of its three bytes, so
    // pure red reads 0000FF.
    snprintf(colourText, sizeof colourText, "%06lX", static_cast<unsigned long>(p.colour));
    EXPECT_EQ(0, wrong) << what << ": (" << p.rc.left << ", " << p.rc.top << ", " << p.rc.right << ", "
                        << p.rc.bottom << ") " << (p.none ? "holds colour " : "is not wholly colour ")
                        << colourText << ", first at " << first;
}

}  // namespace

HFONT ProbeFont(FontId font)
{
    struct Spec {
        int height, weight;
    };
    // The table is indexed by FontId, so its order has to follow that enumeration, and a new font
    // needs an entry here and room in the array below.
    static const Spec specs[] = {{12, FW_NORMAL}, {12, FW_BOLD}, {14, FW_BOLD}, {16, FW_BOLD}};
    static HFONT fonts[4] = {};
    // Each font is made at its first use and kept for later calls, so callers must not delete it.
    // The negative height asks for the height of the characters rather than of the whole cell.
    if (!fonts[font])
        fonts[font] = CreateFontW(-specs[font].height, 0, 0, 0, specs[font].weight, FALSE, FALSE, FALSE,
                                  GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                  FF_SWISS, L"Tahoma");
    return fonts[font];
}

std::vector<std::wstring> WrapChars(const std::wstring& text, FontId font, int width)
{
    MeasureDc measure(font);
    std::vector<std::wstring> lines;
    std::wstring line;
    int running = 0;
    for (wchar_t c : text) {
        const int w = TextWidth(measure.dc, std::wstring(1, c));
        // Widths of single characters are added up. With characters 12 wide and a width of 30, the
        // third would reach 36 and starts a new line. A character wider than the limit still gets
        // a line, because an empty line is never closed.
        if (running + w > width && !line.empty()) {
            lines.push_back(line);
            line.clear();
            running = 0;
        }
        line += c;
        running += w;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::vector<std::wstring> WrapPieces(const std::wstring& text, FontId font, int width)
{
    MeasureDc measure(font);
    std::vector<std::wstring> lines;
    std::wstring rest = text;
    while (!rest.empty()) {
        // Unlike WrapChars, this measures the whole run of characters at once. A piece holds at
        // least one character even if that is too wide, otherwise the loop would not end.
        size_t n = 1;
        while (n < rest.size() && TextWidth(measure.dc, rest.substr(0, n + 1)) <= width) ++n;
        lines.push_back(rest.substr(0, n));
        rest.erase(0, n);
    }
    return lines;
}

void AddLines(ViewProbes& v, const std::vector<std::wstring>& lines, FontId font, COLORREF colour, int x,
              int y, int step, int right, int bottom)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        // Each line starts one step lower but shares the right and bottom edges: with y 172 and
        // step 18 the third line starts at 208.
        const int top = y + static_cast<int>(i) * step;
        v.texts.push_back({lines[i], font, colour, {x, top, right, bottom}, DT_SINGLELINE});
    }
}

bool AnswerQuestion(HWND page)
{
    HWND box = nullptr;
    // Passing the last box found continues the search behind it, and null starts it from the top.
    // The loop leaves box null when no visible dialog is owned by the page's top-level window.
    while ((box = FindWindowExW(nullptr, box, L"#32770", nullptr)))
        if (GetWindow(box, GW_OWNER) == GetAncestor(page, GA_ROOT) && IsWindowVisible(box)) break;
    if (!box) return false;
    // The click is posted, not sent, so this returns before the box has handled it; true means
    // that a box was found, not that it has closed.
    PostMessageW(GetDlgItem(box, IDC_BTN_OK), BM_CLICK, 0, 0);
    return true;
}

void ExpectView(const Capture& shot, const ViewProbes& v, const std::string& what)
{
    ASSERT_LT(0, shot.width) << what << ": no picture";
    // A failed assertion inside one check leaves only that check, so the remaining probes are
    // still compared and reported.
    for (const PlainProbe& p : v.plains) ExpectPlain(shot, p, what);
    for (const PictureProbe& p : v.pictures) ExpectPicture(shot, p, what);
    for (const DotProbe& d : v.dots) ExpectDots(shot, d, what);
    for (const SolidProbe& p : v.solids) ExpectSolid(shot, p, what);
    for (const TextProbe& t : v.texts) ExpectText(shot, t, what);
}

}  // namespace pageprobe
