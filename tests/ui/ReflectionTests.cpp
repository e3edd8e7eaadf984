// Reflected notifications on real windows: a parent whose map ends with
// REFLECT_NOTIFICATIONS hands each notification on to the child control it
// concerns as OCM__BASE + message, returns the child's answer, and leaves
// alone what names no child of its own.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "UiTest.h"
#include "toolkit/MessageMap.h"
#include "toolkit/WindowImpl.h"

namespace {

using uitest::TestParent;

constexpr int kChildId = 301;
constexpr int kOtherId = 302;
constexpr UINT kNoticeCode = 0x1234;
constexpr LRESULT kChildAnswer = 0x4242;

struct Received {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// A child control that records every reflected message and answers it.
class CRecordingChild : public CWindowImpl<CRecordingChild> {
public:
    std::vector<Received> received;

    BEGIN_MSG_MAP(CRecordingChild)
        MESSAGE_RANGE_HANDLER(OCM__BASE, OCM__BASE + 0x3FF, OnReflected)
    END_MSG_MAP()

private:
    LRESULT OnReflected(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL&)
    {
        received.push_back({uMsg, wParam, lParam});
        return kChildAnswer;
    }
};

// A parent that handles nothing itself but reflects.
class CReflectingParent : public CWindowImpl<CReflectingParent> {
public:
    BEGIN_MSG_MAP(CReflectingParent)
        REFLECT_NOTIFICATIONS()
    END_MSG_MAP()
};

class Reflection : public testing::Test {
protected:
    void SetUp() override
    {
        parent.Create(host, nullptr, L"", WS_CHILD | WS_VISIBLE);
        ASSERT_TRUE(parent.IsWindow());
        child.Create(parent, nullptr, L"", WS_CHILD | WS_VISIBLE, 0, kChildId);
        ASSERT_TRUE(child.IsWindow());
        // A child of the child: its own messages go to the child, but a
        // parent may still be handed its handle.
        grandChild = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 5, 5, child, nullptr,
                                     nullptr, nullptr);
        stranger = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 5, 5, host,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(kOtherId)),
                                   nullptr, nullptr);
    }

    TestParent host{200, 100};
    CReflectingParent parent;
    CRecordingChild child;
    HWND grandChild = nullptr;
    HWND stranger = nullptr;
};

