/*
 * Draws the main page, a given picture of it, or a single text into an off-screen Capture, and
 * reads back which pixels hold one exact colour. PaintPage is PaintPicture with the page's own
 * picture and paint memory, so repeated calls for a page go on using what that memory has kept.
 */
#include "PagePaintSupport.h"
#include "ProcessServices.h"

#include "Staging.h"
#include "dll/PageModule.h"
#include "page/PagePainter.h"
#include "toolkit/Module.h"

namespace uitest {

HMODULE PageResources()
{
    // The built module, started up as it starts at its attach, for the page
    // code of this program.
    static const HMODULE resources = [] {
        // Runs once, at the first call; a failed load is kept as null and not tried again.
        HMODULE loaded = LoadLibraryW(Artifact(L"Norvakarpfw.dll").c_str());
        if (loaded) AttachPageModule(loaded, uitest::ProcessServices());
        return loaded;
    }();
    return resources;
}

Capture PaintPage(const CMainDlg& page, int width, int height, const CNorvakSkinRes& skin)
{
    return PaintPicture(page.Picture(), page.PaintMemory(), width, height, skin);
}

Capture PaintPicture(const PagePicture& picture, PagePaintMemory& memory, int width, int height,
                     const CNorvakSkinRes& skin)
{
    return Render(width, height, [&](HDC dc) {
        const RECT client = {0, 0, width, height};
        PaintMainPage(picture, memory, dc, client, skin);
    });
}

std::vector<bool> Ink(const Capture& picture, const RECT& rc, COLORREF colour)
{
    const uint32_t wanted = Rgb(colour);
    std::vector<bool> ink;
    // Pixels outside the capture are recorded as no ink, so the result has one entry for each
    // pixel of rc and stays comparable.
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            ink.push_back(x >= 0 && y >= 0 && x < picture.width && y < picture.height &&
                          picture.At(x, y) == wanted);
    return ink;
}

Capture TextAlone(int width, int height, HFONT font, COLORREF colour, const wchar_t* text,
                  const RECT& rc, UINT format)
{
    return Render(width, height, [&](HDC dc) {
        SetBkMode(dc, TRANSPARENT);
        SelectObject(dc, font);
        SetTextColor(dc, colour);
        RECT area = rc;
        DrawTextW(dc, text, -1, &area, format);
    });
}

}  // namespace uitest
