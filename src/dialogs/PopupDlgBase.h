// The frame every popup of the page shares: a borderless modal dialog with a
// rounded window region, the skin image stretched over the whole window, a
// caption line in white on the skin's blue band, dragging by the upper 50
// pixels, the close button in the top-right corner, white control
// backgrounds and double-buffered painting; and two timers, one that loads
// the popup's data right after it is shown, one that closes it once the
// page is being unloaded.
//
// A popup is written like this:
//
//     class CDlgViewBind : public CMyPopupDlgBase<CDlgViewBind> {
//     public:
//         enum { IDD = IDD_VIEW_BIND };
//         // Lists and settings load their data and watch the closing event;
//         // the add dialogs use PopupTimers::ClosingWatch.
//         explicit CDlgViewBind(ModuleContext& module) : CMyPopupDlgBase(module)
//         {
//             SetPopupTimers(PopupTimers::LoadAndClosingWatch);
//         }
//
//         BEGIN_MSG_MAP(CDlgViewBind)
//             MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
//             COMMAND_ID_HANDLER(IDC_BTN_OK, OnOk)
//             CHAIN_MSG_MAP(CMyPopupDlgBase<CDlgViewBind>)
//         END_MSG_MAP()
//
//         LRESULT OnInitDialog(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
//         {
//             UseStandardFrame(558, 330);          // size and frame first,
//             CMyPopupDlgBase::OnInitDialog(uMsg, wParam, lParam, bHandled);  // then the base,
//             SetWindowText(toolkit::LoadResourceString(IDS_VIEW_BIND_CAPTION));
//             SetUpOkButton();                     // then the popup's own controls
//             return TRUE;
//         }
//         void DoPaint(HDC dc) override
//         {
//             CMyPopupDlgBase::DoPaint(dc);        // the frame first
//             ...                                  // then the popup's own texts
//         }
//         void LoadPopupData() override { ... }    // timer 100, once, after showing
//     };
//
//     CDlgViewBind dlg(module);
//     INT_PTR result = dlg.DoModal(pageWindow);
//
// Results common to every popup: 2 for the close button and WM_CLOSE, 1 when
// the page's closing event ends it, -1 when the modal run cannot start
// (binding failure: last error ERROR_OUTOFMEMORY).
#pragma once

#include <windows.h>

#include <utility>

#include "controls/BitmapButtons.h"
#include "controls/NorvakButton.h"
#include "controls/SkinDraw.h"
#include "controls/SkinRes.h"
#include "frame/ActivationContext.h"
#include "frame/ModuleContext.h"
#include "res/resource.h"
#include "toolkit/CtlColored.h"
#include "toolkit/DialogImpl.h"
#include "toolkit/DoubleBuffer.h"
#include "toolkit/Gdi.h"
#include "toolkit/Icon.h"
#include "toolkit/MessageMap.h"
#include "toolkit/Module.h"

// The popups' timers.
constexpr UINT_PTR kPopupLoadTimer = 100;     // once, right after the popup is shown
constexpr UINT_PTR kPopupClosingTimer = 200;  // polls the page's closing event
constexpr UINT kPopupLoadDelayMs = 10;
constexpr UINT kPopupClosingPollMs = 1000;

// Which timers a popup starts when it is shown. The lists and settings
// dialogs load their data and watch the closing event; the add dialogs only
// watch; the message box runs none and instead takes the focus and comes to
// the foreground when it is shown.
enum class PopupTimers { None, ClosingWatch, LoadAndClosingWatch };

// Results every popup shares.
constexpr int kPopupResultModuleClosing = 1;  // the page's closing event ended it
constexpr int kPopupResultClosed = 2;         // close button or WM_CLOSE

// Geometry and colours of the frame.
constexpr int kPopupDragBandHeight = 50;  // a press above this line moves the window
constexpr int kPopupCornerWidth = 5;      // ellipse of the rounded region's corners
constexpr int kPopupCornerHeight = 4;
constexpr COLORREF kPopupBackground = 0xFFFFFF;   // control backgrounds
constexpr COLORREF kPopupCaptionText = 0xFFFFFF;  // caption on the blue band
constexpr RECT kPopupCaptionArea = {25, 0, 0, 24};  // right edge: the client's
constexpr POINT kPopupCaptionIcon = {3, 3};
constexpr int kPopupSmallIconSize = 16;
constexpr int kPopupCloseButtonRightGap = 10;  // from the client's right edge, at y = 0
constexpr int kPopupOkButtonFromRight = 100;   // left edge of the OK button
constexpr int kPopupButtonFromBottom = 38;     // top edge of the footer buttons
constexpr COLORREF kPopupButtonText = 0x000000;
constexpr COLORREF kPopupButtonDisabledText = 0x666666;

