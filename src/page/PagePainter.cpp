/*
 * Draws the main page and colours the links that lie on the drawing. A paint runs from DoPaint,
 * which takes a snapshot of the page in Picture(), to PaintMainPage, where a short-lived
 * PagePainter picks one view and draws it from the background upwards. The painter reads only the
 * snapshot, the skin and the client size, and skips parts outside the clip box of the context.
 * What must outlast a paint, namely wrapped lines, animation steps and ready-made stretches, is in
 * the PagePaintMemory that the page owns. That memory is made at the first paint, and its entries
 * are filled as they are first needed.
 */
#include "page/PagePainter.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/PngBitmap.h"
#include "controls/SkinDraw.h"
#include "controls/SkinRes.h"
#include "controls/TextMeasure.h"
#include "frame/ModuleContext.h"
#include "page/MainDlg.h"
#include "page/NetworkAnimation.h"
#include "page/PageLayout.h"
#include "page/PaintTexts.h"
#include "settings/NetworkQueries.h"
#include "system/SystemServices.h"
#include "toolkit/Gdi.h"

namespace {

// Colours of the page's texts.
constexpr COLORREF kGreenHeadline = 0x009040;
constexpr COLORREF kGreenStatus = 0x418D45;
// A COLORREF has its bytes in the order blue, green, red, the reverse of web notation: 0x0066FF is
// red 255, green 102, blue 0, hence an orange.
constexpr COLORREF kOrangeStatus = 0x0066FF;
constexpr COLORREF kOrangeHeadline = 0x0079F4;
constexpr COLORREF kBodyText = 0x555555;
constexpr COLORREF kFailedBodyText = 0x535353;
constexpr COLORREF kRowText = 0x333333;
constexpr COLORREF kNoteText = 0x777777;
constexpr COLORREF kBoundText = 0x479C4E;
constexpr COLORREF kStepText = 0xA38351;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kLinkText = 0xDB9700;

constexpr int kCounterHeight = 20;  // the digits, or the small font without them

constexpr UINT kOneLine = DT_SINGLELINE | DT_NOPREFIX;
// For headlines that could outgrow their room: DrawTextW ends them with an ellipsis at the right
// edge instead of cutting a letter in half.
constexpr UINT kOneLineCut = kOneLine | DT_END_ELLIPSIS;

// Stretch margins of the skin's bitmaps: left, top, right, bottom.
struct Margins {
    int left, top, right, bottom;
};
constexpr Margins kPanelMargins = {2, 150, 1, 10};
constexpr Margins kSideMargins = {10, 0, 10, 0};  // pills and the step highlight
constexpr Margins kFrameMargins = {15, 0, 15, 0};
constexpr Margins kBarMargins = {5, 0, 5, 0};

// The nine-part stretches that the page draws at every paint (backgrounds,
// the picture frame, the pills, the bar track and the step highlight) are
// made once per size and kept ready in a context of their own, so that a
// paint copies each in one step. The oldest are given up beyond a few, so
// the page holds a fixed number of objects however often it is resized.
class StretchCache {
public:
    // Finds the ready stretch for this bitmap, size and margins, or makes it, then copies it to
    // rc. When no context or bitmap can be made for it, the stretch is drawn directly, so the
    // result is slower but looks the same. An empty rectangle or a missing bitmap draws nothing.
    void Draw(HBITMAP bitmap, HDC dc, const RECT& rc, const Margins& m)
    {
        const int width = rc.right - rc.left;
        const int height = rc.bottom - rc.top;
        if (!bitmap || width <= 0 || height <= 0) return;
        Kept* kept = Find(bitmap, width, height, m);
        if (!kept) kept = Make(bitmap, width, height, m);
        if (!kept) {
            DrawStretchedBitmap(bitmap, dc, rc, m.left, m.top, m.right, m.bottom);
            return;
        }
        // The stamp is what Make compares when it needs room. It is set right after making too,
        // since a new entry starts at 0 and would otherwise be the next one dropped.
        kept->lastUse = ++m_uses;
        BitBlt(dc, rc.left, rc.top, width, height, kept->dc, 0, 0, SRCCOPY);
    }

private:
    static constexpr size_t kMaxKept = 12;

    // One stretch, drawn into a bitmap that stays selected into its context.
    struct Kept {
        // Part of the key, not owned. Only the handle is compared, never the pixels, so the source
        // bitmap must stay unchanged for as long as this cache lives.
        HBITMAP source;
        int width, height;
        Margins margins;
        UniqueDC dc;
        GdiObject<HBITMAP> made;
        HGDIOBJ previous = nullptr;
        unsigned lastUse = 0;

