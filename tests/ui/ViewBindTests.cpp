// The local binding status dialog over the monitor's binding table: the
// rows and the adapter count for no, one and several records, a table the
// settings reader rejects, sorting by the headers, and leaks.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "AddressFixtures.h"
#include "GuardDialogSupport.h"
#include "ResourceCounts.h"
#include "dialogs/DlgViewBind.h"
#include "frame/HostLink.h"
#include "res/resource.h"

namespace {

using namespace guardtest;
using fixtures::Ip;

const BindStatusRecord kSecond = {{0x00, 0x0C, 0x29, 0xAA, 0xBB, 0xCC}, {0, 0}, Ip(10, 0, 0, 2),
                                  {0x00, 0x50, 0x56, 0xC0, 0x00, 0x08}, {0, 0}, Ip(10, 0, 0, 1)};
const BindStatusRecord kThird = {{0x00, 0x0C, 0x29, 0x01, 0x02, 0x03}, {0, 0}, Ip(9, 0, 0, 1),
                                 {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54}, {0, 0}, Ip(9, 0, 0, 254)};

class BindingDialog : public GuardDialogTest {
protected:
    void StartWithBindings(std::vector<BindStatusRecord> rows)
    {
        MonitorWindow::Options options;
        options.settings.IPBindData = ToPeer(rows);
        StartMonitor(options);
    }
};

std::vector<std::wstring> Rows(CDlgViewBind& dlg)
{
    std::vector<std::wstring> rows;
    CListViewBindIPMac& list = dlg.GetList();
    for (int i = 0; i < list.GetRowCount(); ++i) {
        const auto* row = static_cast<const _LVITEM_BINDIPMAC*>(list.GetRowData(i));
        rows.push_back(row->m_strLocalAddress + L"|" + row->m_strLocalMac + L"|" +
                       row->m_strGatewayAddress + L"|" + row->m_strGatewayMac);
    }
    return rows;
}

// Runs the dialog until its load has run, checks it, and closes it with 确定.
bool RunLoaded(CDlgViewBind& dlg, HWND parent, MonitorThread& monitor,
               const std::function<void(HWND)>& check)
{
    ModalScript script(parent, {
        [&](HWND) { return !monitor.Received().empty(); },
        [&](HWND d) {
            uitest::PumpPending();
            check(d);
            PostCommand(d, IDC_BTN_OK);
            return true;
        },
    });
    const INT_PTR result = dlg.DoModal(parent);
    EXPECT_EQ(2, result);
    EXPECT_TRUE(script.Finished());
    return result == 2 && script.Finished();
}

TEST_F(BindingDialog, ShowsEveryRecordInTableOrderAndTheAdapterCount)
{
    struct Case {
        std::vector<BindStatusRecord> records;
        std::vector<std::wstring> rows;
    };
    const Case cases[] = {
        {{}, {}},
        {{fixtures::kBinding},
         {L"192.168.1.7|00-0C-29-11-22-33|192.168.1.1 (网关)|00-1A-2B-3C-4D-5E"}},
        {{fixtures::kBinding, kSecond, kThird},
         {L"192.168.1.7|00-0C-29-11-22-33|192.168.1.1 (网关)|00-1A-2B-3C-4D-5E",
          L"10.0.0.2|00-0C-29-AA-BB-CC|10.0.0.1 (网关)|00-50-56-C0-00-08",
          L"9.0.0.1|00-0C-29-01-02-03|9.0.0.254 (网关)|FE-DC-BA-98-76-54"}},
    };
    for (const Case& c : cases) {
        StartWithBindings(c.records);
        CDlgViewBind dlg(PageModuleContext(), services);
        dlg.SetSettings(settings.get());
        RunLoaded(dlg, parent, *monitor, [&](HWND d) {
            EXPECT_EQ(L"本地IP绑定状态", uitest::GetText(d));
            EXPECT_EQ(static_cast<int>(c.records.size()), dlg.GetAdapterCount());
            EXPECT_EQ(c.rows, Rows(dlg));
            uitest::CaptureWindow(d);
            uitest::CaptureWindow(dlg.GetList());
        });
        // It sends nothing but the settings read.
        EXPECT_EQ((MessageSequence{Command(kCmdWriteSettings, 0)}), monitor->Received());
        monitor.reset();
    }
}

// A table whose checksum does not match is no table: no rows, 0 adapters.
TEST_F(BindingDialog, ATableTheReaderRejectsShowsAnEmptyList)
{
    // Two records of 24 bytes written by the system, then one checksum
    // digit changed.
    BindStatusRecord rows[2] = {fixtures::kBinding, kSecond};
    const std::wstring path = SettingsPath();
    ASSERT_TRUE(WritePrivateProfileStructW(L"IPBind", L"IPBindData", rows, sizeof rows,
                                           path.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(L"IPBind", L"CntIPBind", L"2", path.c_str()));
    wchar_t text[256] = {};
    GetPrivateProfileStringW(L"IPBind", L"IPBindData", L"", text, 256, path.c_str());
    std::wstring value = text;
    ASSERT_EQ(2u * sizeof rows + 2, value.size());
    value.back() = value.back() == L'0' ? L'1' : L'0';
    ASSERT_TRUE(WritePrivateProfileStringW(L"IPBind", L"IPBindData", value.c_str(), path.c_str()));

    MonitorWindow::Options options;  // a monitor that writes no file of its own
    options.floatingWindow = false;
    monitor = std::make_unique<MonitorThread>(options);
    ASSERT_NE(nullptr, monitor->Host());
    settings = std::make_unique<ProtectionSettings>(path, [this] { link.AskToWriteSettings(); });
    CDlgViewBind dlg(PageModuleContext(), services);
    dlg.SetSettings(settings.get());
    RunLoaded(dlg, parent, *monitor, [&](HWND d) {
        EXPECT_EQ(0, dlg.GetAdapterCount());
        EXPECT_TRUE(Rows(dlg).empty());
        uitest::CaptureWindow(d);
        uitest::CaptureWindow(dlg.GetList());
    });
}

TEST_F(BindingDialog, ClickingTheLocalAddressTwiceSortsItsTextAscendingThenDescending)
{
    StartWithBindings({fixtures::kBinding, kThird, kSecond});
    CDlgViewBind dlg(PageModuleContext(), services);
    dlg.SetSettings(settings.get());
    auto locals = [&] {
        std::wstring order;
        for (const std::wstring& row : Rows(dlg)) order += row.substr(0, row.find(L'|')) + L" ";
        return order;
    };
    RunLoaded(dlg, parent, *monitor, [&](HWND d) {
        HWND list = dlg.GetList();
        EXPECT_EQ(L"192.168.1.7 9.0.0.1 10.0.0.2 ", locals());
        ClickHeader(d, list, 0);
        EXPECT_EQ(L"10.0.0.2 192.168.1.7 9.0.0.1 ", locals());
        ClickHeader(d, list, 0);
        EXPECT_EQ(L"9.0.0.1 192.168.1.7 10.0.0.2 ", locals());
        ClickHeader(d, list, 3);  // gateway MAC: 00-1A..., 00-50..., FE-DC...
        EXPECT_EQ(L"192.168.1.7 10.0.0.2 9.0.0.1 ", locals());
        ClickHeader(d, list, 4);  // no such column: ignored
        EXPECT_EQ(L"192.168.1.7 10.0.0.2 9.0.0.1 ", locals());
    });
}

TEST_F(BindingDialog, OpeningAndClosingItTwoHundredTimesLeaksNothing)
{
    StartWithBindings({fixtures::kBinding, kSecond});
    auto run = [&] {
        CDlgViewBind dlg(PageModuleContext(), services);
        dlg.SetSettings(settings.get());
        monitor->ClearReceived();
        return RunLoaded(dlg, parent, *monitor, [&](HWND d) {
            uitest::CaptureWindow(d);
            uitest::CaptureWindow(dlg.GetList());
        });
    };
    EXPECT_EQ("", LeaksOverTwoHundredRuns(run));
}

}  // namespace
