// A bar of image buttons with one tooltip per button, such as the close
// button in the caption of every popup. The bar is one window (a button
// control it takes over, or its own); its items are areas of it, each with
// an image strip, a caption and a tooltip text. A click on an item reaches
// the parent as WM_COMMAND (the bar's id, BN_CLICKED, the bar's window);
// GetLastClickedItem says which item it was.
//
//     m_btnClose.SubclassWindow(GetDlgItem(IDC_BTN_CLOSE));
//     m_btnClose.SetDefaultImageList(GetSkinRes().ilCloseButton);
//     m_btnClose.SetBarStyle(kBarHover | kBarHorizontal | kBarSizeToImage);
//     m_btnClose.SetBackgroundColor(0xFFFFFF);
//     BitmapButtonsItem close;
//     close.toolTip = L"关闭";
//     close.images[kLookNormal] = 0;   // pressed 2, hover 1
//     m_btnClose.AddItem(close);       // the bar is now 47 x 22
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "controls/BitmapButtonImpl.h"
#include "toolkit/DoubleBuffer.h"
#include "toolkit/Gdi.h"
#include "toolkit/MessageMap.h"
#include "toolkit/WindowImpl.h"

// Style bits of a bar.
enum BitmapButtonsStyle : DWORD {
    kBarHover = 0x01,            // hot item lit; the bar takes the capture and clicks itself
    kBarHorizontal = 0x02,       // items left to right; else top to bottom, captions upright
    kBarSizeToImage = 0x08,      // an item added without a rectangle gets its frame's size
    kBarKeepLastClicked = 0x10,  // the last clicked item stays pressed, its caption bold
};

// One button of a bar. Image indexes of -1, no image list and a gap of -1
// take the bar's defaults when the item is added.
struct BitmapButtonsItem {
    std::wstring toolTip;
    std::wstring caption;
    HIMAGELIST imageList = nullptr;
    int images[kLookCount] = {-1, -1, -1, -1};  // normal, pressed, hover, disabled
    RECT rect = {};                              // client coordinates; empty: from the image
    int gap = -1;                                // pixels left free after the item
    bool enabled = true;                         // a disabled item is never hot
};

// Puts the items one after the other from 0: left to right by their widths
// and gaps when horizontal (tops and bottoms kept), else top to bottom by
// their heights and gaps (lefts and rights kept).
void LayOutBarItems(std::vector<BitmapButtonsItem>& items, bool horizontal);

// Draws one item with frame `frame` of its strip and its caption in the
// font and colour selected into dc. A frame of another size than the item
// is stretched in three parts: end columns and a middle column stretched
// across (horizontal), or end rows and a middle row (vertical, where the
// caption is written one character a line).
void DrawBarItem(HDC dc, const BitmapButtonsItem& item, int frame, bool horizontal);

// DEFAULT_GUI_FONT in weight 700, for the caption of the last clicked item.
HFONT CreateBoldGuiFont();

template <class T, class TBase = CWindow, class TWinTraits = CControlWinTraits>
class CBitmapButtonsImpl : public CWindowImpl<T, TBase, TWinTraits>, public CDoubleBufferImpl<T> {
public:
    // The tooltip's one tool, moved to the hot item.
    static constexpr UINT_PTR kToolId = 1000;

    CBitmapButtonsImpl() = default;
    ~CBitmapButtonsImpl() override
    {
        if (m_tip && ::IsWindow(m_tip)) ::DestroyWindow(m_tip);
    }

    // Takes over a button control and sets it up as WM_CREATE would.
    BOOL SubclassWindow(HWND hWnd)
    {
        if (!CWindowImpl<T, TBase, TWinTraits>::SubclassWindow(hWnd)) return FALSE;
        Init();
        return TRUE;
    }

    DWORD GetBarStyle() const { return m_style; }
    void SetBarStyle(DWORD style) { m_style = style; }
    void SetDefaultImageList(HIMAGELIST list) { m_defaultImageList = list; }
    void SetDefaultImages(int normal, int pressed, int hover, int disabled)
    {
        const int images[kLookCount] = {normal, pressed, hover, disabled};
        for (int look = 0; look < kLookCount; ++look) m_defaultImages[look] = images[look];
    }
    void SetBackgroundColor(COLORREF color) { m_backgroundColor = color; }
    void SetTextColor(COLORREF color) { m_textColor = color; }
    void SetDefaultItemSize(int cx, int cy)
    {
        m_defaultWidth = cx;
        m_defaultHeight = cy;
    }
    void SetDefaultGap(int gap) { m_defaultGap = gap; }