        Kept(HBITMAP bitmap, int w, int h, const Margins& m) : source(bitmap), width(w), height(h), margins(m) {}
        // A bitmap cannot be deleted while it is selected into a context. This body runs before
        // the members are destroyed, so putting the previous bitmap back first lets both objects
        // be released. If the context could not be made, nothing was selected and there is nothing
        // to undo.
        ~Kept()
        {
            if (dc) SelectObject(dc, previous);
        }
        Kept(const Kept&) = delete;
        Kept& operator=(const Kept&) = delete;

        bool Same(HBITMAP bitmap, int w, int h, const Margins& m) const
        {
            return source == bitmap && width == w && height == h && margins.left == m.left &&
                   margins.top == m.top && margins.right == m.right && margins.bottom == m.bottom;
        }
    };

    Kept* Find(HBITMAP bitmap, int width, int height, const Margins& m)
    {
        // A linear search is enough for at most kMaxKept entries. The returned pointer stays good
        // when the vector grows, because the entries live on the heap, but not after Make has
        // dropped that entry.
        for (const std::unique_ptr<Kept>& kept : m_kept)
            if (kept->Same(bitmap, width, height, m)) return kept.get();
        return nullptr;
    }

    // Made in the screen's format whatever the context of the paint that
    // first needs it (a window's buffer, or a picture of another depth).
    Kept* Make(HBITMAP bitmap, int width, int height, const Margins& m)
    {
        WindowDC screen(nullptr);
        auto kept = std::make_unique<Kept>(bitmap, width, height, m);
        // The bitmap is made to match the screen and not the new memory context, which starts with
        // a monochrome bitmap and would yield a monochrome copy.
        kept->made.reset(CreateCompatibleBitmap(screen.get(), width, height));
        if (!kept->made) return nullptr;
        kept->dc.reset(CreateCompatibleDC(screen.get()));
        if (!kept->dc) return nullptr;
        kept->previous = SelectObject(kept->dc, kept->made.get());
        const RECT all = {0, 0, width, height};
        DrawStretchedBitmap(bitmap, kept->dc, all, m.left, m.top, m.right, m.bottom);
        // Room is made before the new entry is added, so the count never passes kMaxKept. With 12
        // kept, a thirteenth stretch drops the one with the smallest lastUse; after a resize those
        // are the old sizes, which are no longer drawn.
        if (m_kept.size() >= kMaxKept) {
            auto oldest = m_kept.begin();
            for (auto k = m_kept.begin(); k != m_kept.end(); ++k)
                if ((*k)->lastUse < (*oldest)->lastUse) oldest = k;
            m_kept.erase(oldest);
        }
        m_kept.push_back(std::move(kept));
        return m_kept.back().get();
    }

    std::vector<std::unique_ptr<Kept>> m_kept;
    unsigned m_uses = 0;
};

// The display lines of a wrapped text are made at the first paint that
// draws the text and kept for the life of the page, so that the page does
// not reflow when it is made wider later. A different text in the same
// place (the upgrade flag changed) gets lines of its own.
enum WrapSlot {
    // Each slot keeps the lines of one text at a time. Texts that should both stay ready need
    // separate slots, and a new slot goes before kWrapSlotCount, which sizes the array in
    // PagePaintMemory.
    kWrapIntroBody1,
    kWrapIntroBody2,
    kWrapIntroTip,
    kWrapRestartBody,
    kWrapUninstalledBody,
    kWrapUpgradedBody,
    kWrapWhiteList,
    kWrapSlotCount
};

struct WrappedText {
    // Compared by address to see whether the lines still fit the text. The text must therefore be
    // a lasting constant: one rewritten in the same place would keep its old lines.
    const wchar_t* source = nullptr;
    std::vector<std::wstring> lines;
};

}  // namespace

// Defined here so that users of the header need to know neither the cache nor the animation. Views
// 1 and 5 have separate animations, so a change of view does not carry the step of one link into
// the other.
struct PagePaintMemory {
    WrappedText wrapped[kWrapSlotCount];
    NetworkAnimation protectedLink;    // view 1
    NetworkAnimation networkSafeLink;  // view 5
    StretchCache stretches;            // of the module's own skin set
};

// The deletion has to stand where the struct is complete. With only the forward declaration of the
// header, the destructors of the cache would not run and its contexts and bitmaps would leak.
void PagePaintMemoryDeleter::operator()(PagePaintMemory* memory) const
{
    delete memory;
}

namespace {

// The network picture's choices for the event kind shown.
struct NetworkLook {
    const wchar_t* label;
    // The frame numbers index the strips of device pictures, where computer and gateway are chosen
    // separately. dotBase goes to LinkGlyphFrame, which picks the glyphs of the link.
    int computerFrame;
    int gatewayFrame;
    int dotBase;
    HBITMAP pill;
};

// Lives for one paint only: it holds references to the snapshot, the memory and the skin, which
// must outlive it. Fonts, pens and colours are selected without being put back, so the caller has
// to save and restore the context around Paint.
class PagePainter {
public:
    PagePainter(const PagePicture& picture, PagePaintMemory& memory, HDC dc, const RECT& client,
                const CNorvakSkinRes& skin)
        : m_picture(picture), m_memory(memory), m_dc(dc), m_skin(skin), R(client.right),
          B(client.bottom), m_upgrading(picture.upgrading),
          m_keepStretches(&skin == &GetSkinRes())
    {
        // If the clip box cannot be read, the whole client counts as being painted, so nothing is
        // missed. An empty clip box is not an error and makes Visible refuse every part.
        if (GetClipBox(dc, &m_area) == ERROR) m_area = client;
    }

