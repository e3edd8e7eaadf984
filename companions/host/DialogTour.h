// Opens each of the page's detail dialogs the way a user would, through the
// page's links and buttons, for the demo's screenshot run: the active
// defence, binding status, log and whitelist links (with the whitelist's add
// dialog), then the automatic-binding switch, whose question leads to the
// gateway list and its add dialog. Every dialog is closed again without a
// change, so the page is left as it was.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

// Calls shoot(dialog, name) once each dialog is shown and has loaded its
// data. The page must show the protected view. Returns the number of
// dialogs shot; a dialog that does not appear within a few seconds ends its
// part of the tour, and whatever it opened is closed.
int TourDialogs(HWND page, const std::function<void(HWND dialog, const std::wstring& name)>& shoot);
