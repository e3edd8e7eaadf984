// The detail dialogs that the main page opens from its links and its
// binding switch, behind one table of functions: the page runs a dialog
// only through it, and a test puts its own functions in place.
//
// Every runner shows its dialog modally over owner with the page's
// settings record and returns what the dialog returned, or -1 when its
// window could not be created; the page then carries on as after a closed
// dialog.
#pragma once

#include <windows.h>

struct ProtectionSettings;

struct DetailDialogRunners {
    // Active defence mode and speed (dialog 1003).
    INT_PTR (*activeDefense)(HWND owner, ProtectionSettings* settings);
    // Manually guarded gateway and DNS addresses (dialog 1008).
    INT_PTR (*ipMac)(HWND owner, ProtectionSettings* settings);
    // Local binding status of each adapter (dialog 1007).
    INT_PTR (*viewBind)(HWND owner, ProtectionSettings* settings);
    // Protection log (dialog 1010); *logCleared tells whether the user cleared it.
    INT_PTR (*log)(HWND owner, ProtectionSettings* settings, bool* logCleared);
    // Program whitelist (dialog 1004).
    INT_PTR (*whiteList)(HWND owner, ProtectionSettings* settings);
};

// The runners of the module's own dialogs.
const DetailDialogRunners& DefaultDetailDialogRunners();

// The runners the page uses now.
const DetailDialogRunners& GetDetailDialogRunners();

// Puts other runners in place (a null entry stands for a dialog that cannot
// be created); returns the ones that were in place.
DetailDialogRunners SetDetailDialogRunners(const DetailDialogRunners& runners);

// Runs one dialog through the current runners; -1 for a null entry. The
// log's flag is false unless its dialog says it cleared the log.
INT_PTR RunActiveDefenseDialog(HWND owner, ProtectionSettings* settings);
INT_PTR RunIpMacDialog(HWND owner, ProtectionSettings* settings);
INT_PTR RunViewBindDialog(HWND owner, ProtectionSettings* settings);
INT_PTR RunLogDialog(HWND owner, ProtectionSettings* settings, bool* logCleared);
INT_PTR RunWhiteListDialog(HWND owner, ProtectionSettings* settings);
