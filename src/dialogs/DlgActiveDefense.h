// The active-defence dialog (主动防御方式): automatic, strong, or always on
// at a chosen speed of 1 to 50 per second. It shows the current choice from
// the settings file and sends the new one to the monitor; it writes nothing.
//
//     CDlgActiveDefense dlg(module, services);
//     dlg.SetSettings(&m_settings);
//     dlg.DoModal(m_hWnd);   // 1 after 确定, 2 when closed
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "dialogs/DialogServices.h"
#include "dialogs/PopupDlgBase.h"
#include "res/resource.h"
#include "settings/ProtectionSettings.h"

class CDlgActiveDefense : public CMyPopupDlgBase<CDlgActiveDefense> {
public:
    enum { IDD = IDD_ACTIVE_DEFENSE };
    static constexpr int kWidth = 433;
    static constexpr int kHeight = 279;
    static constexpr int kResultChosen = 1;

    CDlgActiveDefense(ModuleContext& module, const DialogServices& services);

    // The page's settings; the dialog shows and reloads them. Must be set
    // before the dialog runs.
    void SetSettings(ProtectionSettings* settings) { m_settings = settings; }

    BEGIN_MSG_MAP(CDlgActiveDefense)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER(WM_CTLCOLORSTATIC, OnCtlColorRadio)
        MESSAGE_HANDLER(WM_CTLCOLORBTN, OnCtlColorRadio)
        COMMAND_HANDLER(IDC_RADIO_AUTO, BN_CLICKED, OnChooseType)
        COMMAND_HANDLER(IDC_RADIO_ALWAYS, BN_CLICKED, OnChooseType)
        COMMAND_HANDLER(IDC_RADIO_STRONG, BN_CLICKED, OnChooseType)
        COMMAND_ID_HANDLER(IDC_BTN_OK, OnOk)
        CHAIN_MSG_MAP(CMyPopupDlgBase<CDlgActiveDefense>)
    END_MSG_MAP()

    // The frame, the heading, the note and the speed's unit.
    void DoPaint(HDC dc) override;
    // Timer 100: the stored type and speed.
    void LoadPopupData() override;

    // The note's display lines, broken once in the life of the module.
    static const std::vector<std::wstring>& NoteLines() { return s_noteLines; }

private:
    LRESULT OnInitDialog(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT OnCtlColorRadio(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    LRESULT OnChooseType(WORD, WORD wID, HWND, BOOL&);
    LRESULT OnOk(WORD, WORD, HWND, BOOL&);

    bool IsRadio(HWND control) const;

    ProtectionSettings* m_settings = nullptr;
    DialogServices m_services;
    HWND m_hRadioAuto = nullptr;    // 1603 自动防御
    HWND m_hRadioAlways = nullptr;  // 1604 始终启用
    HWND m_hRadioStrong = nullptr;  // 1605 强力防御
    int32_t m_nType = kDefenseAutomatic;  // the type last shown or chosen

    static std::vector<std::wstring> s_noteLines;
    static bool s_bNoteBroken;
};