// The fixed borders of the skin image for its nine-part stretch.
struct PopupSkinMargins {
    int left, top, right, bottom;
};
constexpr PopupSkinMargins kPopupDefaultMargins = {5, 10, 5, 40};
constexpr PopupSkinMargins kPopupFrameMargins = {6, 50, 6, 60};  // what every popup uses

// Gives a dialog's button control the skin's push-button look, from the
// 60-pixel strip unless another is given: strip frames normal 0, hover 1,
// pressed 2, disabled 3, the window sized to one frame, the skin's 12-pixel
// font in black, grey when disabled.
inline bool SkinPushButton(CNorvakButton& button, HWND control, HIMAGELIST strip = nullptr)
{
    if (!control || button.IsWindow() || !button.SubclassWindow(control)) return false;
    const CNorvakSkinRes& skin = GetSkinRes();
    button.SetImageList(strip ? strip : skin.ilButton60);
    button.SetImages(0, 2, 1, 3);  // normal, pushed, hover, disabled
    button.SizeToImage();
    button.SetTextStyle(skin.font12, kPopupButtonText, kPopupButtonDisabledText);
    return true;
}

template <class T>
class CMyPopupDlgBase : public CDialogImpl<T>,
                        public CDoubleBufferImpl<T>,
                        public CCtlColored<T, kCtlColorAll> {
public:
    // module: the module the popup belongs to; its bitmaps and icons, its
    // manifest and its closing event. It must outlive the popup.
    explicit CMyPopupDlgBase(ModuleContext& module) : m_module(module)
    {
        this->SetBkColor(kPopupBackground);
        this->SetBkBrush(::CreateSolidBrush(kPopupBackground), true);
        SetSkinImage(IDB_POPUP_FRAME);
    }
    ~CMyPopupDlgBase() override = default;

    // Runs the popup modally over owner, with the module's common controls
    // 6 for the controls of its template.
    INT_PTR DoModal(HWND owner = ::GetActiveWindow(), LPARAM initParam = 0)
    {
        ActivationContextScope controls6(m_module.instance);
        return CDialogImpl<T>::DoModal(owner, initParam);
    }

    // -- What a popup sets in its own initialisation, before the base's --

    // The window size in pixels; the base's initialisation centres the
    // window by it. Client and window size are the same (no border).
    void SetPopupSize(int cx, int cy) { m_size = {cx, cy}; }
    SIZE GetPopupSize() const { return m_size; }

    // The frame image (a bitmap resource of the module) and its margins.
    void SetSkinImage(UINT bitmapId)
    {
        m_skin.reset(::LoadBitmapW(m_module.instance, MAKEINTRESOURCEW(bitmapId)));
    }
    void SetSkinMargins(int left, int top, int right, int bottom)
    {
        m_margins = {left, top, right, bottom};
    }
    void SetSkinMargins(const PopupSkinMargins& margins) { m_margins = margins; }
    PopupSkinMargins GetSkinMargins() const { return m_margins; }

    // Whether DoPaint draws the small icon and the window text on the caption band.
    void SetDrawCaption(bool draw) { m_bDrawCaption = draw; }
    // Whether the window gets WS_EX_TOOLWINDOW (no taskbar button).
    void SetToolWindow(bool toolWindow) { m_bToolWindow = toolWindow; }
    // The timers the popup starts when it is shown (default: none).
    void SetPopupTimers(PopupTimers timers) { m_timers = timers; }
    PopupTimers GetPopupTimers() const { return m_timers; }
    // The result of the close button and WM_CLOSE (default 2).
    void SetCloseResult(int result) { m_nCloseResult = result; }

    // What every popup but the message box sets: its size, the frame image
    // 5111 with margins 6, 50, 6, 60, and the caption drawn.
    void UseStandardFrame(int cx, int cy)
    {
        SetPopupSize(cx, cy);
        SetSkinImage(IDB_POPUP_FRAME);
        SetSkinMargins(kPopupFrameMargins);
        SetDrawCaption(true);
    }

    // -- Hooks of the derived popup --

    // Timer 100: loads the popup's data once, right after it is shown
    // (popups with PopupTimers::LoadAndClosingWatch).
    virtual void LoadPopupData() {}

    // Paints the whole window into the off-screen context: the stretched
    // frame image, then the caption when it is drawn. A popup's DoPaint
    // calls this first and then draws its own texts.
    virtual void DoPaint(HDC dc)
    {
        RECT client = {};
        this->GetClientRect(&client);
        if (m_skin) {
            DrawStretchedBitmap(m_skin, dc, client, m_margins.left, m_margins.top,
                                m_margins.right, m_margins.bottom);
        }
        if (!m_bDrawCaption) return;
        if (m_iconSmall.get()) {
            ::DrawIconEx(dc, kPopupCaptionIcon.x, kPopupCaptionIcon.y, m_iconSmall.get(),
                         kPopupSmallIconSize, kPopupSmallIconSize, 0, nullptr, DI_NORMAL);
        }
        const std::wstring caption = this->GetWindowText();
        if (caption.empty()) return;
        SaveDCScope saved(dc);
        ::SelectObject(dc, GetSkinRes().font12Bold);
        ::SetTextColor(dc, kPopupCaptionText);
        ::SetBkMode(dc, TRANSPARENT);
        RECT area = kPopupCaptionArea;
        area.right = client.right;
        ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &area,
                    DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }

    // Ends the modal run with a result.
    void EndPopup(int result) { this->EndDialog(result); }

    BEGIN_MSG_MAP(CMyPopupDlgBase)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER(WM_SIZE, OnSize)
        MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
        MESSAGE_HANDLER(WM_SHOWWINDOW, OnShowWindow)
        MESSAGE_HANDLER(WM_TIMER, OnTimer)
        MESSAGE_HANDLER(WM_CLOSE, OnClose)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
        COMMAND_ID_HANDLER(IDC_BTN_CLOSE, OnCloseButton)
        CHAIN_MSG_MAP(CDoubleBufferImpl<T>)
        CHAIN_MSG_MAP((CCtlColored<T, kCtlColorAll>))
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()

    // The base's part of the dialog initialisation. A popup's own handler
    // sets its size and properties, calls this, then sets its caption and
    // controls up. Sets the window text to the product name, the window
    // icons, the styles, the popup's size centred over its parent, the
    // rounded region and the close button.
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
    {
        this->SetWindowText(toolkit::LoadResourceString(IDS_PRODUCT_NAME));

        m_iconLarge.reset(LoadPopupIcon(SM_CXICON, SM_CYICON));
        m_iconSmall.reset(LoadPopupIcon(SM_CXSMICON, SM_CYSMICON));
        this->SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_iconLarge.get()));
        this->SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_iconSmall.get()));

        this->ModifyStyle(0, WS_SYSMENU);
        if (m_bToolWindow) ::SetWindowLongW(this->m_hWnd, GWL_EXSTYLE, WS_EX_TOOLWINDOW);

        CentreOverParent();
        ApplyRoundedRegion();
        SetUpCloseButton();
        return TRUE;
    }

    // The OK button (control 1503) of the popups that have one: the skinned
    // push button at (client right - 100, client bottom - 38).
    void SetUpOkButton()
    {
        if (!SkinPushButton(m_btnOK, this->GetDlgItem(IDC_BTN_OK))) return;
        RECT client = {};
        this->GetClientRect(&client);
        m_btnOK.SetWindowPos(nullptr, client.right - kPopupOkButtonFromRight,
                             client.bottom - kPopupButtonFromBottom, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

protected:
    // The module the popup was made for, for the popups it opens itself.
    ModuleContext& PopupModule() const { return m_module; }
    HICON GetSmallIcon() const { return m_iconSmall.get(); }
    HICON GetLargeIcon() const { return m_iconLarge.get(); }

    LRESULT OnSize(UINT, WPARAM wParam, LPARAM, BOOL& bHandled)
    {
        if (wParam != SIZE_MINIMIZED) {
            ApplyRoundedRegion();
            this->Invalidate(FALSE);
        }
        bHandled = FALSE;
        return 0;
    }

    // A press on the upper band moves the window, as a caption would.
    LRESULT OnLButtonDown(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
    {
        POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (at.y >= kPopupDragBandHeight) {
            bHandled = FALSE;
            return 0;
        }
        this->ClientToScreen(&at);
        this->PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(at.x, at.y));
        return 0;
    }

    LRESULT OnShowWindow(UINT, WPARAM wParam, LPARAM, BOOL& bHandled)
    {
        bHandled = FALSE;
        if (!wParam) return 0;
        switch (m_timers) {
        case PopupTimers::None:
            this->ModifyStyleEx(WS_EX_NOACTIVATE, 0);
            ::SetFocus(this->m_hWnd);
            ::SetForegroundWindow(this->m_hWnd);
            break;
        case PopupTimers::LoadAndClosingWatch:
            this->SetTimer(kPopupLoadTimer, kPopupLoadDelayMs);
            this->SetTimer(kPopupClosingTimer, kPopupClosingPollMs);
            break;
        case PopupTimers::ClosingWatch:
            this->SetTimer(kPopupClosingTimer, kPopupClosingPollMs);
            break;
        }
        return 0;
    }

    // Every tick tests the closing event first: once the page is being
    // unloaded the popup ends itself and loads nothing more.
    LRESULT OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled)
    {
        if (wParam == kPopupLoadTimer) {
            this->KillTimer(kPopupLoadTimer);
            if (EndIfModuleClosing()) return 0;
            LoadPopupData();
        } else if (wParam == kPopupClosingTimer) {
            EndIfModuleClosing();
        } else {
            bHandled = FALSE;
        }
        return 0;
    }

    LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&)
    {
        EndPopup(m_nCloseResult);
        return 0;
    }

    LRESULT OnCloseButton(WORD, WORD, HWND, BOOL&)
    {
        EndPopup(m_nCloseResult);
        return 1;
    }

    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled)
    {
        this->KillTimer(kPopupLoadTimer);
        this->KillTimer(kPopupClosingTimer);
        bHandled = FALSE;
        return 0;
    }

    CNorvakButton m_btnOK;      // the popup's OK button (control 1503), when it has one
    CBitmapButtons m_btnClose;  // the caption's close button (control 1501)

