/*
 * Sets up a page module, a monitor on its own thread and a settings record over one staged file,
 * and lets tests drive and read the dialogs through window messages. Clicks, header notifications
 * and data blocks go in as the messages a real control or peer would cause. Message boxes are
 * found by their owner window and read through the C++ objects bound to them, after a forced
 * paint. The box enumeration covers the calling thread's windows, so it belongs on the thread that
 * runs the dialogs. The ReceivedMessage builders give the values to compare with the monitor's
 * record.
 */
#include "GuardDialogSupport.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "dialogs/MessageBox.h"
#include "frame/HostLink.h"
#include "ResourceCounts.h"
#include "res/resource.h"
#include "toolkit/Module.h"
#include "toolkit/WindowBinding.h"

namespace guardtest {

void GuardDialogTest::SetUp()
{
    ASSERT_TRUE(popuptest::BeginPageLifetime()) << "the staged page module does not start";
    // A monitor window left over from elsewhere could take the messages that the test expects its
    // own monitor to record.
    ASSERT_EQ(nullptr, FindWindowW(kHostWindowClass, nullptr)) << "another monitor is running";
    SetWindowPos(parent, nullptr, 40, 30, 640, 480, SWP_NOZORDER | SWP_NOACTIVATE);
}

void GuardDialogTest::TearDown()
{
    // Ends the monitor while the link, clocks and settings record still exist; plain member
    // destruction would take those first, as they are declared after it.
    monitor.reset();
}

void GuardDialogTest::StartMonitor(MonitorWindow::Options options)
{
    // These two options are overwritten whatever the caller passed, so monitor and settings record
    // share one file.
    options.settingsFile = SettingsPath();
    options.floatingWindow = false;
    monitor = std::make_unique<MonitorThread>(options);
    // A failed assertion returns from this function only, with settings still null.
    ASSERT_NE(nullptr, monitor->Host());
    // The callback uses link through this, which holds because link is declared before settings
    // and so outlives it.
    settings = std::make_unique<ProtectionSettings>(SettingsPath(),
                                                    [this] { link.AskToWriteSettings(); });
}

void PostCommand(HWND dialog, int id)
{
    // Posted, not sent: a handler that opens a modal box would otherwise keep the caller waiting
    // until that box closes.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

namespace {

CDlgShowMsgCommon* MessageBoxObject(HWND box)
{
    if (!box) return nullptr;
    // Takes the bound object to be a dialog of this base class; the dynamic_cast then gives null
    // for a dialog that is no message box.
    auto* object = static_cast<CDialogImplBaseT<CWindow>*>(toolkit::detail::BoundObject(box));
    return dynamic_cast<CDlgShowMsgCommon*>(object);
}

std::wstring Joined(const std::vector<std::wstring>& lines)
{
    std::wstring text;
    for (const std::wstring& line : lines) text += line;
    return text;
}

}  // namespace

HWND FindMessageBox(HWND owner)
{
    // Looks at the one dialog it is given and does not search on if that is something else, unlike
    // the enumeration below.
    HWND dialog = popuptest::FindDialogOwnedBy(owner);
    return MessageBoxObject(dialog) ? dialog : nullptr;
}

namespace {

struct OwnedSearch {
    HWND owner;
    std::vector<HWND> boxes;
};

BOOL CALLBACK CollectMessageBox(HWND hwnd, LPARAM lParam)
{
    auto* search = reinterpret_cast<OwnedSearch*>(lParam);
    if (IsWindowVisible(hwnd) && GetWindow(hwnd, GW_OWNER) == search->owner &&
        MessageBoxObject(hwnd))
        search->boxes.push_back(hwnd);
    // TRUE keeps the enumeration going; stopping at the first box would make the count wrong.
    return TRUE;
}

std::vector<HWND> MessageBoxesOf(HWND owner)
{
    OwnedSearch search = {owner, {}};
    EnumThreadWindows(GetCurrentThreadId(), &CollectMessageBox, reinterpret_cast<LPARAM>(&search));
    return search.boxes;
}

}  // namespace

HWND FindMessageBoxSaying(HWND owner, UINT headlineId)
{
    const std::wstring wanted = PageString(headlineId);
    // Reading a headline paints the box, so each candidate is painted until one matches; with
    // equal headlines the first enumerated wins.
    for (HWND box : MessageBoxesOf(owner))
        if (MessageBoxHeadline(box) == wanted) return box;
    return nullptr;
}

int CountMessageBoxes(HWND owner)
{
    return static_cast<int>(MessageBoxesOf(owner).size());
}

std::wstring MessageBoxHeadline(HWND box)
{
    CDlgShowMsgCommon* object = MessageBoxObject(box);
    if (!object) return L"(no message box)";
    uitest::CaptureWindow(box);  // the first paint breaks the lines
    return Joined(object->HeadlineLines());
}

std::wstring MessageBoxDetail(HWND box)
{
    CDlgShowMsgCommon* object = MessageBoxObject(box);
    if (!object) return L"(no message box)";
    uitest::CaptureWindow(box);
    return Joined(object->DetailLines());
}

std::wstring PageString(UINT id)
{
    return toolkit::LoadResourceString(id);
}

namespace {

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM lParam)
{
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
    return TRUE;
}

}  // namespace

void SetAddressFields(HWND control, const std::vector<std::wstring>& fields)
{
    // Clearing first leaves fields past the end of the list empty: {"10", "0"} fills two and
    // GetAddress then returns 2.
    SendMessageW(control, IPM_CLEARADDRESS, 0, 0);
    std::vector<HWND> edits;
    EnumChildWindows(control, &CollectChild, reinterpret_cast<LPARAM>(&edits));
    // The control keeps its fields as edits, from left to right; order them
    // by position rather than trusting the child order.
    std::sort(edits.begin(), edits.end(), [](HWND a, HWND b) {
        RECT ra = {}, rb = {};
        GetWindowRect(a, &ra);
        GetWindowRect(b, &rb);
        return ra.left < rb.left;
    });
    for (size_t i = 0; i < fields.size() && i < edits.size(); ++i)
        SetWindowTextW(edits[i], fields[i].c_str());
}

int GetAddress(HWND control, uint32_t& networkOrder)
{
    DWORD hostOrder = 0;
    const int filled = static_cast<int>(
        SendMessageW(control, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&hostOrder)));
    networkOrder = ((hostOrder >> 24) & 0xFF) | ((hostOrder >> 8) & 0xFF00) |
                   ((hostOrder << 8) & 0xFF0000) | (hostOrder << 24);
    return filled;
}