    void Paint()
    {
        // A state without a case of its own, such as one added later, is drawn as the
        // introduction.
        switch (m_picture.pageState) {
        case kPageProtected: DrawProtected(); break;
        case kPageNetworkSafe: DrawNetworkSafe(); break;
        case kPageRestartNeeded:
        case kPageUninstalledNoRestart:
        case kPageSystemUpgraded: DrawRestartView(m_picture.pageState); break;
        case kPageInstallFailed: DrawInstallFailed(); break;
        case kPageEnabling: DrawEnabling(); break;
        default: DrawIntroduction(); break;
        }
    }

private:
    // Whether a part reaches into the area being painted: a timer repaints
    // only a small part of the page, and nothing else needs drawing then.
    bool Visible(const RECT& rc) const
    {
        RECT common;
        // Rectangles that only touch do not intersect, and an empty one never does. A part whose
        // height comes from a missing bitmap, and so is 0, is therefore skipped.
        return IntersectRect(&common, &rc, &m_area) != FALSE;
    }

    // Only the module's own skin set goes through the cache, as its keys are bitmap handles; with
    // another skin the stretch is drawn afresh. Pass keep as false for sizes that rarely come
    // back, as they would push out the useful entries.
    void Stretch(HBITMAP bitmap, const RECT& rc, const Margins& m, bool keep = true)
    {
        if (!Visible(rc)) return;
        if (keep && m_keepStretches)
            m_memory.stretches.Draw(bitmap, m_dc, rc, m);
        else
            DrawStretchedBitmap(bitmap, m_dc, rc, m.left, m.top, m.right, m.bottom);
    }

    void Frame(const CPngBitmap* picture, int x, int y, int count, int index)
    {
        if (!picture || count <= 0) return;
        // The picture is a row of count frames of equal width, so one frame is the width divided
        // by count. The test uses the size of that frame, not of the whole strip.
        const RECT rc = {x, y, x + picture->GetWidth() / count, y + picture->GetHeight()};
        if (Visible(rc)) DrawPngFrame(picture, m_dc, x, y, count, index);
    }

    void Text(const wchar_t* text, HFONT font, COLORREF colour, int x, int y, int right,
              UINT format)
    {
        // The rectangle runs down to the bottom of the client, so only the right edge limits a
        // line. TextIn narrows the height again for its visibility test.
        RECT rc = {x, y, right, B};
        TextIn(text, font, colour, rc, format);
    }

    // A null font means that the font already selected stays, which Lines and DrawStepBar rely on.
    // A caller that passes null must have selected its font before.
    void TextIn(const wchar_t* text, HFONT font, COLORREF colour, RECT rc, UINT format)
    {
        // A line of the page's fonts is well under this high.
        constexpr int kLineReach = 30;
        // Without this limit a text would count as reaching the bottom of the client and be
        // redrawn at nearly every small repaint. At y 150 in a client 500 high, the reach is 150
        // to 180 instead of 150 to 500.
        const RECT reach = {rc.left, rc.top, rc.right, std::min<LONG>(rc.bottom, rc.top + kLineReach)};
        // A vertically centred line may stand anywhere in its rectangle, so the limit from the top
        // does not apply and the whole rectangle is tested.
        if (!Visible(format & DT_VCENTER ? rc : reach)) return;
        if (font) SelectObject(m_dc, font);
        SetTextColor(m_dc, colour);
        DrawTextW(m_dc, text, -1, &rc, format);
    }

    // Lines of a wrapped text, one below the other.
    void Lines(WrapSlot slot, const wchar_t* text, HFONT font, COLORREF colour, int x, int y,
               int spacing, int right, int width)
    {
        // Selected before the lines are fetched, because Wrapped measures with the font of the
        // context. This must happen even when no line is visible: the first paint may cover only a
        // small area, yet its line breaks are kept.
        if (font) SelectObject(m_dc, font);
        for (const std::wstring& line : Wrapped(slot, text, width)) {
            Text(line.c_str(), nullptr, colour, x, y, right, kOneLine);
            y += spacing;
        }
    }

