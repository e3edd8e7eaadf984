// The painting of the main page: every view drawn from the page's members
// and the skin set, into the off-screen context of the double buffering.
#pragma once

#include <windows.h>

#include <cstdint>

class CMainDlg;
class CNorvakSkinRes;

// Draws the view of the page's state (any state outside 0..7, such as the
// undecided −1, draws the introduction) over the client rectangle. The
// context's state is restored afterwards.
void PaintMainPage(const CMainDlg& page, HDC dc, const RECT& client, const CNorvakSkinRes& skin);

// Draws `number` in the image digits of the skin with its right edge at
// `right`: digits from the last one leftwards, a group separator after
// every third digit when more follow. Without the digit strip the number
// is written in the small font instead.
void DrawCounter(HDC dc, const CNorvakSkinRes& skin, int right, int top, uint32_t number);
