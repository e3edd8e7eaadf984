/*
 * Runs a test's steps against a modal dialog from inside that dialog's own message loop. The
 * constructor arms a poll timer and subclasses the owner window; both lead to Poll, which looks up
 * the dialog and calls the current step. A second timer leads to Fire, which ends the thread's
 * open dialogs. The callbacks are given no object, so they find the script through g_script, which
 * the constructor sets and the destructor clears.
 */
#include "ModalScript.h"

#include <commctrl.h>

#include <cwchar>
#include <utility>

namespace uitest {

namespace {

constexpr UINT kPollMs = 10;
constexpr UINT_PTR kOwnerSubclassId = 0x4D53;  // "MS"

ModalScript* g_script = nullptr;

bool IsDialog(HWND hwnd)
{
    wchar_t className[16] = {};
    GetClassNameW(hwnd, className, 16);
    return wcscmp(className, L"#32770") == 0;
}

struct DialogSearch {
    HWND owner;
    HWND found;
};

BOOL CALLBACK MatchDialog(HWND hwnd, LPARAM lParam)
{
    auto* search = reinterpret_cast<DialogSearch*>(lParam);
    // For a null owner this matches a dialog without owner, since GetWindow then returns null too.
    if (IsDialog(hwnd) && IsWindowVisible(hwnd) && GetWindow(hwnd, GW_OWNER) == search->owner) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK EndIfDialog(HWND hwnd, LPARAM)
{
    if (IsDialog(hwnd)) EndDialog(hwnd, kWatchdogResult);
    return TRUE;
}

}  // namespace

HWND FindDialogOwnedBy(HWND owner)
{
    DialogSearch search = {owner, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), &MatchDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// An empty step becomes an empty list, so that the script only watches.
ModalScript::ModalScript(HWND owner, Step step, UINT timeoutMs)
    : ModalScript(owner, step ? std::vector<Step>{std::move(step)} : std::vector<Step>{}, timeoutMs)
{
}

ModalScript::ModalScript(HWND owner, std::vector<Step> steps, UINT timeoutMs)
    : m_owner(owner), m_steps(std::move(steps))
{
    g_script = this;
    if (!m_steps.empty()) {
        // Without a window the system picks the timer's id, so the returned one is kept for
        // KillTimer.
        m_pollTimer = SetTimer(nullptr, 0, kPollMs, &Poll);
        m_ownerWatched = m_owner && SetWindowSubclass(m_owner, &OwnerProc, kOwnerSubclassId, 0);
    }
    m_watchdogTimer = SetTimer(nullptr, 0, timeoutMs, &Fire);
}

ModalScript::~ModalScript()
{
    if (m_pollTimer) KillTimer(nullptr, m_pollTimer);
    if (m_watchdogTimer) KillTimer(nullptr, m_watchdogTimer);
    if (m_ownerWatched && IsWindow(m_owner)) RemoveWindowSubclass(m_owner, &OwnerProc, kOwnerSubclassId);
    g_script = nullptr;
}

void CALLBACK ModalScript::Poll(HWND, UINT, UINT_PTR, DWORD)
{
    ModalScript* self = g_script;
    // A step may pump messages itself (a click runs the button's handlers).
    if (!self || self->m_finished || self->m_stepping) return;
    HWND dialog = FindDialogOwnedBy(self->m_owner);
    if (!dialog) return;
    self->m_stepping = true;
    const bool done = self->m_steps[self->m_next](dialog);
    self->m_stepping = false;
    if (!done || g_script != self) return;
    if (++self->m_next < self->m_steps.size()) return;
    // The owner stays subclassed until the destructor; this flag turns away the later WM_ENTERIDLE
    // calls.
    self->m_finished = true;
    KillTimer(nullptr, self->m_pollTimer);
    self->m_pollTimer = 0;
}

// A dialog's modal loop tells its owner when its queue is empty: the state
// the poll timer would find next, reached without waiting for the timer.
LRESULT CALLBACK ModalScript::OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR, DWORD_PTR)
{
    if (message == WM_ENTERIDLE) Poll(nullptr, 0, 0, 0);
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

void CALLBACK ModalScript::Fire(HWND, UINT, UINT_PTR, DWORD)
{
    ModalScript* self = g_script;
    // The timer repeats until it is killed; only its first tick ends dialogs.
    if (!self || self->m_fired) return;
    self->m_fired = true;
    EnumThreadWindows(GetCurrentThreadId(), &EndIfDialog, 0);
}

}  // namespace uitest
