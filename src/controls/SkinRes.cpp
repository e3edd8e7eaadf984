#include "controls/SkinRes.h"

#include <new>

#include "controls/PngBitmap.h"
#include "res/resource.h"
#include "toolkit/Module.h"

namespace {

HFONT MakeFont(int pixels, int weight)
{
    return ::CreateFontW(-pixels, 0, 0, 0, weight, FALSE, FALSE, FALSE, GB2312_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_SWISS, L"Tahoma");
}

HBITMAP LoadPlainBitmap(HINSTANCE module, UINT id)
{
    return ::LoadBitmapW(module, MAKEINTRESOURCEW(id));
}

// A strip of opaque frames, each one button state.
HIMAGELIST LoadStrip(HINSTANCE module, UINT id, int frameWidth)
{
    return ::ImageList_LoadImageW(module, MAKEINTRESOURCEW(id), frameWidth, 0, CLR_NONE,
                                  IMAGE_BITMAP, LR_CREATEDIBSECTION);
}

template <class Handle>
void DeleteGdi(Handle& handle)
{
    if (handle) ::DeleteObject(handle);
    handle = nullptr;
}

void DestroyStrip(HIMAGELIST& list)
{
    if (list) ::ImageList_Destroy(list);
    list = nullptr;
}

void DeletePicture(CPngBitmap*& picture)
{
    delete picture;
    picture = nullptr;
}

}  // namespace

bool LoadPngResource(CPngBitmap** slot, HMODULE module, UINT id, LPCWSTR type)
{
    if (!slot) return false;
    DeletePicture(*slot);
    CPngBitmap* picture = new (std::nothrow) CPngBitmap;
    if (!picture) return false;
    *slot = picture;
    if (!picture->LoadFromResource(module, MAKEINTRESOURCEW(id), type)) {
        DeletePicture(*slot);
        return false;
    }
    return true;
}

CNorvakSkinRes::CNorvakSkinRes(HINSTANCE module)
{
    font12 = MakeFont(12, FW_NORMAL);
    font12Bold = MakeFont(12, FW_BOLD);
    font14 = MakeFont(14, FW_NORMAL);
    font14Bold = MakeFont(14, FW_BOLD);
    font16Bold = MakeFont(16, FW_BOLD);
    linePen = ::CreatePen(PS_SOLID, 1, 0xECEAEA);

    bmpListHeader = LoadPlainBitmap(module, IDB_LIST_HEADER);
    bmpSortArrows = LoadPlainBitmap(module, IDB_SORT_ARROWS);
    bmpListRow = LoadPlainBitmap(module, IDB_LIST_ROW);
    bmpListRowSelected = LoadPlainBitmap(module, IDB_LIST_ROW_SELECTED);

    ilButton60 = LoadStrip(module, IDB_BUTTON_60, 60);
    ilButton85 = LoadStrip(module, IDB_BUTTON_85, 85);
    ilButton120 = LoadStrip(module, IDB_BUTTON_120, 120);
    ilEnableNow = LoadStrip(module, IDB_LARGE_ENABLE, 170);
    ilUpgradeNow = LoadStrip(module, IDB_LARGE_UPGRADE, 170);
    ilRestartNow = LoadStrip(module, IDB_LARGE_RESTART, 170);
    ilGreenButton = LoadStrip(module, IDB_GREEN_BUTTON, 94);
    ilCloseButton = LoadStrip(module, IDB_CLOSE_BUTTON, 47);
    ilSwitchOn = LoadStrip(module, IDB_SWITCH_ON, 76);
    ilSwitchOff = LoadStrip(module, IDB_SWITCH_OFF, 76);

    bmpCheckBoxes = LoadPlainBitmap(module, IDB_CHECK_BOXES);
    bmpPanel = LoadPlainBitmap(module, IDB_PANEL);
    bmpSidePanel = LoadPlainBitmap(module, IDB_SIDE_PANEL);
    bmpGreenPill = LoadPlainBitmap(module, IDB_PILL_GREEN);
    bmpOrangePill = LoadPlainBitmap(module, IDB_PILL_ORANGE);
    bmpStepHighlight = LoadPlainBitmap(module, IDB_STEP_HIGHLIGHT);
    bmpPictureFrame = LoadPlainBitmap(module, IDB_PICTURE_FRAME);
    bmpBarTrack = LoadPlainBitmap(module, IDB_BAR_TRACK);
    bmpBarFill = LoadPlainBitmap(module, IDB_BAR_FILL);

    LoadPngResource(&pngFeatureIcons, module, IDR_PNG_FEATURE_ICONS, kPngResourceType);
    LoadPngResource(&pngComputer, module, IDR_PNG_COMPUTER, kPngResourceType);
    LoadPngResource(&pngRouter, module, IDR_PNG_ROUTER, kPngResourceType);
    LoadPngResource(&pngLinkGlyphs, module, IDR_PNG_LINK_GLYPHS, kPngResourceType);
    LoadPngResource(&pngTitlePlate, module, IDR_PNG_TITLE_PLATE, kPngResourceType);
    LoadPngResource(&pngNetworkDiagram, module, IDR_PNG_NETWORK_DIAGRAM, kPngResourceType);
    LoadPngResource(&pngDigits, module, IDR_PNG_DIGITS, kPngResourceType);
    LoadPngResource(&pngStepNumbers, module, IDR_PNG_STEP_NUMBERS, kPngResourceType);
    LoadPngResource(&pngChevron, module, IDR_PNG_CHEVRON, kPngResourceType);
    LoadPngResource(&pngMessageIcons, module, IDR_PNG_MESSAGE_ICONS, kPngResourceType);
}

