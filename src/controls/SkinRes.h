// The process-wide skin set: fonts, the separator pen, plain bitmaps, the
// image strips of buttons and switches, and the PNG pictures, all made from
// the page module's resources the first time a window asks for them and
// released when the module unloads. Painting code reads the members and
// never changes them; a member that could not be made is null.
#pragma once

#include <windows.h>
#include <commctrl.h>

class CPngBitmap;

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
    virtual ~CNorvakSkinRes();
    CNorvakSkinRes(const CNorvakSkinRes&) = delete;
    CNorvakSkinRes& operator=(const CNorvakSkinRes&) = delete;

    // Tahoma, GB2312 character set, sized by character height in pixels.
    HFONT font12 = nullptr;
    HFONT font12Bold = nullptr;
    HFONT font14 = nullptr;
    HFONT font14Bold = nullptr;
    HFONT font16Bold = nullptr;
    HPEN linePen = nullptr;  // 1 pixel, COLORREF 0xECEAEA

    HBITMAP bmpListHeader = nullptr;       // 5101: column 0 background, 1..3 divider
    HBITMAP bmpSortArrows = nullptr;       // 5103
    HBITMAP bmpListRow = nullptr;          // 5104
    HBITMAP bmpListRowSelected = nullptr;  // 5105

    HIMAGELIST ilButton60 = nullptr;     // 5009, frames 60 wide
    HIMAGELIST ilButton85 = nullptr;     // 5010, frames 85 wide
    HIMAGELIST ilButton120 = nullptr;    // 5011, frames 120 wide
    HIMAGELIST ilEnableNow = nullptr;    // 5012 "立即开启", frames 170 wide
    HIMAGELIST ilUpgradeNow = nullptr;   // 5013 "立即升级"
    HIMAGELIST ilRestartNow = nullptr;   // 5014 "立即重启"
    HIMAGELIST ilGreenButton = nullptr;  // 5015, frames 94 wide
    HIMAGELIST ilCloseButton = nullptr;  // 5023, frames 47 wide
    HIMAGELIST ilSwitchOn = nullptr;     // 5004, frames 76 wide
    HIMAGELIST ilSwitchOff = nullptr;    // 5005, frames 76 wide

    HBITMAP bmpCheckBoxes = nullptr;     // 5025, magenta is transparent
    HBITMAP bmpPanel = nullptr;          // 5016
    HBITMAP bmpSidePanel = nullptr;      // 5017
    HBITMAP bmpGreenPill = nullptr;      // 5019
    HBITMAP bmpOrangePill = nullptr;     // 5020
    HBITMAP bmpStepHighlight = nullptr;  // 5021
    HBITMAP bmpPictureFrame = nullptr;   // 5022
    HBITMAP bmpBarTrack = nullptr;       // 5026
    HBITMAP bmpBarFill = nullptr;        // 5027

    CPngBitmap* pngFeatureIcons = nullptr;    // 6001
    CPngBitmap* pngComputer = nullptr;        // 6002
    CPngBitmap* pngRouter = nullptr;          // 6003
    CPngBitmap* pngLinkGlyphs = nullptr;      // 6004
    CPngBitmap* pngTitlePlate = nullptr;      // 6007
    CPngBitmap* pngNetworkDiagram = nullptr;  // 6008
    CPngBitmap* pngDigits = nullptr;          // 6009
    CPngBitmap* pngStepNumbers = nullptr;     // 6010
    CPngBitmap* pngChevron = nullptr;         // 6011
    CPngBitmap* pngMessageIcons = nullptr;    // 6012
};

// The one skin set of the process, built at the first call from the
// toolkit's resource module (the page module, which sets it at its start)
// and destroyed when the module unloads.
const CNorvakSkinRes& GetSkinRes();

// Replaces the picture in `slot` with PNG resource `id` of `module`: the old
// picture is deleted first; when the new one cannot be loaded the slot stays
// null.
bool LoadPngResource(CPngBitmap** slot, HMODULE module, UINT id, LPCWSTR type);