    // Appends a copy of the item with the bar's defaults filled in, lays
    // out all items again and gives the bar's client area the extent of the
    // last one. Returns the new item's index.
    int AddItem(const BitmapButtonsItem& description)
    {
        BitmapButtonsItem item = description;
        for (int look = 0; look < kLookCount; ++look)
            if (item.images[look] == -1) item.images[look] = m_defaultImages[look];
        if (!item.imageList) item.imageList = m_defaultImageList;
        if (item.gap == -1) item.gap = m_defaultGap;
        if (::IsRectEmpty(&item.rect)) {
            int cx = m_defaultWidth, cy = m_defaultHeight;
            if (m_style & kBarSizeToImage) {
                cx = cy = 0;
                if (item.imageList) ::ImageList_GetIconSize(item.imageList, &cx, &cy);
            }
            item.rect = {0, 0, cx, cy};
        }
        m_items.push_back(std::move(item));
        LayOutBarItems(m_items, (m_style & kBarHorizontal) != 0);
        if (::IsWindow(this->m_hWnd)) {
            const RECT& last = m_items.back().rect;
            ResizeClientArea(this->m_hWnd, last.right, last.bottom);
        }
        return static_cast<int>(m_items.size()) - 1;
    }

    // Enables or disables one item and repaints it.
    void EnableItem(int index, bool enable)
    {
        if (index < 0 || index >= GetItemCount()) return;
        m_items[index].enabled = enable;
        if (!enable && m_hot == index) SetHotItem(-1);
        if (::IsWindow(this->m_hWnd)) ::InvalidateRect(this->m_hWnd, &m_items[index].rect, FALSE);
    }

    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    const BitmapButtonsItem& GetItem(int index) const { return m_items[index]; }
    int GetHotItem() const { return m_hot; }
    int GetLastClickedItem() const { return m_lastClicked; }
    bool IsPressed() const { return (m_state & kStatePressed) != 0; }
    HWND GetToolTip() const { return m_tip; }

    // The frame an item shows in the bar's present state.
    int CurrentFrame(int index) const
    {
        const BitmapButtonsItem& item = m_items[index];
        int look = kLookNormal;
        if (!::IsWindowEnabled(this->m_hWnd) || !item.enabled)
            look = kLookDisabled;
        else if (((m_state & kStatePressed) && index == m_hot) ||
                 ((m_style & kBarKeepLastClicked) && index == m_lastClicked))
            look = kLookPushed;
        else if ((m_style & kBarHover) && index == m_hot)
            look = kLookHover;
        return item.images[look] != -1 ? item.images[look] : item.images[kLookNormal];
    }

    // Background, then every item that meets the area being painted.
    void DoPaint(HDC dc)
    {
        RECT client = {}, clip = {}, area = {};
        ::GetClientRect(this->m_hWnd, &client);
        ::GetClipBox(dc, &clip);
        ::IntersectRect(&area, &client, &clip);
        ::SetDCBrushColor(dc, m_backgroundColor);
        ::FillRect(dc, &area, static_cast<HBRUSH>(::GetStockObject(DC_BRUSH)));

        SaveDCScope saved(dc);
        ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
        ::SetTextColor(dc, m_textColor);
        ::SetBkMode(dc, TRANSPARENT);
        GdiObject<HFONT> bold;
        if ((m_style & kBarKeepLastClicked) && m_lastClicked >= 0) bold.reset(CreateBoldGuiFont());

        const bool horizontal = (m_style & kBarHorizontal) != 0;
        for (int i = 0; i < GetItemCount(); ++i) {
            RECT common;
            if (!::IntersectRect(&common, &m_items[i].rect, &clip)) continue;
            const bool emphasised = bold && i == m_lastClicked;
            if (emphasised) ::SelectObject(dc, bold);
            DrawBarItem(dc, m_items[i], CurrentFrame(i), horizontal);
            if (emphasised) ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
        }
    }

