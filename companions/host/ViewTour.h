// Puts the page through its eight views the way the suite would: the
// driver-control stand-in's state file changes and the host asks the page
// to read the driver state again (message 4025), the enable button is
// pressed for view 4 and cancelled again, and the monitor's binding notice
// on a 3G line, with the monitor's binding table emptied for that step,
// gives view 5.
//
// A view counts as shown only when the page says so: the driver state it
// reports (message 4035) is the one of that view and its visible controls
// are exactly those that only that view shows.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

// Empty when the page shows view now; else what it shows instead. The
// driver state is read as a host reads it (message 4035), so a state the
// page has not seen yet is applied first.
std::wstring ViewMismatch(HWND page, int view);

// Waits, handling messages, until the page shows view (bounded); the
// mismatch that remained at the limit, or empty.
std::wstring WaitForView(HWND page, int view);

// Sets the stand-in driver's state in its state file (driverIni) and has
// the page read it again, then lets the page settle.
void ShowDriverState(HWND page, const std::wstring& driverIni, int state);

// Hands the page a counter notice as the monitor would (WM_COPYDATA 1000
// with wParam 0 and the ARP attack, outgoing attack, IP conflict and DNS
// spoofing counts), then lets it settle.
void ShowCounterNotice(HWND page, const uint32_t (&counts)[4]);

// Calls shoot(view) once the page shows each view and has painted, or
// missed(view, what the page showed instead) when it does not get there.
// driverIni is the stand-in driver's state file; the host's own window
// owns the questions the page asks, which the tour answers with the first
// button. The monitor is to report a 3G line and to start with a bound
// gateway. Returns the number of views shown.
int TourViews(HWND host, HWND page, const std::wstring& driverIni,
              const std::function<void(int view)>& shoot,
              const std::function<void(int view, const std::wstring& mismatch)>& missed);
