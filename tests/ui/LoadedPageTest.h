// A test of the main page against a monitor that misbehaves: the page made
// over a monitor with the given options (driver on) and shown once its
// switches have loaded, and its buttons pressed as the user presses them.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "PageFixture.h"

class LoadedPageTest : public testing::Test {
protected:
    void Start(const MonitorWindow::Options& options = MonitorWindow::Options())
    {
        fixture = std::make_unique<PageFixture>(L"state=1\r\n", options, services);
        ASSERT_TRUE(fixture->Ready());
        ASSERT_TRUE(fixture->CreateAndShow());
        ASSERT_TRUE(uitest::PumpUntil([&] { return page().RowsLoaded(); }));
    }
    void TearDown() override { fixture.reset(); }
    CMainDlg& page() { return fixture->Page(); }
    HWND hwnd() { return page().m_hWnd; }
    std::wstring Ostrel() { return fixture->Tree().Ostrel(); }
    LRESULT Press(int id) { return SendMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    PageServices services;  // what the page is given, the fixture's own where null
    std::unique_ptr<PageFixture> fixture;
};
