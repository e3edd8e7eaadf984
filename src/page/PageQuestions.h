// The page's questions to the user: its own message box with the product
// name as title and a headline and detail, from the string table or given.
#pragma once

#include <windows.h>

#include <string>

#include "dialogs/MessageBox.h"
#include "res/resource.h"
#include "toolkit/Module.h"

inline int AskUser(HWND owner, const std::wstring& headline, const std::wstring& detail, UINT flags)
{
    return ShowMessageBox(owner, toolkit::LoadResourceString(IDS_PRODUCT_NAME), headline, detail,
                          flags);
}

inline int AskUser(HWND owner, UINT headline, UINT detail, UINT flags)
{
    return AskUser(owner, toolkit::LoadResourceString(headline),
                   toolkit::LoadResourceString(detail), flags);
}
