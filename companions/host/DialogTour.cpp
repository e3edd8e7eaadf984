#include "DialogTour.h"

#include <algorithm>
#include <vector>

#include "res/resource.h"

namespace {

constexpr UINT_PTR kTourTimer = 0x7E02;
constexpr UINT kTourTickMs = 100;
constexpr DWORD kLoadedAfterMs = 600;   // popups load their data 100 ms after showing
constexpr DWORD kAppearLimitMs = 5000;  // a dialog that takes longer ends its part

enum class Op {
    Shoot,      // wait for a new dialog, let it load, shoot it
    Click,      // press a button of the innermost dialog, which stays
    ClickEnds,  // press a button that ends the innermost dialog
    Close,      // close the innermost dialog
};

struct Step {
    Op op;
    const wchar_t* name;  // Shoot
    int control;          // Click, ClickEnds
};

// One part of the tour: the page control that starts it, then what happens
// in the dialogs it opens.
struct Part {
    int pageControl;
    std::vector<Step> steps;
};

struct TourState {
    const std::function<void(HWND, const std::wstring&)>* shoot = nullptr;
    const std::vector<Step>* steps = nullptr;
    size_t next = 0;
    std::vector<HWND> open;  // dialogs opened in this part, innermost last
    DWORD waitStart = 0;
    HWND seen = nullptr;
    DWORD seenAt = 0;
    int shots = 0;
};
TourState* g_tour = nullptr;

struct NewDialogSearch {
    const std::vector<HWND>* open;
    HWND found = nullptr;
};

BOOL CALLBACK FindNewDialog(HWND window, LPARAM lParam)
{
    auto* search = reinterpret_cast<NewDialogSearch*>(lParam);
    if (GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) return TRUE;
    if (!IsWindowVisible(window)) return TRUE;
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (lstrcmpW(className, L"#32770") != 0) return TRUE;
    if (std::find(search->open->begin(), search->open->end(), window) != search->open->end())
        return TRUE;
    search->found = window;
    return FALSE;
}

void PressButton(HWND dialog, int control)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(control, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, control)));
}

// Closes whatever this part opened, innermost first, and skips its rest.
void AbandonPart(TourState& tour)
{
    for (auto it = tour.open.rbegin(); it != tour.open.rend(); ++it)
        PostMessageW(*it, WM_CLOSE, 0, 0);
    tour.open.clear();
    tour.next = tour.steps->size();
}

// Runs inside the modal loops of the page's dialogs: one step per tick.
void CALLBACK TourTick(HWND, UINT, UINT_PTR, DWORD)
{
    if (!g_tour || g_tour->next >= g_tour->steps->size()) return;
    TourState& tour = *g_tour;
    const Step& step = (*tour.steps)[tour.next];
    const DWORD now = GetTickCount();
    switch (step.op) {
    case Op::Shoot: {
        NewDialogSearch search{&tour.open};
        EnumWindows(FindNewDialog, reinterpret_cast<LPARAM>(&search));
        if (!search.found) {
            if (now - tour.waitStart > kAppearLimitMs) AbandonPart(tour);
            return;
        }
        if (search.found != tour.seen) {
            tour.seen = search.found;
            tour.seenAt = now;
            return;
        }
        if (now - tour.seenAt < kLoadedAfterMs) return;
        RedrawWindow(search.found, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        (*tour.shoot)(search.found, step.name);
        ++tour.shots;
        tour.open.push_back(search.found);
        tour.seen = nullptr;
        break;
    }
    case Op::Click:
        if (!tour.open.empty()) PressButton(tour.open.back(), step.control);
        break;
    case Op::ClickEnds:
    case Op::Close:
        if (!tour.open.empty()) {
            if (step.op == Op::Close)
                PostMessageW(tour.open.back(), WM_CLOSE, 0, 0);
            else
                PressButton(tour.open.back(), step.control);
            tour.open.pop_back();
        }
        break;
    }
    ++tour.next;
    tour.waitStart = now;
}

}  // namespace

int TourDialogs(HWND page, const std::function<void(HWND dialog, const std::wstring& name)>& shoot)
{
    const std::vector<Part> parts = {
        {IDC_LNK_DEFENCE_MODE, {{Op::Shoot, L"dialog-active-defense", 0}, {Op::Close, nullptr, 0}}},
        {IDC_LNK_BIND_DETAIL, {{Op::Shoot, L"dialog-view-bind", 0}, {Op::Close, nullptr, 0}}},
        {IDC_LNK_LOG, {{Op::Shoot, L"dialog-log", 0}, {Op::Close, nullptr, 0}}},
        {IDC_LNK_WHITELIST,
         {{Op::Shoot, L"dialog-whitelist", 0},
          {Op::Click, nullptr, IDC_BTN_ADD},
          {Op::Shoot, L"dialog-whitelist-add", 0},
          {Op::Close, nullptr, 0},
          {Op::Close, nullptr, 0}}},
        // Automatic binding off: the question, then the gateway list, whose
        // add dialogs are opened in both modes and cancelled; with nothing
        // added the binding stays automatic.
        {IDC_SW_AUTO_BIND,
         {{Op::Shoot, L"messagebox-manual-binding", 0},
          {Op::ClickEnds, nullptr, IDC_BTN_OK},
          {Op::Shoot, L"dialog-ipmac", 0},
          {Op::Click, nullptr, IDC_BTN_ADD},
          {Op::Shoot, L"dialog-ipmac-add-gateway", 0},
          {Op::Close, nullptr, 0},
          {Op::Click, nullptr, IDC_BTN_ADD_DNS},
          {Op::Shoot, L"dialog-ipmac-add-dns", 0},
          {Op::Close, nullptr, 0},
          {Op::Close, nullptr, 0}}},
    };

    TourState tour;
    tour.shoot = &shoot;
    g_tour = &tour;
    const UINT_PTR timer = SetTimer(nullptr, kTourTimer, kTourTickMs, TourTick);
    for (const Part& part : parts) {
        tour.steps = &part.steps;
        tour.next = 0;
        tour.open.clear();
        tour.seen = nullptr;
        tour.waitStart = GetTickCount();
        // Returns when the outermost dialog of the part has ended.
        SendMessageW(page, WM_COMMAND, MAKEWPARAM(part.pageControl, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(page, part.pageControl)));
    }
    KillTimer(nullptr, timer);
    g_tour = nullptr;
    return tour.shots;
}