TEST_F(Reflection, EachNotificationReachesTheControlItNamesAndItsAnswerComesBack)
{
    NMHDR notice = {child, kChildId, kNoticeCode};
    DRAWITEMSTRUCT draw = {};
    draw.CtlType = ODT_BUTTON;
    draw.CtlID = kChildId;
    draw.hwndItem = child;
    MEASUREITEMSTRUCT measure = {};
    measure.CtlType = ODT_LISTBOX;
    measure.CtlID = kChildId;
    COMPAREITEMSTRUCT compare = {};
    compare.CtlID = kChildId;
    compare.hwndItem = child;
    DELETEITEMSTRUCT deleted = {};
    deleted.CtlID = kChildId;
    deleted.hwndItem = child;
    const LPARAM childHandle = reinterpret_cast<LPARAM>(child.m_hWnd);
    const HDC dc = reinterpret_cast<HDC>(0x1234);  // passed along, never used

    struct Case {
        const char* name;
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    const Case cases[] = {
        {"WM_COMMAND", WM_COMMAND, MAKEWPARAM(kChildId, BN_CLICKED), childHandle},
        {"WM_NOTIFY", WM_NOTIFY, kChildId, reinterpret_cast<LPARAM>(&notice)},
        {"WM_DRAWITEM", WM_DRAWITEM, kChildId, reinterpret_cast<LPARAM>(&draw)},
        {"WM_MEASUREITEM", WM_MEASUREITEM, kChildId, reinterpret_cast<LPARAM>(&measure)},
        {"WM_COMPAREITEM", WM_COMPAREITEM, kChildId, reinterpret_cast<LPARAM>(&compare)},
        {"WM_DELETEITEM", WM_DELETEITEM, kChildId, reinterpret_cast<LPARAM>(&deleted)},
        {"WM_HSCROLL", WM_HSCROLL, SB_LINEDOWN, childHandle},
        {"WM_VSCROLL", WM_VSCROLL, SB_LINEUP, childHandle},
        {"WM_VKEYTOITEM", WM_VKEYTOITEM, MAKEWPARAM(VK_DOWN, 0), childHandle},
        {"WM_CHARTOITEM", WM_CHARTOITEM, MAKEWPARAM(L'a', 0), childHandle},
        {"WM_CTLCOLORSTATIC", WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), childHandle},
        {"WM_CTLCOLORLISTBOX", WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc), childHandle},
        {"WM_CTLCOLORSCROLLBAR", WM_CTLCOLORSCROLLBAR, reinterpret_cast<WPARAM>(dc), childHandle},
        {"WM_PARENTNOTIFY create", WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, kChildId), childHandle},
        {"WM_PARENTNOTIFY destroy", WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, kChildId), childHandle},
        {"WM_PARENTNOTIFY by id", WM_PARENTNOTIFY, MAKEWPARAM(WM_XBUTTONDOWN, kChildId),
         MAKELPARAM(3, 3)},
    };
    for (const Case& c : cases) {
        child.received.clear();
        EXPECT_EQ(kChildAnswer, SendMessageW(parent, c.msg, c.wParam, c.lParam)) << c.name;
        ASSERT_EQ(1u, child.received.size()) << c.name;
        EXPECT_EQ(OCM__BASE + c.msg, child.received[0].msg) << c.name;
        EXPECT_EQ(c.wParam, child.received[0].wParam) << c.name;
        EXPECT_EQ(c.lParam, child.received[0].lParam) << c.name;
    }
}

TEST_F(Reflection, WhatNamesNoChildOfTheParentIsNotReflected)
{
    DRAWITEMSTRUCT menuItem = {};
    menuItem.CtlType = ODT_MENU;
    menuItem.hwndItem = child;  // a menu's draw request has wParam 0
    NMHDR fromStranger = {stranger, kOtherId, kNoticeCode};
    NMHDR fromGrandChild = {grandChild, 0, kNoticeCode};

    struct Case {
        const char* name;
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        bool reflected;
    };
    const Case cases[] = {
        {"menu command", WM_COMMAND, MAKEWPARAM(40001, 0), 0, false},
        {"command from another parent's child", WM_COMMAND, MAKEWPARAM(kOtherId, BN_CLICKED),
         reinterpret_cast<LPARAM>(stranger), false},
        {"notice from another parent's child", WM_NOTIFY, kOtherId,
         reinterpret_cast<LPARAM>(&fromStranger), false},
        {"menu item drawing", WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&menuItem), false},
        {"the window's own scroll bar", WM_VSCROLL, SB_LINEDOWN, 0, false},
        {"mouse notice without an id", WM_PARENTNOTIFY, MAKEWPARAM(WM_LBUTTONDOWN, 0),
         MAKELPARAM(3, 3), false},
        {"a message that is no notification", WM_APP + 7, 0, 0, false},
        // A descendant deeper down is still the parent's own window.
        {"notice naming a grandchild", WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&fromGrandChild),
         true},
    };
    for (const Case& c : cases) {
        child.received.clear();
        const LRESULT answer = SendMessageW(parent, c.msg, c.wParam, c.lParam);
        EXPECT_TRUE(child.received.empty()) << c.name;  // the grandchild is a static
        if (!c.reflected) {
            EXPECT_EQ(0, answer) << c.name;  // DefWindowProc's answer
        }
        EXPECT_EQ(c.reflected,
                  toolkit::ReflectionTarget(parent, c.msg, c.wParam, c.lParam) != nullptr)
            << c.name;
    }
}

}  // namespace