    // The kept lines of a text, made in the context's current font.
    const std::vector<std::wstring>& Wrapped(WrapSlot slot, const wchar_t* text, int width)
    {
        WrappedText& kept = m_memory.wrapped[slot];
        // The width is deliberately not compared, so it counts only when the lines are made. A
        // caller that passes another width for the same text gets the old breaks.
        if (kept.source != text) {
            kept.source = text;
            kept.lines.clear();
            if (slot == kWrapWhiteList)
                WrapTextPieces(text, L"\n", m_dc, width, kept.lines);
            else
                WrapTextLines(text, m_dc, width, kept.lines);
        }
        return kept.lines;
    }

    void DrawBackground(bool withSidePanel)
    {
        // The side panel keeps its 220 pixels and the main part takes the rest: in a client 700
        // wide, main runs from 0 to 480 and side from 480 to 700.
        const RECT main = {0, 0, withSidePanel ? R - kSidePanelWidth : R, B};
        Stretch(m_skin.bmpPanel, main, kPanelMargins);
        if (withSidePanel) {
            const RECT side = {R - kSidePanelWidth, 0, R, B};
            Stretch(m_skin.bmpSidePanel, side, kPanelMargins);
        }
    }

    void DrawIntroduction()
    {
        DrawBackground(false);
        Frame(m_skin.pngNetworkDiagram.get(), 65, 85, 1, 0);
        const int right = R - 55;
        Text(kTextIntroHeadline.For(m_upgrading), m_skin.font16Bold, kGreenHeadline, 371, 102,
             right, kOneLineCut);

        Frame(m_skin.pngStepNumbers.get(), 376, 148, kStepNumberFrames, 0);
        Text(kTextIntroTitle1.For(m_upgrading), m_skin.font14Bold, kBodyText, 418, 149, right,
             kOneLine);
        // The wrapping width follows from the edges: the text starts at 418 and ends 55 before the
        // right edge, and 418 + 55 = 473. If either edge moves, this number must move with it.
        Lines(kWrapIntroBody1, kTextIntroBody1.For(m_upgrading), m_skin.font12, kBodyText, 418,
              174, 20, right, R - 473);

        Frame(m_skin.pngStepNumbers.get(), 376, 236, kStepNumberFrames, 1);
        Text(kTextIntroTitle2.For(m_upgrading), m_skin.font14Bold, kBodyText, 418, 235, right,
             kOneLine);
        Lines(kWrapIntroBody2, kTextIntroBody2.For(m_upgrading), m_skin.font12, kBodyText, 418,
              260, 20, right, R - 473);

        // The tip exists only for an upgrade. It starts at 376 rather than 418, so its width takes
        // off 376 + 55 = 431.
        if (m_upgrading)
            Lines(kWrapIntroTip, kTextIntroUpgradeTip, m_skin.font12, kBodyText, 376, 302, 20,
                  right, R - 431);
    }

    void DrawProtected()
    {
        DrawBackground(true);
        DrawNetworkPanel(kPageProtected);
        DrawStatusLine();
        DrawFeatureRows();
        DrawSidePanel();
    }

    // Nothing is said of the features before their rows are loaded.
    void DrawStatusLine()
    {
        if (m_picture.status == StatusLine::kNone) return;
        // Orange is the starting choice for both incomplete states; only full protection turns the
        // line green.
        const wchar_t* text = kTextSomeFeaturesOff;
        COLORREF colour = kOrangeStatus;
        if (m_picture.status == StatusLine::kAutoBindFailed) {
            text = kTextAutoBindFailed;
        } else if (m_picture.status == StatusLine::kAllProtected) {
            text = kTextAllProtected;
            colour = kGreenStatus;
        }
        Text(text, m_skin.font16Bold, colour, 23, 190, R - kSidePanelWidth, kOneLineCut);
    }

    void DrawFeatureRows()
    {
        struct Row {
            const wchar_t* label;
            int iconFrame;
            bool shown;
        };
        const bool stealthShown = m_picture.stealthOffered;
        const Row rows[] = {
            {kTextRowAutoBind, 0, true},
            {kTextRowDefence, 1, true},
            {kTextRowIpConflict, 2, true},
            {kTextRowOutgoing, 3, m_picture.outgoingOffered},
            {kTextRowStealth, 4, stealthShown},
        };
        const int h = m_picture.rowHeight;
        // Counts the rows drawn, not those in the table, so a row that is not offered leaves no
        // gap. Without the outgoing row, the stealth row stands at k = 3 but still uses icon frame
        // 4.
        int k = 0;
        for (const Row& row : rows) {
            if (!row.shown) continue;
            Frame(m_skin.pngFeatureIcons.get(), 23, 227 + k * h, kFeatureIconFrames,
                         row.iconFrame);
            const int labelY = 236 + k * h;
            Text(row.label, m_skin.font12, kRowText, 60, labelY, R - kSidePanelWidth, kOneLine);
            if (k > 0) {
                // The line lies between this row and the one above, moved down by half of what the
                // row height exceeds 50. With h = 50 the second row gets it at 268; with h = 60 at
                // 273, while its icon starts at 287.
                const int y = 268 + (h - 50) / 2 + (k - 1) * h;
                // Without the skin's pen the null pen is selected, so that LineTo draws nothing
                // instead of using whatever pen the context holds.
                SelectObject(m_dc, m_skin.linePen ? static_cast<HGDIOBJ>(m_skin.linePen)
                                                  : GetStockObject(NULL_PEN));
                MoveToEx(m_dc, m_picture.panel.left, y, nullptr);
                LineTo(m_dc, m_picture.panel.right, y);
            }
            // This compares addresses, not characters; it works because the table above took its
            // label from the same constant.
            if (row.label == kTextRowStealth) {
                Text(kTextStealthNote1, m_skin.font12, kNoteText, 157, labelY, R, kOneLine);
                Text(kTextStealthNote2, m_skin.font12, kNoteText, 157, labelY + 20, R, kOneLine);
            }
            ++k;
        }
    }

