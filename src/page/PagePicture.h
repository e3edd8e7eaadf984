// What the painter draws of the main page, free of window code: the view,
// its status line, the rows the platform offers, the network picture's kind
// and places, the counts and the progress. The painter turns the places into
// the system's rectangles and points where it draws.
#pragma once

#include <cstdint>
#include <string>

#include "page/NetworkAnimation.h"
#include "page/PageDecisions.h"

// A rectangle of the page's client area: left and top inside, right and
// bottom outside.
struct PageRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct PagePoint {
    int x = 0;
    int y = 0;
};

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
    uint32_t nowMs = 0;  // the page's clock: it moves the light of the network picture
    std::wstring routerText;
    PageRect panel;
    PageRect progressBar;
    PagePoint dots[kLinkGlyphCount];
};
