#include "page/MainDlg.h"

#include "frame/ModuleState.h"

CMainDlg::CMainDlg()
{
    SetTextColor(RGB(0, 0, 0));
    SetBkColor(GetSysColor(COLOR_WINDOW));
    SetBkBrush(GetSysColorBrush(COLOR_WINDOW));
}

CMainDlg::~CMainDlg() = default;

// No control takes the focus: the page is one of the host's pages.
LRESULT CMainDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
{
    ModifyStyle(0, WS_CLIPCHILDREN);
    return 0;
}

// The page going away stops every timer and popup of the module.
LRESULT CMainDlg::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    SetEvent(Module().hClosingEvent);
    bHandled = FALSE;
    return 0;
}

void CMainDlg::DoPaint(HDC dc)
{
    RECT client;
    GetClientRect(&client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
}