    void DrawNetworkSafe()
    {
        DrawBackground(true);
        DrawNetworkPanel(kPageNetworkSafe);
        Text(kTextNetworkSafe, m_skin.font16Bold, kGreenStatus, 123, 250, R - kSidePanelWidth,
             kOneLineCut);
        DrawSidePanel();
    }

    // View 5 ignores the event kind here and names the connection instead: whatever is not dial-up
    // reads as 3G, which fits because only these two kinds lead to that view.
    NetworkLook LookOf(int view, int eventKind) const
    {
        const NetworkLook normal = {kTextNetworkNormal, 0, 0, 0, m_skin.bmpGreenPill};
        if (view == kPageNetworkSafe) {
            NetworkLook look = normal;
            look.label = m_picture.connectionKind == kConnectionDialUp ? kTextDialUp : kText3G;
            return look;
        }
        switch (eventKind) {
        case kInterceptArpAttack:
            return {kTextArpAttackBlocked, 1, 2, 2, m_skin.bmpOrangePill};
        case kInterceptOutgoingAttack:
            return {kTextOutgoingAttackBlocked, 2, 1, 4, m_skin.bmpOrangePill};
        case kInterceptIpConflict:
            return {kTextIpConflictBlocked, 1, 1, 4, m_skin.bmpOrangePill};
        default:
            return normal;
        }
    }

    void DrawNetworkPanel(int view)
    {
        const RECT panel = ToRect(m_picture.panel);
        Stretch(m_skin.bmpPictureFrame, panel, kFrameMargins);

        const int eventKind = m_picture.eventKind;
        const NetworkLook look = LookOf(view, eventKind);
        // The devices, the label and the link are drawn together or not at all, since a link
        // without its two ends would mean nothing. The frame and the text line below do not depend
        // on these pictures.
        if (m_skin.pngComputer && m_skin.pngRouter && m_skin.pngLinkGlyphs) {
            Frame(m_skin.pngComputer.get(), panel.left + 30, panel.top + 43,
                         kNetworkDeviceFrames, look.computerFrame);
            Frame(m_skin.pngRouter.get(), panel.right - 94, panel.top + 43,
                         kNetworkDeviceFrames, look.gatewayFrame);

            // The label is 150 wide and centred in the frame. In a client 700 wide the frame runs
            // from 14 to 466, so the label starts at 14 + (452 - 150) / 2 = 165 and ends at 315.
            // UpdatePageLayout computes the same 315 as the start for the right-hand glyphs, so a
            // change of width must be made in both places.
            const int pillLeft = panel.left + (panel.right - panel.left - 150) / 2;
            const int pillTop = panel.top + 66;
            const RECT pill = {pillLeft, pillTop, pillLeft + 150,
                               pillTop + BitmapSize(look.pill).cy};
            Stretch(look.pill, pill, kSideMargins);
            RECT label = pill;
            // The text is centred in the height, so taking 2 pixels off the bottom lifts it by
            // one.
            label.bottom -= 2;
            TextIn(look.label, m_skin.font12Bold, kWhite, label,
                   kOneLine | DT_CENTER | DT_VCENTER);

            // Views 1 and 5 keep steps of their own.
            NetworkAnimation& link =
                view == kPageNetworkSafe ? m_memory.networkSafeLink
                                          : m_memory.protectedLink;
            // Asked once per paint and shared by the glyphs below, so that they show the same step
            // of the animation.
            const int step = link.Advance(eventKind, m_picture.nowMs);
            for (int i = 0; i < kLinkGlyphCount; ++i) {
                Frame(m_skin.pngLinkGlyphs.get(), m_picture.dots[i].x,
                             m_picture.dots[i].y, kLinkGlyphFrames,
                             LinkGlyphFrame(i, step, eventKind, look.dotBase));
            }
        }

        const int textX = panel.left + (view == kPageNetworkSafe ? 230 : 22);
        const int textY = panel.top + 150;
        Text(m_picture.routerText.c_str(), m_skin.font12, kRowText, textX, textY, panel.right,
             kOneLine);
        if (view == kPageProtected) {
            // A manual binding wins over the automatic status. An automatic binding that is
            // unknown or has failed gets no mark here; the failure is told by the status line.
            const wchar_t* bound = m_picture.manualBind ? kTextBoundManually
                                   : m_picture.autoBindStatus == kAutoBindBound
                                       ? kTextBoundAutomatically
                                       : nullptr;
            if (bound) Text(bound, m_skin.font12, kBoundText, panel.right - 218, textY, R, kOneLine);
        }
    }

