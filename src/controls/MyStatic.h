// A link label: a static control of a dialog template (with SS_NOTIFY, so
// that a click reaches the dialog as WM_COMMAND with STN_CLICKED) taken
// over to show the hand cursor while the mouse is over it. Its font, text,
// colours and visibility stay the dialog's business; every message but
// WM_SETCURSOR goes to the static control unchanged.
//
//     m_lnkLog.SubclassWindow(GetDlgItem(IDC_LNK_LOG));
#pragma once

#include <windows.h>

#include "toolkit/MessageMap.h"
#include "toolkit/WindowImpl.h"

class CMyStaticImpl : public CWindowImpl<CMyStaticImpl, CWindow, CControlWinTraits> {
public:
    BEGIN_MSG_MAP(CMyStaticImpl)
        MESSAGE_HANDLER(WM_SETCURSOR, OnSetCursor)
    END_MSG_MAP()

private:
    LRESULT OnSetCursor(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
};
