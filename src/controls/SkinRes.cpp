/*
 * Loads the fonts, pen, bitmaps, image lists and PNG pictures of the skin once and shares them
 * read-only with the painting code. The first GetSkinRes call runs the constructor, which fills
 * every slot from one module; later calls return the same object. The toolkit therefore needs its
 * resource instance before that first call, since a later change would not reload anything.
 */
#include "controls/SkinRes.h"

#include <new>

#include "controls/PngBitmap.h"
#include "res/resource.h"
#include "toolkit/Module.h"

namespace {

HFONT MakeFont(int pixels, int weight)
{
    // A negative height asks for the character height without internal leading; a positive one
    // would be taken as the cell height and give smaller letters for the same number.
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
    // The number of frames is not passed: it follows from the bitmap's width divided by
    // frameWidth, so a strip 240 wide with frames of 60 holds 4. A width here that differs from
    // the artwork would cut the button states in the wrong places.
    return ::ImageList_LoadImageW(module, MAKEINTRESOURCEW(id), frameWidth, 0, CLR_NONE,
                                  IMAGE_BITMAP, LR_CREATEDIBSECTION);
}

}  // namespace

bool LoadPngResource(std::unique_ptr<CPngBitmap>& slot, HMODULE module, UINT id, LPCWSTR type)
{
    // The old picture goes before the new one is allocated, so the two are never held together,
    // and a failed load does not bring the old one back.
    slot.reset();
    slot.reset(new (std::nothrow) CPngBitmap);
    if (!slot) return false;
    if (!slot->LoadFromResource(module, MAKEINTRESOURCEW(id), type)) {
        // Leaves the slot null instead of holding an empty picture, so that users need to test
        // only the pointer.
        slot.reset();
        return false;
    }
    return true;
}

// No load is checked here: a resource that fails leaves its own slot null and the rest are still
// loaded, so code that draws has to expect null handles.
CNorvakSkinRes::CNorvakSkinRes(HINSTANCE module)
{
    font12.reset(MakeFont(12, FW_NORMAL));
    font12Bold.reset(MakeFont(12, FW_BOLD));
    font14.reset(MakeFont(14, FW_NORMAL));
    font14Bold.reset(MakeFont(14, FW_BOLD));
    font16Bold.reset(MakeFont(16, FW_BOLD));
    // A COLORREF keeps red in its low byte, so this is red EA, green EA, blue EC.
    linePen.reset(::CreatePen(PS_SOLID, 1, 0xECEAEA));

    bmpListHeader.reset(LoadPlainBitmap(module, IDB_LIST_HEADER));
    bmpSortArrows.reset(LoadPlainBitmap(module, IDB_SORT_ARROWS));
    bmpListRow.reset(LoadPlainBitmap(module, IDB_LIST_ROW));
    bmpListRowSelected.reset(LoadPlainBitmap(module, IDB_LIST_ROW_SELECTED));

    ilButton60.reset(LoadStrip(module, IDB_BUTTON_60, 60));
    ilButton85.reset(LoadStrip(module, IDB_BUTTON_85, 85));
    ilButton120.reset(LoadStrip(module, IDB_BUTTON_120, 120));
    ilEnableNow.reset(LoadStrip(module, IDB_LARGE_ENABLE, 170));
    ilUpgradeNow.reset(LoadStrip(module, IDB_LARGE_UPGRADE, 170));
    ilRestartNow.reset(LoadStrip(module, IDB_LARGE_RESTART, 170));
    ilGreenButton.reset(LoadStrip(module, IDB_GREEN_BUTTON, 94));
    ilCloseButton.reset(LoadStrip(module, IDB_CLOSE_BUTTON, 47));
    ilSwitchOn.reset(LoadStrip(module, IDB_SWITCH_ON, 76));
    ilSwitchOff.reset(LoadStrip(module, IDB_SWITCH_OFF, 76));

    bmpCheckBoxes.reset(LoadPlainBitmap(module, IDB_CHECK_BOXES));
    bmpPanel.reset(LoadPlainBitmap(module, IDB_PANEL));
    bmpSidePanel.reset(LoadPlainBitmap(module, IDB_SIDE_PANEL));
    bmpGreenPill.reset(LoadPlainBitmap(module, IDB_PILL_GREEN));
    bmpOrangePill.reset(LoadPlainBitmap(module, IDB_PILL_ORANGE));
    bmpStepHighlight.reset(LoadPlainBitmap(module, IDB_STEP_HIGHLIGHT));
    bmpPictureFrame.reset(LoadPlainBitmap(module, IDB_PICTURE_FRAME));
    bmpBarTrack.reset(LoadPlainBitmap(module, IDB_BAR_TRACK));
    bmpBarFill.reset(LoadPlainBitmap(module, IDB_BAR_FILL));

    LoadPngResource(pngFeatureIcons, module, IDR_PNG_FEATURE_ICONS, kPngResourceType);
    LoadPngResource(pngComputer, module, IDR_PNG_COMPUTER, kPngResourceType);
    LoadPngResource(pngRouter, module, IDR_PNG_ROUTER, kPngResourceType);
    LoadPngResource(pngLinkGlyphs, module, IDR_PNG_LINK_GLYPHS, kPngResourceType);
    LoadPngResource(pngTitlePlate, module, IDR_PNG_TITLE_PLATE, kPngResourceType);
    LoadPngResource(pngNetworkDiagram, module, IDR_PNG_NETWORK_DIAGRAM, kPngResourceType);
    LoadPngResource(pngDigits, module, IDR_PNG_DIGITS, kPngResourceType);
    LoadPngResource(pngStepNumbers, module, IDR_PNG_STEP_NUMBERS, kPngResourceType);
    LoadPngResource(pngChevron, module, IDR_PNG_CHEVRON, kPngResourceType);
    LoadPngResource(pngMessageIcons, module, IDR_PNG_MESSAGE_ICONS, kPngResourceType);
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
