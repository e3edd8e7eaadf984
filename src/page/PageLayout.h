// Fixed places of the main page's drawing, and the sizes of the skin's
// bitmaps that the rectangles of the page follow.
#pragma once

#include <windows.h>

// The skin's bitmap size; 0 × 0 without a bitmap.
SIZE BitmapSize(HBITMAP bitmap);

// The progress bar of view 4.
constexpr int kProgressLeft = 172;
constexpr int kProgressTop = 198;
constexpr int kProgressWidth = 408;

// The network picture of views 1 and 5: its frame runs from x 14 to the
// side panel less a gap, and is as high as its frame bitmap.
constexpr int kPanelLeft = 14;
constexpr int kPanelRightGap = 234;       // from the client's right edge
constexpr int kPanelFallbackHeight = 130; // without the frame bitmap
constexpr int kDotsY = 70;

// The side panel of views 1 and 5: the client's right 220 pixels.
constexpr int kSidePanelWidth = 220;