    BEGIN_MSG_MAP(CBitmapButtonsImpl)
        MESSAGE_HANDLER(WM_CREATE, OnCreate)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
        MESSAGE_RANGE_HANDLER(WM_MOUSEFIRST, WM_XBUTTONDBLCLK, OnMouseMessage)
        MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
        MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
        MESSAGE_HANDLER(WM_LBUTTONDBLCLK, OnLButtonDblClk)
        MESSAGE_HANDLER(WM_LBUTTONUP, OnLButtonUp)
        MESSAGE_HANDLER(WM_CAPTURECHANGED, OnCaptureChanged)
        MESSAGE_HANDLER(WM_MOUSELEAVE, OnMouseLeave)
        MESSAGE_HANDLER(WM_KEYDOWN, OnKey)
        MESSAGE_HANDLER(WM_KEYUP, OnKey)
        MESSAGE_HANDLER(WM_SETFOCUS, OnFocus)
        MESSAGE_HANDLER(WM_KILLFOCUS, OnFocus)
        MESSAGE_HANDLER(WM_ENABLE, OnEnable)
        MESSAGE_HANDLER(BM_CLICK, OnClick)
        CHAIN_MSG_MAP(CDoubleBufferImpl<T>)
    END_MSG_MAP()

protected:
    enum : DWORD {
        kStateTracking = 0x01,  // a WM_MOUSELEAVE has been asked for
        kStateFocused = 0x02,
        kStatePressed = 0x04,
    };

    void Init()
    {
        MakeOwnerDrawn(this->m_hWnd);
        if (!m_tip) m_tip = CreateToolTipFor(this->m_hWnd);
    }

    void Repaint()
    {
        ::InvalidateRect(this->m_hWnd, nullptr, FALSE);
        ::UpdateWindow(this->m_hWnd);
    }

    // The first item under the point, or none when there is none or it is
    // disabled.
    int ItemAt(POINT point) const
    {
        for (int i = 0; i < GetItemCount(); ++i)
            if (::PtInRect(&m_items[i].rect, point)) return m_items[i].enabled ? i : -1;
        return -1;
    }

    void SetHotItem(int hot)
    {
        if (hot == m_hot) return;
        if (m_hot >= 0) ::InvalidateRect(this->m_hWnd, &m_items[m_hot].rect, FALSE);
        m_hot = hot;
        if ((m_style & kBarHover) && m_hot >= 0)
            ::InvalidateRect(this->m_hWnd, &m_items[m_hot].rect, FALSE);
        UpdateToolTip();
    }

    // The tooltip follows the hot item: its one tool covers the hot item
    // and carries its text; with no hot item the tooltip is off.
    void UpdateToolTip()
    {
        if (!m_tip) return;
        TOOLINFOW ti = {};
        ti.cbSize = TTTOOLINFOW_V2_SIZE;
        ti.hwnd = this->m_hWnd;
        ti.uId = kToolId;
        ::SendMessageW(m_tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        if (m_hot < 0) {
            ::SendMessageW(m_tip, TTM_ACTIVATE, FALSE, 0);
            return;
        }
        ::SendMessageW(m_tip, TTM_ACTIVATE, TRUE, 0);
        ti.rect = m_items[m_hot].rect;
        ti.hinst = toolkit::GetModuleInstance();
        ti.lpszText = const_cast<LPWSTR>(m_items[m_hot].toolTip.c_str());
        ::SendMessageW(m_tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }

    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL& bHandled)
    {
        Init();
        bHandled = FALSE;
        return 0;
    }

    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled)
    {
        DestroyToolTip(m_tip);
        bHandled = FALSE;
        return 0;
    }

    LRESULT OnMouseMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
    {
        RelayToToolTip(m_tip, this->m_hWnd, uMsg, wParam, lParam);
        bHandled = FALSE;
        return 0;
    }