private:
    HICON LoadPopupIcon(int widthMetric, int heightMetric) const
    {
        return static_cast<HICON>(::LoadImageW(m_module.instance, MAKEINTRESOURCEW(IDI_POPUP),
                                               IMAGE_ICON, ::GetSystemMetrics(widthMetric),
                                               ::GetSystemMetrics(heightMetric), 0));
    }

    // The popup's size, centred over its parent (the owner of a popup), or
    // in the desktop's work area when it has none.
    void CentreOverParent()
    {
        // A popup that set no size keeps the size of its template.
        SIZE size = m_size;
        if (size.cx <= 0 || size.cy <= 0) {
            RECT window = {};
            this->GetWindowRect(&window);
            size = {window.right - window.left, window.bottom - window.top};
        }
        RECT area = {};
        HWND parent = ::GetParent(this->m_hWnd);
        if (!parent || !::GetWindowRect(parent, &area))
            ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        const int x = area.left + ((area.right - area.left) - size.cx) / 2;
        const int y = area.top + ((area.bottom - area.top) - size.cy) / 2;
        this->SetWindowPos(nullptr, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // A rounded rectangle over the whole window; the system owns the region
    // once it is set.
    void ApplyRoundedRegion()
    {
        RECT window = {};
        this->GetWindowRect(&window);
        GdiObject<HRGN> region(::CreateRoundRectRgn(0, 0, window.right - window.left + 1,
                                                    window.bottom - window.top + 1,
                                                    kPopupCornerWidth, kPopupCornerHeight));
        if (region && ::SetWindowRgn(this->m_hWnd, region, TRUE)) region.release();
    }

    // Control 1501 becomes a one-item bar: the skin's close-button strip
    // (normal 0, pressed 2, hover 1) with the tooltip 关闭, at the right end
    // of the caption band.
    void SetUpCloseButton()
    {
        HWND control = this->GetDlgItem(IDC_BTN_CLOSE);
        if (!control || m_btnClose.IsWindow() || !m_btnClose.SubclassWindow(control)) return;
        m_btnClose.SetDefaultImageList(GetSkinRes().ilCloseButton);
        m_btnClose.SetBarStyle(kBarHover | kBarHorizontal | kBarSizeToImage);
        m_btnClose.SetBackgroundColor(kPopupBackground);
        BitmapButtonsItem close;
        close.toolTip = toolkit::LoadResourceString(IDS_CLOSE);
        close.images[kLookNormal] = 0;
        close.images[kLookPushed] = 2;
        close.images[kLookHover] = 1;
        m_btnClose.AddItem(close);

        RECT client = {}, bar = {};
        this->GetClientRect(&client);
        m_btnClose.GetWindowRect(&bar);
        m_btnClose.SetWindowPos(nullptr, client.right - (bar.right - bar.left) -
                                             kPopupCloseButtonRightGap,
                                0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    bool EndIfModuleClosing()
    {
        if (!IsModuleClosing(m_module)) return false;
        this->KillTimer(kPopupLoadTimer);
        this->KillTimer(kPopupClosingTimer);
        EndPopup(kPopupResultModuleClosing);
        return true;
    }

    ModuleContext& m_module;
    SIZE m_size = {0, 0};
    GdiObject<HBITMAP> m_skin;
    PopupSkinMargins m_margins = kPopupDefaultMargins;
    bool m_bDrawCaption = false;
    bool m_bToolWindow = true;
    PopupTimers m_timers = PopupTimers::None;
    int m_nCloseResult = kPopupResultClosed;
    UniqueIcon m_iconLarge;
    UniqueIcon m_iconSmall;
};