    void DrawSidePanel()
    {
        const int L = R - kSidePanelWidth;
        Frame(m_skin.pngTitlePlate.get(), L - 3, 26, 1, 0);
        Text(kTextLogTitle, m_skin.font12Bold, kWhite, L + 7, 29, R, kOneLine);

        struct Counter {
            const wchar_t* label;
            uint32_t count;
            bool shown;
        };
        const Counter counters[] = {
            {kTextArpCount, m_picture.arpCount, true},
            {kTextOutgoingCount, m_picture.outgoingCount, m_picture.outgoingOffered},
            {kTextIpConflictCount, m_picture.ipConflictCount, true},
        };
        int y = 66;
        // Only a counter that is shown moves y on by 29. Where outgoing interception is not
        // offered, the IP conflict count moves up from 124 to 95.
        for (const Counter& c : counters) {
            if (!c.shown) continue;
            Text(c.label, m_skin.font12, kNoteText, L + 13, y, R, kOneLine);
            // DrawCounter does not look at the painted area itself, so the test is made here, over
            // the height of the digits.
            if (Visible({L, y + 3, R, y + 3 + kCounterHeight}))
                DrawCounter(m_dc, m_skin, R - 20, y + 3, c.count);
            y += 29;
        }

        Frame(m_skin.pngTitlePlate.get(), L - 3, 203, 1, 0);
        Text(kTextWhiteListTitle, m_skin.font12Bold, kWhite, L + 7, 206, R, kOneLine);
        // The width is fixed because the side panel is: starting 13 inside its 220 pixels, 195
        // leaves 12 free on the right.
        Lines(kWrapWhiteList, kTextWhiteListNote, m_skin.font12, kNoteText, L + 13, 244, 23, R,
              195);
    }

    void DrawRestartView(int view)
    {
        DrawBackground(false);
        // Of the three views that share this layout, only the pending restart is a success. It
        // alone gets the green headline, the first icon and the step bar, because the other two
        // are not a step of the installation.
        const bool done = view == kPageRestartNeeded;
        Frame(m_skin.pngMessageIcons.get(), 156, 116, kMessageIconFrames, done ? 0 : 1);
        const wchar_t* headline = done ? kTextRestartHeadline.For(m_upgrading)
                                  : view == kPageUninstalledNoRestart ? kTextUninstalledHeadline
                                                                      : kTextUpgradedHeadline;
        Text(headline, m_skin.font16Bold, done ? kGreenHeadline : kOrangeHeadline, 207, 122, R,
             kOneLineCut);
        const WrapSlot slot = done ? kWrapRestartBody
                              : view == kPageUninstalledNoRestart ? kWrapUninstalledBody
                                                                  : kWrapUpgradedBody;
        const wchar_t* body = done ? kTextRestartBody
                              : view == kPageUninstalledNoRestart ? kTextUninstalledBody
                                                                  : kTextUpgradedBody;
        // The text runs from 207 to 160 before the right edge, and 207 + 160 = 367 gives the
        // wrapping width.
        Lines(slot, body, m_skin.font12, kBodyText, 207, 155, 22, R - 160, R - 367);
        if (done) DrawStepBar(3);
    }

    void DrawInstallFailed()
    {
        DrawBackground(false);
        Frame(m_skin.pngMessageIcons.get(), 187, 147, kMessageIconFrames, 1);
        Text(kTextFailedHeadline.For(m_upgrading), m_skin.font14Bold, kBodyText, 248, 151, R,
             kOneLineCut);
        Text(kTextFailedBody.For(m_upgrading), m_skin.font12, kFailedBodyText, 248, 177, R,
             kOneLineCut);
        DrawStepBar(2);
    }

    void DrawEnabling()
    {
        DrawBackground(false);
        const int driverState = m_picture.driverState;
        // These are the two outcomes in which the driver is being checked after the worker's
        // report. The bar disappears then, so the page must be redrawn as a whole when the driver
        // state changes to one of them.
        if (driverState == kDriverOn || driverState == kDriverRestartNeeded) {
            Text(kTextVerifying.For(m_upgrading), m_skin.font14Bold, kBodyText, 207, 182, R,
                 kOneLineCut);
            DrawStepBar(2);
            return;
        }
        Text(kTextEnabling.For(m_upgrading), m_skin.font14Bold, kBodyText, 171, 165, R,
             kOneLineCut);
        DrawProgressBar();
        DrawStepBar(1);
    }

