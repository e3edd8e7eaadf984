/*
 * Paints single lines of dialog text and shows notices built from string-table ids;
 * DrawDialogLineAt works out the area and leaves the painting to DrawDialogLine.
 */
#include "dialogs/DialogText.h"

#include "dialogs/MessageBox.h"
#include "res/resource.h"
#include "toolkit/Gdi.h"
#include "toolkit/Module.h"

void DrawDialogLine(HDC dc, const std::wstring& text, RECT area, HFONT font, COLORREF colour)
{
    if (text.empty()) return;
    // Saved before the font, colour and background mode change, so the changes do not outlast this
    // call.
    SaveDCScope saved(dc);
    // Without a font the one already selected in dc is used.
    if (font) ::SelectObject(dc, font);
    ::SetTextColor(dc, colour);
    ::SetBkMode(dc, TRANSPARENT);
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
                DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
}

void DrawDialogLineAt(HDC dc, HWND dialog, const std::wstring& text, int x, int y, HFONT font,
                      COLORREF colour)
{
    RECT client = {};
    ::GetClientRect(dialog, &client);
    // A client width of 433 puts the right edge at 411.
    DrawDialogLine(dc, text, {x, y, client.right - kDialogTextRightGap, client.bottom}, font,
                   colour);
}

int ShowDialogNotice(ModuleContext& module, HWND owner, UINT headlineId, UINT detailId,
                     UINT flags)
{
    return ShowMessageBox(module, owner, toolkit::LoadResourceString(IDS_PRODUCT_NAME),
                          toolkit::LoadResourceString(headlineId),
                          toolkit::LoadResourceString(detailId), flags);
}
