// The dialogs that the main page opens over itself: the five detail dialogs
// of its links and its binding switch, and its questions to the user. The
// page runs every one of them through the PageDialogs it was made with.
//
// Every detail dialog is shown modally over owner with the page's settings
// record and returns what the dialog returned, or -1 when its window could
// not be created; the page then carries on as after a closed dialog.
#pragma once

#include <windows.h>

#include "page/PageQuestions.h"

struct ProtectionSettings;

class PageDialogs {
public:
    virtual ~PageDialogs() = default;

    // Active defence mode and speed (dialog 1003).
    virtual INT_PTR ActiveDefense(HWND owner, ProtectionSettings* settings) = 0;
    // Manually guarded gateway and DNS addresses (dialog 1008).
    virtual INT_PTR IpMac(HWND owner, ProtectionSettings* settings) = 0;
    // Local binding status of each adapter (dialog 1007).
    virtual INT_PTR ViewBind(HWND owner, ProtectionSettings* settings) = 0;
    // Protection log (dialog 1010); logCleared tells whether the user
    // cleared it (false unless the dialog says so).
    virtual INT_PTR Log(HWND owner, ProtectionSettings* settings, bool& logCleared) = 0;
    // Program whitelist (dialog 1004).
    virtual INT_PTR WhiteList(HWND owner, ProtectionSettings* settings) = 0;

    // Asks the question modally over owner; true when the user pressed its
    // first button (OK, restart now, continue), false for the second, a
    // closed box or one that could not be shown.
    virtual bool Confirm(HWND owner, PageQuestion question) = 0;
};