    void DrawProgressBar()
    {
        const RECT bar = ToRect(m_picture.progressBar);
        Stretch(m_skin.bmpBarTrack, bar, kBarMargins);
        // Leaves just the empty track, and keeps the division below from dividing by zero.
        if (m_picture.progressMax <= 0) return;
        RECT done = bar;
        // Multiplying before dividing keeps the fraction: on a bar 408 wide, step 1 of 30 fills
        // 408 * 1 / 30 = 13 pixels, while 1 / 30 alone would give 0. The progress is not limited
        // here, so it must not exceed its maximum.
        done.right = bar.left + (bar.right - bar.left) * m_picture.progress / m_picture.progressMax;
        // Nothing done yet draws no fill rather than its two rounded ends.
        // Its length changes at every step: not worth keeping.
        if (done.right > done.left) Stretch(m_skin.bmpBarFill, done, kBarMargins, false);
    }

    void DrawStepBar(int current)
    {
        struct Cell {
            int left, right;
            const TextPair& text;
            // Counted from the left edge of the cell: the first chevron is at 181 + 152 = 333, in
            // the gap between 291 and 376.
            int chevronOffset;  // 0: no chevron after the cell
        };
        const Cell cells[] = {
            {181, 291, kTextStep1, 152},
            {376, 466, kTextStep2, 125},
            {544, 634, kTextStep3, 0},
        };
        const int top = 371;
        const int h = BitmapSize(m_skin.bmpStepHighlight).cy;
        // Places a line taken as 14 high in the middle of the highlight, one pixel higher. A
        // highlight 30 high gives (30 - 14) / 2 - 1 = 7, so the text starts at 378.
        const int dy = (h - 14) / 2 - 1;
        if (m_skin.font12) SelectObject(m_dc, m_skin.font12);
        int step = 1;
        for (const Cell& cell : cells) {
            RECT rc = {cell.left, top, cell.right, top + h};
            const bool isCurrent = step == current;
            // Drawn before rc.top moves down for the text, as the highlight needs the full height,
            // and before the text so as not to cover it.
            if (isCurrent) Stretch(m_skin.bmpStepHighlight, rc, kSideMargins);
            rc.top += dy;
            TextIn(cell.text.For(m_upgrading), nullptr, isCurrent ? kWhite : kStepText, rc,
                   kOneLine | DT_CENTER);
            if (cell.chevronOffset)
                Frame(m_skin.pngChevron.get(), cell.left + cell.chevronOffset,
                             top + dy + 3, 1, 0);
            ++step;
        }
    }

    const PagePicture& m_picture;
    PagePaintMemory& m_memory;
    HDC m_dc;
    const CNorvakSkinRes& m_skin;
    const int R;
    const int B;
    const bool m_upgrading;
    const bool m_keepStretches;
    RECT m_area = {};  // the part being painted
};

}  // namespace

void PaintMainPage(const PagePicture& picture, PagePaintMemory& memory, HDC dc,
                   const RECT& client, const CNorvakSkinRes& skin)
{
    // Undoes the fonts, pens, colours and background mode that the painter leaves selected, so the
    // caller gets its context back as it was.
    SaveDCScope saved(dc);
    SetBkMode(dc, TRANSPARENT);
    PagePainter(picture, memory, dc, client, skin).Paint();
}

// What the painter draws of this page: the decided view, its status line
// and the page's counts, texts and places.
PagePicture CMainDlg::Picture() const
{
    PagePicture picture;
    picture.pageState = m_nPageState;
    picture.driverState = m_nDriverState;
    picture.upgrading = m_nNeedUpdate != kNoUpgrade;
    // Decided anew at each paint from the same fields as the rest of the snapshot, so the line
    // cannot lag behind the switches.
    picture.status = DecideStatusLine(m_bSwitchesLoaded, m_bManualBind, m_nAutoBindStatus, AllOn());
    picture.manualBind = m_bManualBind;
    picture.autoBindStatus = m_nAutoBindStatus;
    picture.outgoingOffered = IsOutgoingOffered();
    picture.stealthOffered = IsStealthOffered();
    picture.rowHeight = m_nRowHeight;
    picture.connectionKind = m_nConnectionKind;
    picture.eventKind = m_nEventKind;
    picture.arpCount = m_nArpCount;
    picture.outgoingCount = m_nOutgoingCount;
    picture.ipConflictCount = m_nIpConflictCount;
    picture.progress = m_nProgress;
    picture.progressMax = m_nProgressMax;
    // 32 bits of milliseconds wrap after about 49.7 days, so only the difference between two of
    // these values has a meaning, not their order.
    picture.nowMs = static_cast<uint32_t>(m_services.clock->NowMs());
    picture.routerText = m_strRouterText;
    picture.panel = ToPageRect(m_rcPanel);
    picture.progressBar = ToPageRect(m_rcProgress);
    for (int i = 0; i < kLinkGlyphCount; ++i) picture.dots[i] = ToPagePoint(m_ptDots[i]);
    return picture;
}

