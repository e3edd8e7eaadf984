#include "PagePaintSupport.h"

#include "Staging.h"
#include "frame/ModuleState.h"
#include "page/PagePainter.h"
#include "toolkit/Module.h"

namespace uitest {

HMODULE PageResources()
{
    static const HMODULE resources =
        LoadLibraryExW(Artifact(L"Norvakarpfw.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!Module().hInstance) {
        Module().hInstance = resources;
        toolkit::SetResourceInstance(resources);
    }
    return resources;
}

uint32_t Rgb(COLORREF colour)
{
    return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

Capture PaintPage(const CMainDlg& page, int width, int height, const CNorvakSkinRes& skin)
{
    return Render(width, height, [&](HDC dc) {
        const RECT client = {0, 0, width, height};
        PaintMainPage(page, dc, client, skin);
    });
}

uint32_t BitmapPixel(HBITMAP bitmap, int x, int y)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF pixel = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return Rgb(pixel);
}

std::vector<bool> Ink(const Capture& picture, const RECT& rc, COLORREF colour)
{
    const uint32_t wanted = Rgb(colour);
    std::vector<bool> ink;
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
