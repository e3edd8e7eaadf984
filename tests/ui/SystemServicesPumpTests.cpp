// PumpOneMessage against this thread's queue and a real window.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "system/SystemServices.h"

namespace {

constexpr UINT kProbeMessage = WM_APP + 7;

std::vector<UINT> g_received;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == kProbeMessage || msg == WM_KEYDOWN || msg == WM_CHAR) g_received.push_back(msg);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class MessagePump : public testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = RecordingProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"NorvakPumpProbe";
        RegisterClassW(&wc);
        m_hwnd = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr,
                                 nullptr, wc.hInstance, nullptr);
        ASSERT_NE(nullptr, m_hwnd);
        // Start from an empty queue.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        g_received.clear();
    }
    void TearDown() override
    {
        if (m_hwnd) DestroyWindow(m_hwnd);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }

    HWND m_hwnd = nullptr;
};

TEST_F(MessagePump, HandlesOneMessageAtATime)
{
    PostMessageW(m_hwnd, kProbeMessage, 0, 0);
    PostMessageW(m_hwnd, kProbeMessage, 0, 0);
    EXPECT_TRUE(PumpOneMessage());
    EXPECT_EQ(std::vector<UINT>({kProbeMessage}), g_received);
    EXPECT_TRUE(PumpOneMessage());
    EXPECT_EQ(std::vector<UINT>({kProbeMessage, kProbeMessage}), g_received);
    EXPECT_TRUE(PumpOneMessage());  // nothing left: nothing to do
    EXPECT_EQ(2u, g_received.size());
}

// Key presses are translated, so a dialog waiting in the pause still types.
TEST_F(MessagePump, TranslatesKeys)
{
    const UINT scan = MapVirtualKeyW('A', MAPVK_VK_TO_VSC);
    PostMessageW(m_hwnd, WM_KEYDOWN, 'A', 1 | (static_cast<LPARAM>(scan) << 16));
    EXPECT_TRUE(PumpOneMessage());
    EXPECT_TRUE(PumpOneMessage());
    EXPECT_EQ(std::vector<UINT>({static_cast<UINT>(WM_KEYDOWN), static_cast<UINT>(WM_CHAR)}),
              g_received);
}

// The quit ends the wait and stays in the queue, with its exit code, for the
// thread's own loop.
TEST_F(MessagePump, KeepsAQuitForTheOuterLoop)
{
    PostMessageW(m_hwnd, kProbeMessage, 0, 0);
    PostQuitMessage(7);
    EXPECT_TRUE(PumpOneMessage());
    EXPECT_FALSE(PumpOneMessage());
    EXPECT_EQ(std::vector<UINT>({kProbeMessage}), g_received);

    MSG msg = {};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(static_cast<UINT>(WM_QUIT), msg.message);
    EXPECT_EQ(7u, msg.wParam);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

}  // namespace
