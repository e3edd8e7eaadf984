// The painting of the main page: every view drawn from the page's picture
// and the skin set, into the off-screen context of the double buffering.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "page/NetworkAnimation.h"
#include "page/PageDecisions.h"
#include "page/PagePaintMemory.h"

class CNorvakSkinRes;

// What the painter draws: the view, its status line, the rows the platform
// offers, the network picture's kind and places, the counts and progress.
struct PagePicture {
    int pageState = kPageUndecided;
    int driverState = -1;
    bool upgrading = false;
    StatusLine status = StatusLine::kNone;
    bool manualBind = false;
    int autoBindStatus = kAutoBindUnknown;
    bool outgoingOffered = false;
    bool stealthOffered = false;
    int rowHeight = kRowHeightAllRows;
    int connectionKind = 0;
    int eventKind = 0;
    uint32_t arpCount = 0;
    uint32_t outgoingCount = 0;
    uint32_t ipConflictCount = 0;
    int progress = 0;
    int progressMax = 0;
    DWORD nowMs = 0;  // the page's clock: it moves the light of the network picture
    std::wstring routerText;
    RECT panel = {};
    RECT progressBar = {};
    POINT dots[kLinkGlyphCount] = {};
};

// Draws the view of the page's state (any state outside 0..7, such as the
// undecided −1, draws the introduction) over the client rectangle. The
// context's state is restored afterwards.
void PaintMainPage(const PagePicture& picture, PagePaintMemory& memory, HDC dc,
                   const RECT& client, const CNorvakSkinRes& skin);

// Draws `number` in the image digits of the skin with its right edge at
// `right`: digits from the last one leftwards, a group separator after
// every third digit when more follow. Without the digit strip the number
// is written in the small font instead.
void DrawCounter(HDC dc, const CNorvakSkinRes& skin, int right, int top, uint32_t number);