PagePaintMemory& CMainDlg::PaintMemory() const
{
    // Made on demand from a const method, since it holds nothing but results of painting. The page
    // owns it and reuses it for its whole life.
    if (!m_paintMemory) m_paintMemory.reset(new PagePaintMemory());
    return *m_paintMemory;
}

// Draws the number so that it ends at right, with a separator after every three digits counted
// from the right. Without the digit strip it is written as plain text in the small font, without
// separators. It can be called outside PagePainter, as it prepares and restores what the text
// needs.
void DrawCounter(HDC dc, const CNorvakSkinRes& skin, int right, int top, uint32_t number)
{
    // The largest uint32_t, 4294967295, has 10 digits, so the buffer has room to spare.
    wchar_t digits[16];
    swprintf(digits, 16, L"%u", number);
    const int w = skin.pngDigits ? skin.pngDigits->GetWidth() / kDigitFrames : 0;
    if (w <= 0) {
        SaveDCScope saved(dc);
        SetBkMode(dc, TRANSPARENT);
        if (skin.font12) SelectObject(dc, skin.font12);
        SetTextColor(dc, kRowText);
        RECT rc = {right - 200, top, right, top + 20};
        DrawTextW(dc, digits, -1, &rc, kOneLine | DT_RIGHT);
        return;
    }
    // The strip holds the digits 0 to 9 in frames 0 to 9, so a digit's value is its frame, and the
    // separator follows them.
    constexpr int kSeparatorFrame = 10;
    int x = right - w;
    int drawn = 0;
    // Runs from the last digit to the first, moving x left by one frame each time. For 1234567 it
    // draws 7, 6, 5, a separator, 4, 3, 2, a separator and 1.
    for (int i = static_cast<int>(wcslen(digits)) - 1; i >= 0; --i) {
        DrawPngFrame(skin.pngDigits.get(), dc, x, top, kDigitFrames, digits[i] - L'0');
        x -= w;
        // The test of i keeps a separator from standing before the first digit: 123 gets none,
        // 1234 gets one.
        if (++drawn % 3 == 0 && i > 0) {
            DrawPngFrame(skin.pngDigits.get(), dc, x, top, kDigitFrames, kSeparatorFrame);
            x -= w;
        }
    }
}

void CMainDlg::DoPaint(HDC dc)
{
    // View 1 is seen without its rows: they were skipped while it could not
    // be seen, and are loaded shortly. A load that is due already keeps its
    // time, so that repaints coming faster than its delay cannot hold it off.
    if (InProtectedView() && !m_bSwitchesLoaded && !m_bFeatureLoadPending &&
        !IsModuleClosing(*m_services.module))
        StartFeatureLoad();
    RECT client = {};
    GetClientRect(&client);
    // The snapshot is taken only after the load may have been started, so everything in this paint
    // comes from one moment.
    PaintMainPage(Picture(), PaintMemory(), dc, client, GetSkinRes());
}

// Links on the same background share a brush. Null means that the control is not one of these
// links, and OnCtlColorLinks then leaves it to the default colours.
HBRUSH CMainDlg::LinkBrush(UINT id) const
{
    switch (id) {
    case IDC_LNK_BIND_MODE:
    case IDC_LNK_BIND_DETAIL: return m_brBindLinks;
    case IDC_LNK_LOG:
    case IDC_LNK_WHITELIST: return m_brPanelLinks;
    case IDC_LNK_DEFENCE_MODE: return m_brDefenceLink;
    default: return nullptr;
    }
}

// The links sit on the page's own drawing: each gets the link colour and a
// brush of the background behind it. Everything else takes the page's
// default colours.
LRESULT CMainDlg::OnCtlColorLinks(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    HBRUSH brush = nullptr;
    if (uMsg == WM_CTLCOLORSTATIC || uMsg == WM_CTLCOLOREDIT || uMsg == WM_CTLCOLORBTN)
        brush = LinkBrush(static_cast<UINT>(::GetDlgCtrlID(reinterpret_cast<HWND>(lParam))));
    if (!brush) {
        // Clearing bHandled passes the message on; a plain return of 0 would count as an answer
        // without a brush.
        bHandled = FALSE;  // the dialog and the other controls: default colours
        return 0;
    }
    HDC dc = reinterpret_cast<HDC>(wParam);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, kLinkText);
    // The system does not delete a brush returned here, so the page keeps ownership and must hold
    // it for as long as the links can be painted.
    return reinterpret_cast<LRESULT>(brush);
}
