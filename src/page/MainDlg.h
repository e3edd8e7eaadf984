// The main page: the child dialog that the host embeds in its window.
#pragma once

#include <windows.h>

#include "res/resource.h"
#include "toolkit/CtlColored.h"
#include "toolkit/DialogImpl.h"
#include "toolkit/DoubleBuffer.h"

class CMainDlg : public CDialogImpl<CMainDlg>,
                 public CDoubleBufferImpl<CMainDlg>,
                 public CCtlColored<CMainDlg, kCtlColorAll> {
public:
    enum { IDD = IDD_MAINPAGE };

    CMainDlg();
    ~CMainDlg() override;

    BEGIN_MSG_MAP(CMainDlg)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
        CHAIN_MSG_MAP(CDoubleBufferImpl<CMainDlg>)
        CHAIN_MSG_MAP((CCtlColored<CMainDlg, kCtlColorAll>))
    END_MSG_MAP()

    void DoPaint(HDC dc);

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);
};