HFONT IpControlFieldFont(HWND control)
{
    HWND field = GetWindow(control, GW_CHILD);
    return field ? reinterpret_cast<HFONT>(SendMessageW(field, WM_GETFONT, 0, 0)) : nullptr;
}

void ReleaseLeftOverIpControlFont(HFONT font)
{
    static const bool underWine =
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    // A handle whose object is already gone has type 0 and is skipped.
    if (underWine && font && GetObjectType(font) == OBJ_FONT) DeleteObject(font);
}

ReceivedMessage Command(WPARAM code, LPARAM value)
{
    return ReceivedCommand(code, value);
}

ReceivedMessage Block(ULONG_PTR code, const void* payload, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(payload);
    return ReceivedData(code, std::vector<uint8_t>(bytes, bytes + size));
}

ReceivedMessage SearchRequest(HWND addDialog, uint32_t ip)
{
    // Window handles carry only 32 significant bits, even in a 64-bit process, so the cut loses
    // nothing.
    const uint32_t request[2] = {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(addDialog)),
                                 ip};
    return Block(kDataFindMacAddress, request, sizeof request);
}

void ClickHeader(HWND dlg, HWND list, int column)
{
    NMLISTVIEW click = {};
    click.hdr.hwndFrom = list;
    click.hdr.idFrom = IDC_LIST;
    click.hdr.code = LVN_COLUMNCLICK;
    // A column click concerns no item, which the list view reports as -1.
    click.iItem = -1;
    click.iSubItem = column;
    SendMessageW(dlg, WM_NOTIFY, IDC_LIST, reinterpret_cast<LPARAM>(&click));
}

std::string LeaksOverTwoHundredRuns(const std::function<bool()>& run)
{
    return uitest::LeakAcrossBatches({50, 50}, [&](int runs) {
        int done = 0;
        // Stops at the first test failure rather than repeating it; the count returned is then
        // short of runs.
        for (int i = 0; i < runs && !testing::Test::HasFailure(); ++i) done += run() ? 1 : 0;
        return done;
    });
}

LRESULT SendBlock(HWND window, HWND sender, ULONG_PTR code, const void* payload, size_t size)
{
    COPYDATASTRUCT block = {};
    block.dwData = code;
    block.cbData = static_cast<DWORD>(size);
    block.lpData = const_cast<void*>(payload);
    // WM_COPYDATA has to be sent, since block and payload need to stay valid only until the
    // receiver returns.
    return SendMessageW(window, WM_COPYDATA, reinterpret_cast<WPARAM>(sender),
                        reinterpret_cast<LPARAM>(&block));
}

}  // namespace guardtest