CNorvakSkinRes::~CNorvakSkinRes()
{
    DeleteGdi(font12);
    DeleteGdi(font12Bold);
    DeleteGdi(font14);
    DeleteGdi(font14Bold);
    DeleteGdi(font16Bold);
    DeleteGdi(linePen);

    DeleteGdi(bmpListHeader);
    DeleteGdi(bmpSortArrows);
    DeleteGdi(bmpListRow);
    DeleteGdi(bmpListRowSelected);

    DestroyStrip(ilButton60);
    DestroyStrip(ilButton85);
    DestroyStrip(ilButton120);
    DestroyStrip(ilEnableNow);
    DestroyStrip(ilUpgradeNow);
    DestroyStrip(ilRestartNow);
    DestroyStrip(ilGreenButton);
    DestroyStrip(ilCloseButton);
    DestroyStrip(ilSwitchOn);
    DestroyStrip(ilSwitchOff);

    DeleteGdi(bmpCheckBoxes);
    DeleteGdi(bmpPanel);
    DeleteGdi(bmpSidePanel);
    DeleteGdi(bmpGreenPill);
    DeleteGdi(bmpOrangePill);
    DeleteGdi(bmpStepHighlight);
    DeleteGdi(bmpPictureFrame);
    DeleteGdi(bmpBarTrack);
    DeleteGdi(bmpBarFill);

    DeletePicture(pngFeatureIcons);
    DeletePicture(pngComputer);
    DeletePicture(pngRouter);
    DeletePicture(pngLinkGlyphs);
    DeletePicture(pngTitlePlate);
    DeletePicture(pngNetworkDiagram);
    DeletePicture(pngDigits);
    DeletePicture(pngStepNumbers);
    DeletePicture(pngChevron);
    DeletePicture(pngMessageIcons);
}

const CNorvakSkinRes& GetSkinRes()
{
    // Made at the first call from the resource module that the module's
    // start-up gave the toolkit; the static's destructor runs when the
    // module unloads (the DLL's static objects are destroyed at process
    // detach).
    static const CNorvakSkinRes skin(toolkit::GetResourceInstance());
    return skin;
}
