// The process-wide skin set: fonts, the separator pen, plain bitmaps, the
// image strips of buttons and switches, and the PNG pictures, all made from
// the page module's resources the first time a window asks for them and
// released when the module unloads. Painting code reads the members and
// never changes them; a member that could not be made is null.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <memory>

#include "controls/PngBitmap.h"
#include "toolkit/Gdi.h"
#include "toolkit/ImageList.h"

// Resource type of the PNG pictures.
constexpr const wchar_t* kPngResourceType = L"PNG";

// Frame counts of the skin's horizontal strips (frames are numbered from 0
// at the left and are the strip's width divided by the count).
enum SkinStripFrames {
    kSwitchFrames = 3,          // bitmaps 5004, 5005: normal, hover, pressed
    kPushButtonFrames = 4,      // 5009, 5010, 5011, 5015, 5023: normal, hover, pressed, disabled
    kLargeButtonFrames = 3,     // 5012, 5013, 5014: normal, hover, pressed
    kCheckBoxFrames = 8,        // 5025: unchecked, then checked; normal, hover, pressed, disabled
    kSortArrowFrames = 2,       // 5103: down, up
    kFeatureIconFrames = 5,     // PNG 6001
    kNetworkDeviceFrames = 3,   // PNG 6002, 6003: normal, alert, alert with badge
    kLinkGlyphFrames = 6,       // PNG 6004
    kDigitFrames = 11,          // PNG 6009: 0 to 9, then the group separator
    kStepNumberFrames = 2,      // PNG 6010
    kMessageIconFrames = 5,     // PNG 6012: success, warning, error, information, question
};

class CNorvakSkinRes {
public:
    // An empty set: every member null.
    CNorvakSkinRes() = default;
    // Builds the set from the resources of `module`.
    explicit CNorvakSkinRes(HINSTANCE module);
    virtual ~CNorvakSkinRes() = default;
    CNorvakSkinRes(const CNorvakSkinRes&) = delete;
    CNorvakSkinRes& operator=(const CNorvakSkinRes&) = delete;

    // Tahoma, GB2312 character set, sized by character height in pixels.
    GdiObject<HFONT> font12;
    GdiObject<HFONT> font12Bold;
    GdiObject<HFONT> font14;
    GdiObject<HFONT> font14Bold;
    GdiObject<HFONT> font16Bold;
    GdiObject<HPEN> linePen;  // 1 pixel, COLORREF 0xECEAEA

    GdiObject<HBITMAP> bmpListHeader;       // 5101: column 0 background, 1..3 divider
    GdiObject<HBITMAP> bmpSortArrows;       // 5103
    GdiObject<HBITMAP> bmpListRow;          // 5104
    GdiObject<HBITMAP> bmpListRowSelected;  // 5105

    UniqueImageList ilButton60;     // 5009, frames 60 wide
    UniqueImageList ilButton85;     // 5010, frames 85 wide
    UniqueImageList ilButton120;    // 5011, frames 120 wide
    UniqueImageList ilEnableNow;    // 5012 "立即开启", frames 170 wide
    UniqueImageList ilUpgradeNow;   // 5013 "立即升级"
    UniqueImageList ilRestartNow;   // 5014 "立即重启"
    UniqueImageList ilGreenButton;  // 5015, frames 94 wide
    UniqueImageList ilCloseButton;  // 5023, frames 47 wide
    UniqueImageList ilSwitchOn;     // 5004, frames 76 wide
    UniqueImageList ilSwitchOff;    // 5005, frames 76 wide

    GdiObject<HBITMAP> bmpCheckBoxes;     // 5025, magenta is transparent
    GdiObject<HBITMAP> bmpPanel;          // 5016
    GdiObject<HBITMAP> bmpSidePanel;      // 5017
    GdiObject<HBITMAP> bmpGreenPill;      // 5019
    GdiObject<HBITMAP> bmpOrangePill;     // 5020
    GdiObject<HBITMAP> bmpStepHighlight;  // 5021
    GdiObject<HBITMAP> bmpPictureFrame;   // 5022
    GdiObject<HBITMAP> bmpBarTrack;       // 5026
    GdiObject<HBITMAP> bmpBarFill;        // 5027

    std::unique_ptr<CPngBitmap> pngFeatureIcons;    // 6001
    std::unique_ptr<CPngBitmap> pngComputer;        // 6002
    std::unique_ptr<CPngBitmap> pngRouter;          // 6003
    std::unique_ptr<CPngBitmap> pngLinkGlyphs;      // 6004
    std::unique_ptr<CPngBitmap> pngTitlePlate;      // 6007
    std::unique_ptr<CPngBitmap> pngNetworkDiagram;  // 6008
    std::unique_ptr<CPngBitmap> pngDigits;          // 6009
    std::unique_ptr<CPngBitmap> pngStepNumbers;     // 6010
    std::unique_ptr<CPngBitmap> pngChevron;         // 6011
    std::unique_ptr<CPngBitmap> pngMessageIcons;    // 6012
};

// The one skin set of the process, built at the first call from the
// toolkit's resource module (the page module, which sets it at its start)
// and destroyed when the module unloads.
const CNorvakSkinRes& GetSkinRes();

// Replaces the picture in `slot` with PNG resource `id` of `module`: the old
// picture is deleted first; when the new one cannot be loaded the slot stays
// null.
bool LoadPngResource(std::unique_ptr<CPngBitmap>& slot, HMODULE module, UINT id, LPCWSTR type);