    LRESULT OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
    {
        SetHotItem(ItemAt(PointFromLParam(lParam)));
        if (!(m_state & kStateTracking)) {
            TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, this->m_hWnd, 0};
            ::TrackMouseEvent(&tme);
            m_state |= kStateTracking;
        }
        if (::GetCapture() == this->m_hWnd) m_state |= kStatePressed;
        bHandled = FALSE;
        return 0;
    }

    // A disabled bar takes no press, whoever sends it.
    LRESULT OnLButtonDown(UINT, WPARAM, LPARAM, BOOL&)
    {
        if (!::IsWindowEnabled(this->m_hWnd)) return 0;
        LRESULT result = 0;
        if (m_style & kBarHover)
            ::SetCapture(this->m_hWnd);
        else
            result = this->DefWindowProc();
        if (::GetCapture() == this->m_hWnd) {
            m_state |= kStatePressed;
            Repaint();
        }
        return result;
    }

    LRESULT OnLButtonDblClk(UINT, WPARAM, LPARAM, BOOL&)
    {
        if (!::IsWindowEnabled(this->m_hWnd)) return 0;
        LRESULT result = 0;
        if (!(m_style & kBarHover)) result = this->DefWindowProc();
        if (::GetCapture() != this->m_hWnd) ::SetCapture(this->m_hWnd);
        if (!(m_state & kStatePressed)) {
            m_state |= kStatePressed;
            Repaint();
        }
        return result;
    }

    // The click goes to the parent before the capture is released; the
    // parent's handler may destroy the bar, so nothing of it is used after.
    LRESULT OnLButtonUp(UINT, WPARAM, LPARAM, BOOL&)
    {
        if (m_hot >= 0) m_lastClicked = m_hot;
        LRESULT result = 0;
        if (!(m_style & kBarHover)) result = this->DefWindowProc();
        HWND hWnd = this->m_hWnd;
        if (::GetCapture() == hWnd) {
            if ((m_state & kStatePressed) && m_hot >= 0) {
                ::SendMessageW(::GetParent(hWnd), WM_COMMAND,
                               MAKEWPARAM(::GetDlgCtrlID(hWnd), BN_CLICKED),
                               reinterpret_cast<LPARAM>(hWnd));
            }
            ::ReleaseCapture();
        }
        return result;
    }

    LRESULT OnCaptureChanged(UINT, WPARAM, LPARAM, BOOL& bHandled)
    {
        m_state &= ~kStatePressed;
        Repaint();
        bHandled = FALSE;
        return 0;
    }

    LRESULT OnMouseLeave(UINT, WPARAM, LPARAM, BOOL&)
    {
        if (m_state & kStateTracking) {
            m_state &= ~kStateTracking;
            m_hot = -1;
            Repaint();
            UpdateToolTip();
        }
        return 0;
    }

    LRESULT OnKey(UINT uMsg, WPARAM wParam, LPARAM, BOOL& bHandled)
    {
        bHandled = FALSE;
        if (wParam != VK_SPACE) return 0;
        if (m_style & kBarHover) {
            bHandled = TRUE;  // clicks come from the mouse only
            return 0;
        }
        if (uMsg == WM_KEYDOWN)
            m_state |= kStatePressed;
        else
            m_state &= ~kStatePressed;
        Repaint();
        return 0;
    }

    LRESULT OnFocus(UINT uMsg, WPARAM, LPARAM, BOOL& bHandled)
    {
        if (uMsg == WM_SETFOCUS)
            m_state |= kStateFocused;
        else
            m_state &= ~kStateFocused;
        Repaint();
        bHandled = FALSE;
        return 0;
    }

    LRESULT OnEnable(UINT, WPARAM, LPARAM, BOOL& bHandled)
    {
        Repaint();
        bHandled = FALSE;
        return 0;
    }

    // A programmatic click is a press and a release on the first item; the
    // hot item is the mouse's again afterwards.
    LRESULT OnClick(UINT, WPARAM, LPARAM, BOOL&)
    {
        if (!::IsWindowEnabled(this->m_hWnd) || m_items.empty() || !m_items[0].enabled) return 0;
        HWND hWnd = this->m_hWnd;
        const int mouseHot = m_hot;
        m_hot = 0;
        const LPARAM at = MAKELPARAM(m_items[0].rect.left, m_items[0].rect.top);
        ::SendMessageW(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
        if (!::IsWindow(hWnd)) return 0;
        ::SendMessageW(hWnd, WM_LBUTTONUP, 0, at);
        if (!::IsWindow(hWnd)) return 0;
        m_hot = mouseHot;
        Repaint();
        return 0;
    }

    std::vector<BitmapButtonsItem> m_items;
    int m_hot = -1;
    int m_lastClicked = -1;
    DWORD m_style = kBarHorizontal;
    HIMAGELIST m_defaultImageList = nullptr;
    int m_defaultImages[kLookCount] = {-1, -1, -1, -1};
    HWND m_tip = nullptr;
    COLORREF m_backgroundColor = 0xFFFFFF;
    COLORREF m_textColor = 0xFFFFFF;
    int m_defaultWidth = 0;
    int m_defaultHeight = 0;
    int m_defaultGap = 0;
    DWORD m_state = 0;
};

class CBitmapButtons : public CBitmapButtonsImpl<CBitmapButtons> {};
