// Small pieces the detail dialogs share: one line of text painted on the
// skin, and a notice in the page's message box under the product name.
#pragma once

#include <windows.h>

#include <string>

struct ModuleContext;

// Colours of the dialogs' own texts.
constexpr COLORREF kDialogText = 0x000000;
constexpr int kDialogTextRightGap = 22;  // right edge: client right minus this

// Draws text transparently, on one line from the top left of area, cut with
// an ellipsis at its right edge.
void DrawDialogLine(HDC dc, const std::wstring& text, RECT area, HFONT font,
                    COLORREF colour = kDialogText);

// Draws text from (x, y) to the dialog's text edge (client right minus 22)
// and its client bottom.
void DrawDialogLineAt(HDC dc, HWND dialog, const std::wstring& text, int x, int y, HFONT font,
                      COLORREF colour = kDialogText);

// The page's message box of module over owner with the product name as
// title and the headline and detail given by their string-table ids.
int ShowDialogNotice(ModuleContext& module, HWND owner, UINT headlineId, UINT detailId,
                     UINT flags);

// The notice of every refused input and failed search: OK, warning icon.
constexpr UINT kNoticeWarning = 0x20001;
