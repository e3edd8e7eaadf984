// What the four dialogs paint on their frame: each text in its colour and
// in its place, read back from the picture the dialog paints of itself.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "GuardDialogSupport.h"
#include "dialogs/DlgActiveDefense.h"
#include "dialogs/DlgIPMACAdd.h"
#include "dialogs/DlgIPMac.h"
#include "dialogs/DlgViewBind.h"

namespace {

using namespace guardtest;

// Pixels near the colour: the glyphs' edges are smoothed into the frame.
int CountColour(const uitest::Capture& cap, const RECT& rc, COLORREF colour)
{
    auto isNear = [](uint32_t a, uint32_t b) {
        for (int shift = 0; shift < 24; shift += 8) {
            const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
            // Each channel may differ by up to 96, so for 0x666666 (102 per channel) values from 6
            // to 198 pass and white, 153 away, does not. The loop stops before the top byte, which
            // is not compared.
            if (d < -0x60 || d > 0x60) return false;
        }
        return true;
    };
    int n = 0;
    // Right and bottom edges are excluded, and an area reaching past the picture is cut at its
    // border instead of read beyond it.
    for (int y = rc.top; y < rc.bottom && y < cap.height; ++y)
        for (int x = rc.left; x < rc.right && x < cap.width; ++x)
            if (isNear(cap.At(x, y), uitest::Rgb(colour))) ++n;
    return n;
}

struct TextPlace {
    const char* what;
    RECT area;        // where the text must have pixels of its colour
    // A COLORREF has red in its low byte, so the heading's 0xBB6C0D is red 0x0D, green 0x6C, blue
    // 0xBB.
    COLORREF colour;
};

class DialogPaint : public GuardDialogTest {
protected:
    // Runs the dialog until it has loaded, checks its picture, closes it.
    template <class Dialog>
    void CheckTexts(Dialog& dlg, const std::vector<TextPlace>& places, bool loads)
    {
        // The script has to exist before DoModal, which blocks until the dialog closes. With loads
        // set, its first step holds the picture back until the monitor has received something;
        // without it, that step passes at once.
        ModalScript script(parent, {
            [&](HWND) { return !loads || !monitor->Received().empty(); },
            [&](HWND d) {
                // Handles messages still queued, so that the picture shows their effect.
                uitest::PumpPending();
                const uitest::Capture cap = uitest::CaptureWindow(d);
                // EXPECT lets the remaining places be checked and the WM_CLOSE below still be
                // posted after a miss.
                for (const TextPlace& place : places)
                    EXPECT_GT(CountColour(cap, place.area, place.colour), 5) << place.what;
                PostMessageW(d, WM_CLOSE, 0, 0);
                return true;
            },
        });
        dlg.DoModal(parent);
        // Without this, a dialog that closed early would skip the pixel checks unnoticed.
        EXPECT_TRUE(script.Finished());
    }
};

TEST_F(DialogPaint, EachDialogPaintsItsTextsInTheirColoursAndPlaces)
{
    StartMonitor();
    {
        CDlgActiveDefense dlg(PageModuleContext(), services);
        dlg.SetSettings(settings.get());
        CheckTexts(dlg, {{"heading", {16, 40, 200, 58}, 0xBB6C0D},
                         {"note, first line", {44, 132, 400, 150}, 0x666666},
                         {"note, second line", {44, 151, 300, 169}, 0x666666},
                         {"speed unit", {206, 186, 330, 202}, 0x000000}},
                   true);
    }
    // Both forms of the add dialog must keep their texts in the same places. It is not waited for,
    // hence the false.
    for (bool gateway : {true, false}) {
        CDlgIPMACAdd dlg(PageModuleContext(), services, settings.get(), gateway);
        CheckTexts(dlg, {{"prompt", {16, 40, 300, 54}, 0x000000},
                         {"address label", {16, 76, 110, 90}, 0x000000},
                         {"MAC label", {16, 113, 110, 127}, 0x000000},
                         {"MAC format", {113, 141, 300, 155}, 0x000000},
                         {"note", {16, 168, 360, 182}, 0x000000}},
                   false);
    }
    {
        CDlgIPMac dlg(PageModuleContext(), services);
        dlg.SetSettings(settings.get());
        CheckTexts(dlg, {{"summary", {10, 39, 400, 55}, 0x000000}}, true);
    }
    {
        CDlgViewBind dlg(PageModuleContext(), services);
        dlg.SetSettings(settings.get());
        CheckTexts(dlg, {{"summary", {10, 39, 400, 55}, 0x000000}}, true);
    }
}

}  // namespace
