// The window toolkit on real windows: objects bound to their windows from
// the first message on, message maps, dialog procedure results, modal runs,
// subclassing, double-buffered painting, dialog resizing, control colours
// and the resource owners.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "ModalScript.h"
#include "ResourceCounts.h"
#include "ToolkitTestIds.h"
#include "UiTest.h"
#include "toolkit/CriticalSection.h"
#include "toolkit/CtlColored.h"
#include "toolkit/DialogImpl.h"
#include "toolkit/DialogResize.h"
#include "toolkit/DoubleBuffer.h"
#include "toolkit/Gdi.h"
#include "toolkit/Handle.h"
#include "toolkit/Icon.h"
#include "toolkit/ImageList.h"
#include "toolkit/WindowImpl.h"

namespace {

using uitest::Capture;
using uitest::ModalScript;
using uitest::CaptureWindow;
using uitest::Describe;
using uitest::TestParent;

// Messages of the tests' own.
constexpr UINT kMsgEndByMessage = WM_APP + 1;  // a modal probe ends with 42
// CEditHook answers this same message with 9 and an edit control that is not subclassed with 0, so
// the reply alone tells which procedure took it.
constexpr UINT kMsgAnswered = WM_APP + 2;      // answered with 0x5555
constexpr UINT kMsgUnhandled = WM_APP + 3;     // in no map
constexpr UINT kMsgRaw = WM_APP + 4;           // answered by a raw subclass
constexpr UINT_PTR kEndTimer = 1;

void FillSolid(HDC dc, const RECT& rc, COLORREF colour)
{
    // The temporary brush is deleted when the function returns. FillRect leaves out the right and
    // bottom edges, so a rectangle {10, 10, 30, 30} colours the pixels 10 to 29 in both
    // directions; the checks just outside a filled area rely on that.
    GdiObject<HBRUSH> brush(CreateSolidBrush(colour));
    FillRect(dc, &rc, brush);
}

// A control's rectangle in its parent's client coordinates.
RECT RectInParent(HWND control)
{
    RECT rc;
    GetWindowRect(control, &rc);
    // A RECT has the layout of two POINTs, so a count of 2 converts both corners in one call. The
    // null source window means that the input is in screen coordinates, which is what
    // GetWindowRect gives.
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return EqualRect(&a, &b) != FALSE;
}

// Whether a window of this thread has the given caption.
struct TitleSearch {
    // Borrowed from the caller; it has to stay valid until the enumeration is over.
    const wchar_t* title;
    bool found;
};
// Sets the flag but never clears it, so a later window with another caption cannot undo a match.
// Returning TRUE keeps the enumeration going even after one; FALSE would merely stop it early.
BOOL CALLBACK MatchTitle(HWND hwnd, LPARAM lParam)
{
    auto* search = reinterpret_cast<TitleSearch*>(lParam);
    if (uitest::GetText(hwnd) == search->title) search->found = true;
    return TRUE;
}
// EnumThreadWindows calls MatchTitle for the thread's top-level windows before it returns, which
// is why the search can live on the stack. Child controls are not enumerated, so a control with
// the same text does not count.
bool ThreadHasWindowTitled(const wchar_t* title)
{
    TitleSearch search = {title, false};
    EnumThreadWindows(GetCurrentThreadId(), &MatchTitle, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// One message as a map saw it, and whether the object already had its
// window then.
struct Seen {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    // Worked out while the message is being handled, because the object's handle and current
    // message have moved on by the time a test looks at the record.
    bool bound;
};

// Filters the record down to the wanted messages, in the order they arrived and with repeats kept.
// Comparing the result with {WM_SETFONT, WM_INITDIALOG} therefore checks the order and also that
// each of them came exactly once. The order inside the wanted list plays no part.
std::vector<UINT> Only(const std::vector<Seen>& seen, std::initializer_list<UINT> wanted)
{
    std::vector<UINT> out;
    for (const Seen& s : seen)
        for (UINT w : wanted)
            if (s.msg == w) out.push_back(s.msg);
    return out;
}

// Gives the first record of the message, or null when it never came. The pointer goes into the
// vector, so it is good only until another message is recorded there; callers use it while no
// further record is added.
const Seen* Find(const std::vector<Seen>& seen, UINT msg)
{
    for (const Seen& s : seen)
        if (s.msg == msg) return &s;
    return nullptr;
}

// ---------------------------------------------------------------------------
// A dialog that records what reaches its map and answers a few messages of
// each kind the dialog manager treats differently.

class CProbeDlg : public CDialogImpl<CProbeDlg> {
public:
    enum { IDD = IDD_TK_PROBE };

    // How a modal run ends itself once it is up.
    enum class Ending { None, PostedMessage, Timer, CancelCommand };

    CProbeDlg() : m_brush(CreateSolidBrush(RGB(1, 2, 3))), m_icon(LoadIconW(nullptr, IDI_ASTERISK)) {}

    // Has to be set before DoModal, since OnInitDialog reads it once, when the dialog comes up.
    // Modeless tests leave it at None and destroy the window themselves.
    Ending ending = Ending::None;
    // Not cleared between windows: an object that creates a second window goes on adding to the
    // same list, so the last entry belongs to the latest window.
    std::vector<Seen> seen;
    // One entry for each window that has gone. The handles in it no longer name a window and serve
    // for comparison only.
    std::vector<HWND> finalMessages;
    HBRUSH brush() const { return m_brush; }
    HICON icon() const { return m_icon; }

    // The range line has to stay first. It notes each message from 1 to 0xFFFF and declines it, so
    // that the search goes on to the specific lines below. Placed further down, it would miss
    // whatever a line above it had already taken.
    BEGIN_MSG_MAP(CProbeDlg)
        MESSAGE_RANGE_HANDLER(1, 0xFFFF, OnAnyMessage)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        MESSAGE_HANDLER(kMsgEndByMessage, OnEndByMessage)
        MESSAGE_HANDLER(WM_TIMER, OnTimer)
        COMMAND_ID_HANDLER(IDCANCEL, OnCancel)
        MESSAGE_HANDLER(kMsgAnswered, OnAnswered)
        MESSAGE_HANDLER(WM_COPYDATA, OnCopyData)
        MESSAGE_HANDLER(WM_CTLCOLORSTATIC, OnCtlColorStatic)
        MESSAGE_HANDLER(WM_QUERYDRAGICON, OnQueryDragIcon)
        MESSAGE_HANDLER(WM_VKEYTOITEM, OnVKeyToItem)
    END_MSG_MAP()

    void OnFinalMessage(HWND hwnd) override { finalMessages.push_back(hwnd); }

private:
    LRESULT OnAnyMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
    {
        // Bound means two things at once: the object has its handle, and the message being handled
        // is addressed to that very window. The null test on GetCurrentMessage comes before its
        // use, so a message that arrives with no current message set is recorded as unbound
        // instead of crashing the test.
        seen.push_back({uMsg, wParam, lParam, m_hWnd != nullptr && GetCurrentMessage() &&
                                                  GetCurrentMessage()->hwnd == m_hWnd});
        // Declining is what lets this be a mere observer: the value returned below is dropped and
        // the next matching line gets its turn.
        bHandled = FALSE;
        return 0;
    }
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&)
    {
        // Nothing ends the dialog from in here. The three active endings only queue a message or
        // start a timer, so the modal loop really has to run and dispatch something before
        // EndDialog is called.
        switch (ending) {
        case Ending::PostedMessage: PostMessage(kMsgEndByMessage); break;
        case Ending::Timer: SetTimer(kEndTimer, 10); break;
        // Takes the same way as a click on a Cancel button: a WM_COMMAND with the id in the low
        // word and BN_CLICKED in the high word, which the COMMAND_ID_HANDLER line picks up.
        case Ending::CancelCommand: PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED)); break;
        case Ending::None: break;
        }
        // TRUE lets the dialog manager give the focus to the first control itself.
        return TRUE;
    }
    LRESULT OnEndByMessage(UINT, WPARAM, LPARAM, BOOL&)
    {
        EndDialog(42);
        return 0;
    }
    LRESULT OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled)
    {
        // Timers with another id are passed on to the lines below and then to the default
        // processing.
        if (wParam != kEndTimer) {
            bHandled = FALSE;
            return 0;
        }
        // The timer repeats until it is killed, so it is stopped before the run is ended;
        // otherwise it could fire again while the dialog is still there.
        KillTimer(kEndTimer);
        EndDialog(7);
        return 0;
    }
    LRESULT OnCancel(WORD, WORD wID, HWND, BOOL&)
    {
        // Passes the command id on as the result, so the modal run returns IDCANCEL in this case.
        EndDialog(wID);
        return 0;
    }
    // Neither 0 nor 1, so a sender that was given the dialog procedure's plain TRUE or FALSE
    // instead of the handler's value would notice.
    LRESULT OnAnswered(UINT, WPARAM, LPARAM, BOOL&) { return 0x5555; }
    LRESULT OnCopyData(UINT, WPARAM, LPARAM, BOOL&) { return 77; }
    LRESULT OnCtlColorStatic(UINT, WPARAM, LPARAM, BOOL&)
    {
        // The dialog keeps ownership of the brush. The receiver paints with the handle after this
        // returns, so the brush has to live as long as the object does.
        return reinterpret_cast<LRESULT>(m_brush.get());
    }
    LRESULT OnQueryDragIcon(UINT, WPARAM, LPARAM, BOOL&) { return reinterpret_cast<LRESULT>(m_icon); }
    // A negative answer also shows that the sign survives on the way back to the sender.
    LRESULT OnVKeyToItem(UINT, WPARAM, LPARAM, BOOL&) { return -2; }

    GdiObject<HBRUSH> m_brush;
    // An icon loaded with a null instance is shared by the system and must not be destroyed, so a
    // plain handle is kept here, while the brush above has an owner that deletes it.
    HICON m_icon;
};

// The empty map is enough, because no window comes into being that could send it a message.
class CMissingDlg : public CDialogImpl<CMissingDlg> {
public:
    enum { IDD = IDD_TK_MISSING };
    BEGIN_MSG_MAP(CMissingDlg)
    END_MSG_MAP()
};

// The dialog manager sends WM_SETFONT before WM_INITDIALOG, while the dialog is still being
// created. An object that was bound only at WM_INITDIALOG would miss it, so the first entry of the
// record and the bound flag of all entries are checked.
TEST(ToolkitDialog, FirstMessagesReachTheMapWithTheObjectBound)
{
    CProbeDlg dlg;
    HWND hwnd = dlg.Create(nullptr, 0x1234ABCD);
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(hwnd, dlg.m_hWnd);

    ASSERT_FALSE(dlg.seen.empty());
    EXPECT_EQ(static_cast<UINT>(WM_SETFONT), dlg.seen.front().msg) << "first message";
    for (const Seen& s : dlg.seen) EXPECT_TRUE(s.bound) << "message " << s.msg;
    // Both the order and the number count here: a message that was passed to the map twice would
    // make the filtered list longer than two entries.
    EXPECT_EQ((std::vector<UINT>{WM_SETFONT, WM_INITDIALOG}),
              Only(dlg.seen, {WM_SETFONT, WM_INITDIALOG}));
    const Seen* setFont = Find(dlg.seen, WM_SETFONT);
    ASSERT_TRUE(setFont);
    // The recorded parameter has to be the real font handle. It is looked up while the dialog
    // still exists, since the font goes with it.
    EXPECT_EQ(static_cast<DWORD>(OBJ_FONT), GetObjectType(reinterpret_cast<HGDIOBJ>(setFont->wParam)));
    const Seen* init = Find(dlg.seen, WM_INITDIALOG);
    ASSERT_TRUE(init);
    EXPECT_EQ(0x1234ABCD, init->lParam) << "init param";

    // The template came from this program's resources, texts in UTF-8.
    EXPECT_EQ(L"探针对话框", dlg.GetWindowText());
    EXPECT_EQ(L"标签", uitest::GetText(dlg.GetDlgItem(IDC_TK_LABEL)));
    dlg.DestroyWindow();
}

// Runs the whole life of a window twice on one object, so any state that a destroyed window left
// behind would make the second Create fail.
TEST(ToolkitDialog, DestroyingAModelessDialogClearsTheHandleThenCallsOnFinalMessage)
{
    CProbeDlg dlg;
    for (int round = 0; round < 2; ++round) {  // the object can make a new window after
        HWND hwnd = dlg.Create(nullptr);
        ASSERT_TRUE(hwnd) << "round " << round;
        // The object already has a window, so this second Create must be refused without
        // disturbing the first; the checks that follow still work on the first handle.
        EXPECT_FALSE(dlg.Create(nullptr)) << "one window per object";
        EXPECT_TRUE(dlg.DestroyWindow());
        EXPECT_FALSE(IsWindow(hwnd));
        EXPECT_EQ(nullptr, dlg.m_hWnd);
        // The list is never cleared, so it holds 1 entry after round 0 and 2 after round 1. A
        // final call that was missing or doubled would show in either round.
        ASSERT_EQ(static_cast<size_t>(round + 1), dlg.finalMessages.size());
        EXPECT_EQ(hwnd, dlg.finalMessages.back());
        // WM_NCDESTROY is the last message a window receives, and the map still has to see it
        // before OnFinalMessage runs and the object is free for another window.
        EXPECT_EQ(static_cast<UINT>(WM_NCDESTROY), dlg.seen.back().msg);
    }
}

struct EndingCase {
    const char* name;
    CProbeDlg::Ending ending;
    // What DoModal has to return: the value the matching handler gives to EndDialog, which for the
    // cancel command is the command's own id.
    INT_PTR result;
};
const EndingCase kEndingCases[] = {
    {"posted message", CProbeDlg::Ending::PostedMessage, 42},
    {"timer", CProbeDlg::Ending::Timer, 7},
    {"cancel command", CProbeDlg::Ending::CancelCommand, IDCANCEL},
};

// Each case takes a fresh dialog and lets it end itself in its own way. The checks after the run
// cover what a modal dialog has to leave behind: no handle, one final call and an owner that takes
// input again.
TEST(ToolkitDialog, ModalRunReturnsWhatEndDialogWasGiven)
{
    TestParent owner(200, 100);
    for (const EndingCase& c : kEndingCases) {
        CProbeDlg dlg;
        dlg.ending = c.ending;
        // The step is empty, so nothing outside the dialog acts on it. The object is there for
        // WatchdogFired, which at the end of the case tells a run that ended on its own from one
        // that had to be stopped.
        ModalScript watchdog(owner, ModalScript::Step());
        EXPECT_EQ(c.result, dlg.DoModal(owner)) << c.name;
        EXPECT_EQ(nullptr, dlg.m_hWnd) << c.name;
        EXPECT_EQ(1u, dlg.finalMessages.size()) << c.name;
        EXPECT_TRUE(IsWindowEnabled(owner)) << c.name << ": owner enabled again";
        // The run is over and the handle is null, so there is nothing to end and the call has to
        // report failure.
        EXPECT_FALSE(dlg.EndDialog(1)) << c.name << ": no dialog left to end";
        EXPECT_FALSE(watchdog.WatchdogFired()) << c.name << ": the run did not end itself";
    }
}

TEST(ToolkitDialog, EndDialogIsForModalRunsOnly)
{
    CProbeDlg dlg;
    HWND hwnd = dlg.Create(nullptr);
    ASSERT_TRUE(hwnd);
    // For a modeless dialog the Win32 EndDialog would not destroy the window. The member function
    // therefore has to refuse and leave the window as it was; DestroyWindow is the way to end this
    // kind.
    EXPECT_FALSE(dlg.EndDialog(1));
    EXPECT_TRUE(IsWindow(hwnd));
    dlg.DestroyWindow();
}

// Each way of making a window fails when the object cannot be bound to it,
// with nothing left behind.
TEST(ToolkitBinding, AnObjectThatCannotBeBoundGetsNoWindow)
{
    {
        CProbeDlg dlg;
        // Makes one binding fail and then wears off: the modeless half below has to ask for it
        // again, and the last Create of the test succeeds without further preparation.
        toolkit::testing::FailNextWindowBinding();
        ModalScript watchdog(nullptr, ModalScript::Step());
        EXPECT_EQ(-1, dlg.DoModal(nullptr));
        // The error code has to survive the clean-up of the half-made dialog, so that the caller
        // can still learn why there was no dialog.
        EXPECT_EQ(static_cast<DWORD>(ERROR_OUTOFMEMORY), GetLastError()) << "modal";
        // With no object bound to the window there is nobody to hand messages to, so the map must
        // not have seen even the first one.
        EXPECT_TRUE(dlg.seen.empty()) << "modal";
        EXPECT_FALSE(watchdog.WatchdogFired()) << "the failed run did not end at once";
        EXPECT_EQ(nullptr, dlg.m_hWnd);
    }
    {
        CProbeDlg dlg;
        toolkit::testing::FailNextWindowBinding();
        EXPECT_EQ(nullptr, dlg.Create(nullptr));
        EXPECT_EQ(static_cast<DWORD>(ERROR_OUTOFMEMORY), GetLastError()) << "modeless";
        EXPECT_TRUE(dlg.seen.empty()) << "modeless";
        EXPECT_EQ(nullptr, dlg.m_hWnd);
    }
    // A dialog from this template is a top-level window of the thread, so one that had been left
    // behind would turn up in the search by its caption.
    EXPECT_FALSE(ThreadHasWindowTitled(L"探针对话框"));
    uitest::PumpPending();
    // The next binding works again.
    CProbeDlg dlg;
    EXPECT_TRUE(dlg.Create(nullptr));
    dlg.DestroyWindow();
}

// Look-ups alternate between more windows than the thread remembers at
// once; each window gives its own object, and an unbound window none, even
// right after its object was found through the remembered entries.
TEST(ToolkitBinding, EachWindowFindsItsOwnObjectWhileLookUpsAlternate)
{
    constexpr int kWindows = 7;
    HWND windows[kWindows];
    // Only the addresses are used, as stand-alone identities to compare; the values are never
    // read, so they need no initialising.
    int objects[kWindows];
    for (int i = 0; i < kWindows; ++i) {
        windows[i] = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                     nullptr, nullptr);
        ASSERT_NE(nullptr, windows[i]);
        // Plain STATIC windows are enough, because binding ties a pointer to a window handle and
        // does not need a toolkit class.
        ASSERT_TRUE(toolkit::detail::BindObject(windows[i], &objects[i]));
    }
    for (int round = 0; round < 3; ++round)
        for (int step = 0; step < 2 * kWindows; ++step) {
            // The stride is 2, 3 and 4 in the three rounds. None of these shares a factor with 7,
            // so the 14 steps visit each window exactly twice, in round 0 as 0, 2, 4, 6, 1, 3, 5
            // and again. With 6 windows a stride of 2 would get only to 0, 2 and 4, so keep this
            // in mind when changing kWindows.
            const int i = (step * (round + 2)) % kWindows;
            EXPECT_EQ(&objects[i], toolkit::detail::BoundObject(windows[i]))
                << "round " << round << ", window " << i;
        }
    // The last round ends on the windows 2, 6 and 3, which are 44, 48 and 52 modulo 7. Both
    // windows unbound here were thus looked up a moment ago, and an entry remembered past the
    // unbinding would still give their old object in the loop below.
    toolkit::detail::UnbindObject(windows[2]);
    toolkit::detail::UnbindObject(windows[kWindows - 1]);
    for (int i = 0; i < kWindows; ++i) {
        const bool bound = i != 2 && i != kWindows - 1;
        EXPECT_EQ(bound ? &objects[i] : nullptr, toolkit::detail::BoundObject(windows[i]))
            << "window " << i;
    }
    // Bound again, to another object.
    ASSERT_TRUE(toolkit::detail::BindObject(windows[2], &objects[0]));
    // The same object is now bound to the windows 0 and 2. Look-ups go by window, so that is no
    // conflict, and the earlier object of window 2 must not come back.
    EXPECT_EQ(&objects[0], toolkit::detail::BoundObject(windows[2]));
    EXPECT_EQ(nullptr, toolkit::detail::BoundObject(nullptr));
    for (HWND hwnd : windows) {
        // The windows' own STATIC procedure knows nothing of the binding, so it is removed by hand
        // before each window goes. Window 6 has been unbound already and is simply unbound once
        // more.
        toolkit::detail::UnbindObject(hwnd);
        DestroyWindow(hwnd);
    }
}

// The two ways of starting a dialog report the failure differently: Create gives a null handle and
// DoModal gives -1, which cannot be confused with a result such as IDCANCEL.
TEST(ToolkitDialog, AMissingTemplateGivesNoDialog)
{
    CMissingDlg dlg;
    EXPECT_EQ(nullptr, dlg.Create(nullptr));
    EXPECT_EQ(-1, dlg.DoModal(nullptr));
    EXPECT_EQ(nullptr, dlg.m_hWnd);
}

// The dialog manager takes some answers from the dialog procedure's return
// value and all others from DWLP_MSGRESULT; a sender sees the handler's
// value either way.
struct AnswerCase {
    const char* name;
    UINT msg;
    // A function rather than a value, because the brush and icon handles are known only once a
    // dialog object exists.
    LRESULT (*expected)(const CProbeDlg&);
};
// The first two answers travel through DWLP_MSGRESULT, the next three are ones the dialog manager
// takes from the dialog procedure's return value. Using one route for both kinds would break one
// of the groups. The unhandled message comes last, so a result left over from an earlier case
// would show up instead of 0.
const AnswerCase kAnswerCases[] = {
    {"own message", kMsgAnswered, [](const CProbeDlg&) -> LRESULT { return 0x5555; }},
    {"WM_COPYDATA", WM_COPYDATA, [](const CProbeDlg&) -> LRESULT { return 77; }},
    {"WM_CTLCOLORSTATIC", WM_CTLCOLORSTATIC,
     [](const CProbeDlg& d) { return reinterpret_cast<LRESULT>(d.brush()); }},
    {"WM_QUERYDRAGICON", WM_QUERYDRAGICON,
     [](const CProbeDlg& d) { return reinterpret_cast<LRESULT>(d.icon()); }},
    {"WM_VKEYTOITEM", WM_VKEYTOITEM, [](const CProbeDlg&) -> LRESULT { return -2; }},
    {"unhandled", kMsgUnhandled, [](const CProbeDlg&) -> LRESULT { return 0; }},
};

TEST(ToolkitDialog, SendersGetTheHandlersAnswers)
{
    CProbeDlg dlg;
    HWND hwnd = dlg.Create(nullptr);
    ASSERT_TRUE(hwnd);
    HDC dc = CreateCompatibleDC(nullptr);
    COPYDATASTRUCT data = {1, 0, nullptr};
    for (const AnswerCase& c : kAnswerCases) {
        WPARAM wParam = 0;
        LPARAM lParam = 0;
        // The probe's handlers ignore these parameters. They are filled in all the same, since
        // these are system messages and other code on their way may use the device context,
        // control or data they are meant to carry.
        if (c.msg == WM_CTLCOLORSTATIC) {
            wParam = reinterpret_cast<WPARAM>(dc);
            lParam = reinterpret_cast<LPARAM>(dlg.GetDlgItem(IDC_TK_LABEL).m_hWnd);
        } else if (c.msg == WM_COPYDATA) {
            lParam = reinterpret_cast<LPARAM>(&data);
        } else if (c.msg == WM_VKEYTOITEM) {
            lParam = reinterpret_cast<LPARAM>(dlg.GetDlgItem(IDC_TK_BUTTON).m_hWnd);
        }
        EXPECT_EQ(c.expected(dlg), SendMessageW(hwnd, c.msg, wParam, lParam)) << c.name;
    }
    DeleteDC(dc);
    dlg.DestroyWindow();
}

// A handler that destroys its own window and an OnFinalMessage that deletes
// the object: the object lives until the handler has returned.
class CSelfDestroyingDlg : public CDialogImpl<CSelfDestroyingDlg> {
public:
    enum { IDD = IDD_TK_PROBE };
    // Kept outside the object, because the tests read it after the object has deleted itself.
    struct Report {
        bool handleClearedInHandler = false;
        // A copy of finalRan taken inside the handler. It must stay false: true would mean that
        // OnFinalMessage, and the deletion in it, had already run under the handler's feet.
        bool finalRanInHandler = false;
        bool finalRan = false;
        bool deleted = false;
    };
    explicit CSelfDestroyingDlg(Report& report) : m_report(report) {}
    ~CSelfDestroyingDlg() override { m_report.deleted = true; }

    BEGIN_MSG_MAP(CSelfDestroyingDlg)
        COMMAND_ID_HANDLER(IDC_TK_BUTTON, OnButton)
    END_MSG_MAP()

    void OnFinalMessage(HWND) override
    {
        m_report.finalRan = true;
        // The object has to come from new, as it does in the test below. Nothing may touch a
        // member after this line, so the report is written first.
        delete this;
    }

private:
    LRESULT OnButton(WORD, WORD, HWND, BOOL&)
    {
        // The window is gone when this returns, yet the two lines below still read members. That
        // works only because the final call is put off until the handler has returned.
        DestroyWindow();
        m_report.handleClearedInHandler = m_hWnd == nullptr;
        m_report.finalRanInHandler = m_report.finalRan;
        return 0;
    }

    // Refers to a local of the test, which has to outlive the object since the destructor still
    // writes to it.
    Report& m_report;
};

// The counterpart for a window with its own window procedure. Messages reach it on another path
// than those of a dialog, so the late deletion has to be shown for both.
class CSelfDestroyingWindow : public CWindowImpl<CSelfDestroyingWindow> {
public:
    using Report = CSelfDestroyingDlg::Report;
    explicit CSelfDestroyingWindow(Report& report) : m_report(report) {}
    ~CSelfDestroyingWindow() override { m_report.deleted = true; }

    BEGIN_MSG_MAP(CSelfDestroyingWindow)
        MESSAGE_HANDLER(WM_LBUTTONDOWN, OnButtonDown)
    END_MSG_MAP()

    void OnFinalMessage(HWND) override
    {
        m_report.finalRan = true;
        delete this;
    }

private:
    LRESULT OnButtonDown(UINT, WPARAM, LPARAM, BOOL&)
    {
        DestroyWindow();
        // Read after the window has gone: the handle is already null although the object itself is
        // still alive.
        m_report.handleClearedInHandler = m_hWnd == nullptr;
        m_report.finalRanInHandler = m_report.finalRan;
        return 0;
    }

    Report& m_report;
};

TEST(ToolkitBinding, AHandlerMayDestroyItsWindowAndTheObjectWithIt)
{
    TestParent parent(200, 100);
    struct Case {
        const char* name;
        // Creates the object on the heap and hands back just the window. The object is its own
        // owner from then on, so the test keeps no pointer to it that could dangle.
        HWND (*make)(HWND parent, CSelfDestroyingDlg::Report& report);
        UINT msg;
        WPARAM wParam;
    };
    const Case cases[] = {
        {"dialog",
         [](HWND, CSelfDestroyingDlg::Report& r) { return (new CSelfDestroyingDlg(r))->Create(nullptr); },
         WM_COMMAND, MAKEWPARAM(IDC_TK_BUTTON, BN_CLICKED)},
        {"window",
         [](HWND p, CSelfDestroyingDlg::Report& r) {
             RECT rc = {0, 0, 50, 50};
             return (new CSelfDestroyingWindow(r))->Create(p, rc);
         },
         WM_LBUTTONDOWN, MK_LBUTTON},
    };
    for (const Case& c : cases) {
        CSelfDestroyingDlg::Report report;
        HWND hwnd = c.make(parent, report);
        ASSERT_TRUE(hwnd) << c.name;
        // SendMessageW returns after the window procedure is through, which includes the final
        // call that was put off. All flags of the report are therefore settled by the next line.
        SendMessageW(hwnd, c.msg, c.wParam, 0);
        EXPECT_FALSE(IsWindow(hwnd)) << c.name;
        EXPECT_TRUE(report.handleClearedInHandler) << c.name;
        EXPECT_FALSE(report.finalRanInHandler) << c.name << ": object deleted under its handler";
        EXPECT_TRUE(report.finalRan) << c.name;
        EXPECT_TRUE(report.deleted) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Windows of their own class, and message maps.

template <class T>
class CMapMixin {
public:
    BEGIN_MSG_MAP(CMapMixin)
        MESSAGE_HANDLER(WM_APP + 20, OnMixin)
        MESSAGE_HANDLER(WM_APP + 21, OnMixinDeclines)
        MESSAGE_HANDLER(WM_APP + 22, OnMixin)  // shadowed by the line above the chain
    END_MSG_MAP()

    LRESULT OnMixin(UINT, WPARAM, LPARAM, BOOL&)
    {
        // The log belongs to the class that mixes this in. T has to derive from CMapMixin<T> and
        // let the mixin reach a member called log.
        static_cast<T*>(this)->log += "mixin;";
        return 400;
    }
    LRESULT OnMixinDeclines(UINT, WPARAM, LPARAM, BOOL& bHandled)
    {
        static_cast<T*>(this)->log += "mixin declines;";
        bHandled = FALSE;
        // A value returned together with a declined message has to be dropped. The test expects
        // 500 from the line below the chain, not this 1.
        return 1;
    }
};

// The command range includes both ends, 20 and 29. Its first id outside is 30, which is also
// kIdNotify, so the case past the range shows as well that a WM_COMMAND is not taken by the line
// for notifications.
constexpr int kIdA = 10, kIdB = 11, kIdRangeFirst = 20, kIdRangeLast = 29, kIdNotify = 30;

class CMapWindow : public CWindowImpl<CMapWindow>, public CMapMixin<CMapWindow> {
public:
    // Each handler adds its name and a semicolon, so the text shows which lines ran and in what
    // order. The test empties it before each message.
    std::string log;

    // The order of the lines is what is being tested. WM_APP + 11 stands twice so that the second
    // line runs after the first declines, WM_APP + 22 stands above the chain and hides the mixin's
    // line, and WM_APP + 21 stands below it and is reached only because the mixin declines.
    BEGIN_MSG_MAP(CMapWindow)
        MESSAGE_HANDLER(WM_APP + 22, OnBeforeChain)
        MESSAGE_HANDLER(WM_APP + 10, OnMessage)
        MESSAGE_HANDLER(WM_APP + 11, OnPassOn)
        MESSAGE_HANDLER(WM_APP + 11, OnAfterPassOn)
        MESSAGE_RANGE_HANDLER(WM_APP + 12, WM_APP + 15, OnMessageRange)
        COMMAND_ID_HANDLER(kIdA, OnCommandA)
        COMMAND_HANDLER(kIdB, BN_DOUBLECLICKED, OnCommandBDoubleClicked)
        COMMAND_RANGE_HANDLER(kIdRangeFirst, kIdRangeLast, OnCommandRange)
        NOTIFY_HANDLER(kIdNotify, NM_CLICK, OnNotifyClick)
        NOTIFY_CODE_HANDLER(NM_DBLCLK, OnNotifyDoubleClick)
        CHAIN_MSG_MAP(CMapMixin<CMapWindow>)
        MESSAGE_HANDLER(WM_APP + 21, OnAfterChain)
    END_MSG_MAP()

private:
    LRESULT OnBeforeChain(UINT, WPARAM, LPARAM, BOOL&) { log += "before chain;"; return 501; }
    LRESULT OnMessage(UINT, WPARAM wParam, LPARAM lParam, BOOL&)
    {
        log += "message;";
        // Uses both parameters, so 3 and 4 have to arrive unchanged to give 7.
        return static_cast<LRESULT>(wParam + lParam);
    }
    LRESULT OnPassOn(UINT, WPARAM, LPARAM, BOOL& bHandled)
    {
        log += "pass on;";
        bHandled = FALSE;
        return 1;
    }
    LRESULT OnAfterPassOn(UINT, WPARAM, LPARAM, BOOL&) { log += "after pass on;"; return 101; }
    LRESULT OnMessageRange(UINT uMsg, WPARAM, LPARAM, BOOL&)
    {
        log += "range;";
        // Gives back the distance from WM_APP, so the two ends of the range answer 12 and 15 and
        // prove that the real message number was passed on.
        return uMsg - WM_APP;
    }
    LRESULT OnCommandA(WORD code, WORD id, HWND control, BOOL&)
    {
        log += "command a;";
        // Packs all three arguments into one number. A click (code 0) on id 10 from the window
        // itself gives 100010, and code 7 on the same id with no control gives 7010.
        return code * 1000 + id + (control == m_hWnd ? 100000 : 0);
    }
    LRESULT OnCommandBDoubleClicked(WORD, WORD, HWND, BOOL&) { log += "command b;"; return 201; }
    LRESULT OnCommandRange(WORD, WORD id, HWND, BOOL&) { log += "command range;"; return id; }
    LRESULT OnNotifyClick(int idCtrl, LPNMHDR, BOOL&) { log += "click;"; return 300 + idCtrl; }
    LRESULT OnNotifyDoubleClick(int, LPNMHDR pnmh, BOOL&)
    {
        log += "double click;";
        // The id is read from the structure and not from the first argument, so the pointer has to
        // arrive intact.
        return 600 + static_cast<LRESULT>(pnmh->idFrom);
    }
    LRESULT OnAfterChain(UINT, WPARAM, LPARAM, BOOL&) { log += "after chain;"; return 500; }
};

TEST(ToolkitMessageMap, EachMessageReachesTheFirstLineThatTakesIt)
{
    TestParent parent(200, 100);
    CMapWindow wnd;
    RECT rc = {0, 0, 100, 50};
    HWND hwnd = wnd.Create(parent, rc);
    ASSERT_TRUE(hwnd);
    const LPARAM self = reinterpret_cast<LPARAM>(hwnd);

    // The four notifications pair ids and codes so that each line is hit and missed once. A click
    // on 30 fits the line for id and code, a click on 31 fits none, and a double click fits the
    // code line whatever its id, giving 630 for 30 and 632 for 32.
    NMHDR click = {hwnd, static_cast<UINT_PTR>(kIdNotify), static_cast<UINT>(NM_CLICK)};
    NMHDR clickOther = {hwnd, static_cast<UINT_PTR>(kIdNotify + 1), static_cast<UINT>(NM_CLICK)};
    NMHDR doubleClickSame = {hwnd, static_cast<UINT_PTR>(kIdNotify), static_cast<UINT>(NM_DBLCLK)};
    NMHDR doubleClick = {hwnd, static_cast<UINT_PTR>(kIdNotify + 2), static_cast<UINT>(NM_DBLCLK)};
    struct Case {
        const char* name;
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        // An empty text means that no line of the map took the message; the result is then the 0
        // of the default processing.
        const char* log;
        LRESULT result;
    };
    const Case cases[] = {
        {"message", WM_APP + 10, 3, 4, "message;", 7},
        {"declined line", WM_APP + 11, 0, 0, "pass on;after pass on;", 101},
        {"range start", WM_APP + 12, 0, 0, "range;", 12},
        {"range end", WM_APP + 15, 0, 0, "range;", 15},
        {"past the range", WM_APP + 16, 0, 0, "", 0},
        {"command id", WM_COMMAND, MAKEWPARAM(kIdA, BN_CLICKED), self, "command a;", 100000 + kIdA},
        {"command id, any code", WM_COMMAND, MAKEWPARAM(kIdA, 7), 0, "command a;", 7000 + kIdA},
        {"command id and code", WM_COMMAND, MAKEWPARAM(kIdB, BN_DOUBLECLICKED), 0, "command b;", 201},
        {"command id, other code", WM_COMMAND, MAKEWPARAM(kIdB, BN_CLICKED), 0, "", 0},
        {"command range", WM_COMMAND, MAKEWPARAM(kIdRangeFirst + 4, 0), 0, "command range;",
         kIdRangeFirst + 4},
        {"command range end", WM_COMMAND, MAKEWPARAM(kIdRangeLast, 0), 0, "command range;",
         kIdRangeLast},
        {"past the command range", WM_COMMAND, MAKEWPARAM(kIdRangeLast + 1, 0), 0, "", 0},
        {"notify id and code", WM_NOTIFY, kIdNotify, reinterpret_cast<LPARAM>(&click), "click;",
         300 + kIdNotify},
        {"notify id, other code", WM_NOTIFY, kIdNotify, reinterpret_cast<LPARAM>(&doubleClickSame),
         "double click;", 600 + kIdNotify},
        {"notify, other id", WM_NOTIFY, kIdNotify + 1, reinterpret_cast<LPARAM>(&clickOther), "", 0},
        {"notify code", WM_NOTIFY, kIdNotify + 2, reinterpret_cast<LPARAM>(&doubleClick),
         "double click;", 600 + kIdNotify + 2},
        {"chained map", WM_APP + 20, 0, 0, "mixin;", 400},
        {"chained map declines", WM_APP + 21, 0, 0, "mixin declines;after chain;", 500},
        {"line above the chain first", WM_APP + 22, 0, 0, "before chain;", 501},
    };
    for (const Case& c : cases) {
        wnd.log.clear();
        EXPECT_EQ(c.result, SendMessageW(hwnd, c.msg, c.wParam, c.lParam)) << c.name;
        EXPECT_EQ(c.log, wnd.log) << c.name;
    }

    // What no line takes gets the default processing.
    wnd.log.clear();
    // Setting the text is a message too, WM_SETTEXT. It is in no line, so the window can keep its
    // caption only if the message goes on to the default processing.
    EXPECT_TRUE(SetWindowTextW(hwnd, L"默认处理"));
    EXPECT_EQ(L"默认处理", wnd.GetWindowText());
    EXPECT_EQ("", wnd.log);
    wnd.DestroyWindow();
}

// Records the first messages of a window of its own class.
template <class T>
class CRecordingWindow : public CWindowImpl<T> {
public:
    std::vector<Seen> seen;
    std::vector<HWND> finalMessages;
    // The pointer WM_CREATE carried, to be compared with the one given to Create.
    void* createParam = nullptr;

    BEGIN_MSG_MAP(CRecordingWindow)
        MESSAGE_RANGE_HANDLER(1, 0xFFFF, OnAnyMessage)
        MESSAGE_HANDLER(WM_CREATE, OnCreate)
    END_MSG_MAP()

    void OnFinalMessage(HWND hwnd) override { finalMessages.push_back(hwnd); }

private:
    LRESULT OnAnyMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
    {
        const MSG* current = this->GetCurrentMessage();
        // A current message that names the object's own handle already implies that the handle is
        // set, so the null test on the message is the only one needed.
        seen.push_back({uMsg, wParam, lParam, current && current->hwnd == this->m_hWnd});
        bHandled = FALSE;
        return 0;
    }
    LRESULT OnCreate(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
    {
        // The creation data is valid only during the message, so the one pointer of interest is
        // copied out here.
        createParam = reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams;
        // Declined, because the handler only looks on and the default processing of WM_CREATE is
        // to go ahead.
        bHandled = FALSE;
        return 0;
    }
};

class CNamedWindow : public CRecordingWindow<CNamedWindow> {
public:
    static const wchar_t* GetWndClassName() { return L"ToolkitTestNamedWindow"; }
};
class CUnnamedWindow : public CRecordingWindow<CUnnamedWindow> {};
// Has the same empty body as CUnnamedWindow on purpose. The two differ as types only, which has to
// be enough to give their windows different class names.
class COtherUnnamedWindow : public CRecordingWindow<COtherUnnamedWindow> {};

std::wstring ClassOf(HWND hwnd)
{
    // Zeroed first, so a failing call gives an empty name instead of leftover stack contents.
    wchar_t name[256] = {};
    GetClassNameW(hwnd, name, 256);
    return name;
}

TEST(ToolkitWindow, CreateBindsFromTheFirstMessageAndRegistersAClassPerType)
{
    TestParent parent(200, 100);
    CNamedWindow named;
    CUnnamedWindow unnamed;
    COtherUnnamedWindow other;
    int createParam = 0;
    RECT rc = {5, 6, 55, 36};
    // The zeros are the two styles, to be filled in from the traits. The 77 and the address come
    // back further down as control id and creation parameter.
    HWND hwnd = named.Create(parent, rc, L"named", 0, 0, 77, &createParam);
    ASSERT_TRUE(hwnd);
    ASSERT_TRUE(unnamed.Create(parent, rc));
    // Passes the rectangle by address where the line above passes it by reference; both forms have
    // to be accepted.
    ASSERT_TRUE(other.Create(parent, &rc));

    ASSERT_FALSE(named.seen.empty());
    EXPECT_EQ(static_cast<UINT>(WM_NCCREATE), named.seen.front().msg);
    for (const Seen& s : named.seen) EXPECT_TRUE(s.bound) << "message " << s.msg;
    EXPECT_TRUE(Find(named.seen, WM_CREATE));
    EXPECT_EQ(&createParam, named.createParam);

    EXPECT_EQ(L"ToolkitTestNamedWindow", ClassOf(hwnd));
    EXPECT_NE(ClassOf(unnamed), ClassOf(other));
    EXPECT_NE(ClassOf(unnamed), ClassOf(hwnd));

    // The traits' style for a style of 0, the id, the place and the text.
    EXPECT_EQ(static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS),
              named.GetStyle() & (WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_POPUP));
    EXPECT_EQ(77, named.GetDlgCtrlID());
    EXPECT_TRUE(SameRect(rc, RectInParent(hwnd))) << Describe(RectInParent(hwnd));
    EXPECT_EQ(L"named", named.GetWindowText());

    // A second window of a registered class.
    CNamedWindow second;
    // The class was registered by the first window of this type, so this Create has to use the
    // existing registration rather than fail over a duplicate name.
    EXPECT_TRUE(second.Create(parent, rc));

    EXPECT_TRUE(named.DestroyWindow());
    EXPECT_EQ(nullptr, named.m_hWnd);
    // The final call still gets the old handle as its argument, although the object's own handle
    // has been cleared.
    EXPECT_EQ((std::vector<HWND>{hwnd}), named.finalMessages);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST(ToolkitBinding, AWindowThatCannotBeBoundIsNotCreated)
{
    TestParent parent(200, 100);
    CUnnamedWindow wnd;
    toolkit::testing::FailNextWindowBinding();
    EXPECT_EQ(nullptr, wnd.Create(parent));
    EXPECT_EQ(static_cast<DWORD>(ERROR_OUTOFMEMORY), GetLastError());
    EXPECT_EQ(nullptr, wnd.m_hWnd);
    // The parent had no children before, so a half-made window left behind would be found here.
    EXPECT_EQ(nullptr, GetWindow(parent, GW_CHILD));
    EXPECT_TRUE(wnd.Create(parent));
}

// ---------------------------------------------------------------------------
// Subclassing the controls of a dialog.

class CEditHook : public CWindowImpl<CEditHook> {
public:
    // The texts are copied, since the string behind lParam belongs to the sender and need not
    // outlive the message.
    std::vector<std::wstring> texts;
    std::vector<HWND> finalMessages;

    BEGIN_MSG_MAP(CEditHook)
        MESSAGE_HANDLER(WM_SETTEXT, OnSetText)
        MESSAGE_HANDLER(kMsgAnswered, OnAnswered)
    END_MSG_MAP()

    void OnFinalMessage(HWND hwnd) override { finalMessages.push_back(hwnd); }

private:
    // Sees the text and lets the edit control store it.
    LRESULT OnSetText(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
    {
        texts.push_back(reinterpret_cast<const wchar_t*>(lParam));
        bHandled = FALSE;
        return 0;
    }
    LRESULT OnAnswered(UINT, WPARAM, LPARAM, BOOL&) { return 9; }
};

// A plain window procedure has no object to keep this in, so it is global. It serves one raw
// subclass at a time and has to be set again whenever the procedure is installed on another
// control.
WNDPROC g_belowRawSubclass = nullptr;
LRESULT CALLBACK RawSubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Answered without calling the procedure below, so a reply of 77 proves that this one is still
    // on top.
    if (msg == kMsgRaw) return 77;
    return CallWindowProcW(g_belowRawSubclass, hwnd, msg, wParam, lParam);
}

LONG_PTR ProcOf(HWND hwnd)
{
    return GetWindowLongPtrW(hwnd, GWLP_WNDPROC);
}

TEST(ToolkitSubclassing, TheObjectSeesTheControlsMessagesFirstAndUnsubclassingRestoresTheControl)
{
    CProbeDlg dlg;
    ASSERT_TRUE(dlg.Create(nullptr));
    HWND edit = dlg.GetDlgItem(IDC_TK_EDIT);
    // Taken before anything is subclassed, as this is the value that the control has to return to
    // each time.
    const LONG_PTR original = ProcOf(edit);

    CEditHook hook;
    ASSERT_TRUE(hook.SubclassWindow(edit));
    EXPECT_EQ(edit, hook.m_hWnd);
    EXPECT_NE(original, ProcOf(edit));
    SetWindowTextW(edit, L"abc");
    // One entry shows that the message passed through the object once. The check after it shows
    // that declining the message let it go on to the edit control's own procedure.
    EXPECT_EQ((std::vector<std::wstring>{L"abc"}), hook.texts);
    EXPECT_EQ(L"abc", uitest::GetText(edit)) << "the edit control still stores its text";
    EXPECT_EQ(9, SendMessageW(edit, kMsgAnswered, 0, 0));

    CEditHook second;
    // The control already has an object. A second one has to be refused while the first is
    // attached, and the same object succeeds further down once the control is free.
    EXPECT_FALSE(second.SubclassWindow(edit)) << "one object per window";

    EXPECT_EQ(edit, hook.UnsubclassWindow());
    EXPECT_EQ(original, ProcOf(edit));
    EXPECT_EQ(nullptr, hook.m_hWnd);
    SetWindowTextW(edit, L"def");
    EXPECT_EQ(1u, hook.texts.size()) << "no messages after unsubclassing";
    EXPECT_EQ(L"def", uitest::GetText(edit));
    EXPECT_EQ(0, SendMessageW(edit, kMsgAnswered, 0, 0));
    // OnFinalMessage marks the end of a window. Giving a control back is not that, so the list has
    // to stay empty.
    EXPECT_TRUE(hook.finalMessages.empty()) << "the control lives on";

    EXPECT_TRUE(second.SubclassWindow(edit)) << "free to take over again";
    EXPECT_EQ(edit, second.UnsubclassWindow());

    // An object that goes away before its control gives the control back.
    {
        CEditHook shortLived;
        // Nothing calls UnsubclassWindow here: the object's destructor has to do it at the closing
        // brace. Otherwise the control would keep calling a procedure whose object no longer
        // exists.
        ASSERT_TRUE(shortLived.SubclassWindow(edit));
    }
    EXPECT_EQ(original, ProcOf(edit));
    SetWindowTextW(edit, L"ghi");
    EXPECT_EQ(L"ghi", uitest::GetText(edit));
    dlg.DestroyWindow();
}

TEST(ToolkitSubclassing, UnsubclassingLeavesAProcedurePutOnTopInPlace)
{
    CProbeDlg dlg;
    ASSERT_TRUE(dlg.Create(nullptr));
    HWND edit = dlg.GetDlgItem(IDC_TK_EDIT);
    const LONG_PTR original = ProcOf(edit);

    CEditHook hook;
    ASSERT_TRUE(hook.SubclassWindow(edit));
    // The call returns the procedure it replaces, here the one of the hook. Messages now go from
    // RawSubclassProc to the hook and from there to the edit control.
    g_belowRawSubclass = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RawSubclassProc)));

    // The control's current procedure is no longer the hook's. Putting the original back would
    // remove RawSubclassProc from the chain too, so the call has to refuse and change nothing.
    EXPECT_EQ(nullptr, hook.UnsubclassWindow()) << "would cut the procedure on top off";
    EXPECT_EQ(77, SendMessageW(edit, kMsgRaw, 0, 0));
    EXPECT_EQ(9, SendMessageW(edit, kMsgAnswered, 0, 0)) << "still subclassed below it";

    // Procedures come off in the reverse order of going on. With the raw one removed the hook's is
    // on top again, and the same call that was refused above now succeeds.
    SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_belowRawSubclass));
    EXPECT_EQ(edit, hook.UnsubclassWindow());
    EXPECT_EQ(original, ProcOf(edit));
    dlg.DestroyWindow();
}

TEST(ToolkitSubclassing, AControlDestroyedWithItsDialogLetsGoOfItsObject)
{
    CProbeDlg dlg;
    ASSERT_TRUE(dlg.Create(nullptr));
    HWND edit = dlg.GetDlgItem(IDC_TK_EDIT);
    CEditHook hook;
    ASSERT_TRUE(hook.SubclassWindow(edit));
    // Destroying the dialog destroys its child controls, so the hook loses its window without a
    // call of its own and has to end up as if its window had been destroyed directly.
    dlg.DestroyWindow();
    EXPECT_EQ(nullptr, hook.m_hWnd);
    EXPECT_EQ((std::vector<HWND>{edit}), hook.finalMessages);
}

// ---------------------------------------------------------------------------
// Double-buffered painting.

class CPaintWindow : public CWindowImpl<CPaintWindow>, public CDoubleBufferImpl<CPaintWindow> {
public:
    // Placed so that a square drawn with a wrong origin lands elsewhere.
    static constexpr RECT kLeftSquare = {10, 10, 30, 30};
    // The squares lie wholly in different halves of the 100 by 60 window: the left one covers x
    // from 10 to 29, this one x from 70 to 89. Repainting just one half must therefore touch just
    // one of them.
    static constexpr RECT kRightSquare = {70, 35, 90, 55};
    // The colours are members so that a test can change them between two paintings and tell fresh
    // pixels from those that were kept.
    COLORREF background = RGB(0x20, 0x40, 0x60);
    COLORREF square = RGB(0xE0, 0x30, 0x10);
    int paints = 0;
    // What the last DoPaint drew into: a memory DC, and its bitmap's size.
    DWORD paintTarget = 0;
    SIZE paintBitmap = {0, 0};

    BEGIN_MSG_MAP(CPaintWindow)
        CHAIN_MSG_MAP(CDoubleBufferImpl<CPaintWindow>)
    END_MSG_MAP()

    // The whole client area in client coordinates: the background and a
    // square in each half.
    void DoPaint(HDC dc)
    {
        ++paints;
        paintTarget = GetObjectType(dc);
        BITMAP bm = {};
        // Asks the bitmap selected into the target for its size, which reveals how large a buffer
        // was made. The structure is zeroed first, so a target without such a bitmap reports 0 by
        // 0.
        GetObjectW(GetCurrentObject(dc, OBJ_BITMAP), sizeof(bm), &bm);
        paintBitmap = {bm.bmWidth, bm.bmHeight};
        RECT client;
        // The window's client area, not the size of the target. The drawing ignores that a smaller
        // buffer may stand behind it and leaves shifting and clipping to the caller.
        GetClientRect(&client);
        FillSolid(dc, client, background);
        FillSolid(dc, kLeftSquare, square);
        FillSolid(dc, kRightSquare, square);
    }
};

// A 32-bit DIB filled with one colour, selected into a memory DC.
class Canvas {
public:
    Canvas(int width, int height, COLORREF fill) : m_width(width)
    {
        BITMAPINFO bmi = uitest::TopDownBitmapInfo(width, height);
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap.reset(CreateDIBSection(m_dc, &bmi, DIB_RGB_COLORS, &m_bits, nullptr, 0));
        // The bitmap that was selected before is kept, since it has to go back into the context
        // before the context is deleted.
        m_previous = SelectObject(m_dc, m_bitmap);
        RECT all = {0, 0, width, height};
        FillSolid(m_dc, all, fill);
    }
    ~Canvas()
    {
        // A bitmap cannot be deleted while it is selected into a context. The old one is put back
        // first, and m_bitmap is destroyed as a member after this body has finished.
        SelectObject(m_dc, m_previous);
        DeleteDC(m_dc);
    }
    HDC dc() const { return m_dc; }
    uint32_t At(int x, int y) const
    {
        // GDI may hold drawing calls back in a batch. The pixels are read straight from memory, so
        // the batch has to be carried out first.
        GdiFlush();
        // Rows of 32-bit pixels need no padding, so a row is m_width entries long: with a width of
        // 100 the pixel (20, 20) is entry 2020. The top byte is masked off, as it is no part of
        // the colour.
        return static_cast<const uint32_t*>(m_bits)[y * m_width + x] & 0x00FFFFFF;
    }

private:
    int m_width;
    HDC m_dc;
    GdiObject<HBITMAP> m_bitmap;
    HGDIOBJ m_previous;
    void* m_bits = nullptr;
};

TEST(ToolkitDoubleBuffer, EraseBackgroundAnswersOneAndDrawsNothing)
{
    TestParent parent(200, 100);
    CPaintWindow wnd;
    RECT rc = {0, 0, 100, 60};
    ASSERT_TRUE(wnd.Create(parent, rc));
    const COLORREF green = RGB(0, 0xC0, 0);
    Canvas canvas(100, 60, green);
    // The canvas stands in for the window's own context. The answer 1 tells the system that
    // erasing is done, and the untouched green shows that nothing was in fact painted, which is
    // what avoids flicker.
    EXPECT_EQ(1, SendMessageW(wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc()), 0));
    EXPECT_EQ(uitest::Rgb(green), canvas.At(0, 0));
    EXPECT_EQ(uitest::Rgb(green), canvas.At(20, 20));
    EXPECT_EQ(uitest::Rgb(green), canvas.At(99, 59));
}

TEST(ToolkitDoubleBuffer, PrintClientShowsWhatDoPaintDrew)
{
    TestParent parent(200, 100);
    CPaintWindow wnd;
    RECT rc = {0, 0, 100, 60};
    ASSERT_TRUE(wnd.Create(parent, rc));
    // The window may have painted itself on being created, so the count starts from zero right
    // before the capture.
    wnd.paints = 0;
    const Capture cap = CaptureWindow(wnd);
    ASSERT_EQ(100, cap.width);
    EXPECT_EQ(1, wnd.paints);
    EXPECT_EQ(static_cast<DWORD>(OBJ_MEMDC), wnd.paintTarget);
    EXPECT_EQ(100, wnd.paintBitmap.cx) << "the whole client area";
    EXPECT_EQ(60, wnd.paintBitmap.cy);
    EXPECT_EQ(uitest::Rgb(wnd.background), cap.At(0, 0));
    EXPECT_EQ(uitest::Rgb(wnd.background), cap.At(99, 59));
    EXPECT_EQ(1.0, cap.Share(CPaintWindow::kLeftSquare, uitest::Rgb(wnd.square)));
    EXPECT_EQ(1.0, cap.Share(CPaintWindow::kRightSquare, uitest::Rgb(wnd.square)));
    // The square ends at 30 without including it, so this pixel is the first one past its lower
    // right corner.
    EXPECT_EQ(uitest::Rgb(wnd.background), cap.At(30, 30)) << "just outside a square";
}

TEST(ToolkitDoubleBuffer, PaintRedrawsTheInvalidPartInClientCoordinates)
{
    TestParent parent(200, 100);
    CPaintWindow wnd;
    RECT rc = {0, 0, 100, 60};
    ASSERT_TRUE(wnd.Create(parent, rc));
    // Paints the whole window once in the first colours and leaves nothing invalid. Without it the
    // area still waiting from creation would join the right half below and the buffer would be
    // wider than 50.
    wnd.UpdateWindow();
    // Kept to recognise the part that must not be redrawn once the members hold new colours.
    const COLORREF oldBackground = wnd.background, oldSquare = wnd.square;

    wnd.background = RGB(0xF0, 0xF0, 0x20);
    wnd.square = RGB(0x10, 0x90, 0x10);
    wnd.paints = 0;
    RECT rightHalf = {50, 0, 100, 60};
    wnd.InvalidateRect(&rightHalf, TRUE);
    wnd.UpdateWindow();
    EXPECT_EQ(1, wnd.paints);
    EXPECT_EQ(static_cast<DWORD>(OBJ_MEMDC), wnd.paintTarget) << "drawn off-screen";
    // The invalid part runs from x = 50 to 100, so the buffer is 50 wide, while DoPaint still
    // draws at client positions up to 100.
    EXPECT_EQ(50, wnd.paintBitmap.cx) << "a buffer of the invalid part";

    const Capture screen = CaptureWindow(wnd, true);
    ASSERT_EQ(100, screen.width);
    EXPECT_EQ(1.0, screen.Share(CPaintWindow::kLeftSquare, uitest::Rgb(oldSquare))) << "left half kept";
    EXPECT_EQ(uitest::Rgb(oldBackground), screen.At(5, 50));
    EXPECT_EQ(1.0, screen.Share(CPaintWindow::kRightSquare, uitest::Rgb(wnd.square))) << "right half redrawn";
    EXPECT_EQ(uitest::Rgb(wnd.background), screen.At(55, 50));
    // With the buffer's origin ignored, the left square at 10 to 29 would land 50 further right,
    // at 60 to 79. The pixel (65, 15) lies inside that wrong place and so has to show the
    // background.
    EXPECT_EQ(uitest::Rgb(wnd.background), screen.At(65, 15)) << "squares drawn where DoPaint put them";
}

// ---------------------------------------------------------------------------
// Dialog resizing.

class CResizeDlg : public CDialogImpl<CResizeDlg>, public CDialogResize<CResizeDlg> {
public:
    enum { IDD = IDD_TK_PAGE };

    BEGIN_MSG_MAP(CResizeDlg)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        CHAIN_MSG_MAP(CDialogResize<CResizeDlg>)
    END_MSG_MAP()

    BEGIN_DLGRESIZE_MAP(CResizeDlg)
        DLGRESIZE_CONTROL(IDC_TK_MOVE_X, DLSZ_MOVE_X)
        DLGRESIZE_CONTROL(IDC_TK_MOVE_Y, DLSZ_MOVE_Y)
        DLGRESIZE_CONTROL(IDC_TK_MOVE_XY, DLSZ_MOVE_X | DLSZ_MOVE_Y)
        DLGRESIZE_CONTROL(IDC_TK_SIZE_X, DLSZ_SIZE_X)
        DLGRESIZE_CONTROL(IDC_TK_SIZE_XY, DLSZ_SIZE_X | DLSZ_SIZE_Y)
        DLGRESIZE_CONTROL(IDC_TK_MOVE_X_SIZE_Y, DLSZ_MOVE_X | DLSZ_SIZE_Y | DLSZ_REPAINT)
    END_DLGRESIZE_MAP()

private:
    // The init param says whether the dialog keeps its first size as the
    // smallest.
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM lParam, BOOL&)
    {
        // The style given here is the one the first check of the resize test looks for. The middle
        // argument comes from Create, so one class serves both the tests that may shrink the
        // dialog and the one that forbids it.
        DlgResize_Init(false, lParam != 0, WS_CLIPCHILDREN);
        // FALSE tells the dialog manager not to set the focus itself.
        return FALSE;
    }
};

// How each edge of a control follows the change of the client size: 1 if
// the edge moves with it.
struct FollowCase {
    int id;
    const char* name;
    // Factors for the change in size. A control that moves has 1 on two opposite edges and keeps
    // its size; one that is sized has 1 only on the right or bottom edge.
    int left, top, right, bottom;
};
const FollowCase kFollowCases[] = {
    {IDC_TK_FIXED, "not in the map", 0, 0, 0, 0},
    {IDC_TK_MOVE_X, "move x", 1, 0, 1, 0},
    {IDC_TK_MOVE_Y, "move y", 0, 1, 0, 1},
    {IDC_TK_MOVE_XY, "move x and y", 1, 1, 1, 1},
    {IDC_TK_SIZE_X, "size x", 0, 0, 1, 0},
    {IDC_TK_SIZE_XY, "size x and y", 0, 0, 1, 1},
    {IDC_TK_MOVE_X_SIZE_Y, "move x, size y", 1, 0, 1, 1},
};

TEST(ToolkitDialogResize, ControlsFollowTheChangeOfTheClientSize)
{
    TestParent parent(600, 400);
    CResizeDlg dlg;
    ASSERT_TRUE(dlg.Create(parent, 0));
    EXPECT_TRUE(dlg.GetStyle() & WS_CLIPCHILDREN);
    RECT client;
    dlg.GetClientRect(&client);
    std::vector<RECT> initial;
    // Recorded in the order of kFollowCases, so the same index gives a control's case and its
    // first rectangle.
    for (const FollowCase& c : kFollowCases) initial.push_back(RectInParent(dlg.GetDlgItem(c.id)));

    struct Step {
        // Measured from the first client size, not from the step before, so the last step of 0, 0
        // has to bring back the first layout exactly.
        int dx, dy;
    };
    // Shrinking past a control's size leaves it empty; growing back must
    // restore it, so every step starts from the recorded layout.
    for (const Step step : {Step{60, 40}, Step{-20, -10}, Step{-250, -150}, Step{0, 0}}) {
        // Sets the window's outer size from a client size, which comes out right only as long as
        // the template gives the dialog no border or caption.
        dlg.SetWindowPos(nullptr, 0, 0, client.right + step.dx, client.bottom + step.dy,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        for (size_t i = 0; i < initial.size(); ++i) {
            const FollowCase& c = kFollowCases[i];
            RECT want = {initial[i].left + c.left * step.dx, initial[i].top + c.top * step.dy,
                         initial[i].right + c.right * step.dx, initial[i].bottom + c.bottom * step.dy};
            // A control cannot have a negative size. One that reached from 10 to 100 and follows
            // with its right edge would end at -150 for a change of -250, so it is expected to be
            // empty at its left edge, from 10 to 10.
            want.right = std::max(want.right, want.left);
            want.bottom = std::max(want.bottom, want.top);
            const RECT got = RectInParent(dlg.GetDlgItem(c.id));
            EXPECT_TRUE(SameRect(want, got)) << c.name << " after " << step.dx << ", " << step.dy
                                             << ": " << Describe(got) << " instead of "
                                             << Describe(want);
        }
    }

    // Minimising reports a size of 0 × 0, which must leave the layout alone.
    SendMessageW(dlg, WM_SIZE, SIZE_MINIMIZED, 0);
    // Index 1 is the IDC_TK_MOVE_X entry of kFollowCases. The last step above was 0, 0, so its
    // first rectangle is also where it has to be now.
    EXPECT_TRUE(SameRect(initial[1], RectInParent(dlg.GetDlgItem(IDC_TK_MOVE_X))));
    dlg.DestroyWindow();
}

TEST(ToolkitDialogResize, TheFirstSizeIsTheSmallestOnlyWhenAsked)
{
    TestParent parent(600, 400);
    for (const bool useMinTrackSize : {true, false}) {
        CResizeDlg dlg;
        ASSERT_TRUE(dlg.Create(parent, useMinTrackSize));
        RECT window;
        dlg.GetWindowRect(&window);
        MINMAXINFO info = {};
        // Tiny starting values, so that a limit set by the dialog is sure to differ from them and
        // values left alone can be recognised.
        info.ptMinTrackSize = {1, 1};
        SendMessageW(dlg, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        // The smallest tracking size is that of the whole window, so the window rectangle is used
        // and not the client area.
        const POINT want = useMinTrackSize ? POINT{window.right - window.left, window.bottom - window.top}
                                           : POINT{1, 1};
        EXPECT_EQ(want.x, info.ptMinTrackSize.x) << useMinTrackSize;
        EXPECT_EQ(want.y, info.ptMinTrackSize.y) << useMinTrackSize;
        dlg.DestroyWindow();
    }
}

// ---------------------------------------------------------------------------
// Control colours.

const COLORREF kTextColour = RGB(0x12, 0x34, 0x56);
const COLORREF kBackColour = RGB(0xFE, 0xDC, 0xBA);

class CColorDlg : public CDialogImpl<CColorDlg>, public CCtlColored<CColorDlg, kCtlColorAll> {
public:
    enum { IDD = IDD_TK_PROBE };

    CColorDlg()
    {
        // These are the members that CCtlColored supplies, which hide the Win32 functions of the
        // same names inside the class. The tests below call the Win32 ones with a device context.
        SetTextColor(kTextColour);
        SetBkColor(kBackColour);
        // The true hands the brush over, so nothing here has to delete it.
        SetBkBrush(CreateSolidBrush(kBackColour), true);
    }

    // The second pair of parentheses is needed because the template arguments contain a comma,
    // which the macro would otherwise read as the start of another argument.
    BEGIN_MSG_MAP(CColorDlg)
        CHAIN_MSG_MAP((CCtlColored<CColorDlg, kCtlColorAll>))
    END_MSG_MAP()
};

TEST(ToolkitCtlColored, AnswersTheSelectedMessagesWithItsColoursAndBrush)
{
    CColorDlg dlg;
    ASSERT_TRUE(dlg.Create(nullptr));
    struct Case {
        UINT msg;
        const char* name;
        bool answered;
    };
    // Despite its name kCtlColorAll is expected to cover the first four kinds only; the other
    // three have to fall through to the default answer.
    const Case cases[] = {
        {WM_CTLCOLORDLG, "dialog", true},          {WM_CTLCOLORSTATIC, "static", true},
        {WM_CTLCOLOREDIT, "edit", true},           {WM_CTLCOLORBTN, "button", true},
        {WM_CTLCOLORLISTBOX, "list box", false},   {WM_CTLCOLORSCROLLBAR, "scroll bar", false},
        {WM_CTLCOLORMSGBOX, "message box", false},
    };
    // A colour that the dialog never sets. It goes into a new context for each case, so colours
    // set by an earlier answer cannot make a later check pass or fail.
    const COLORREF sentinel = RGB(1, 1, 1);
    for (const Case& c : cases) {
        HDC dc = CreateCompatibleDC(nullptr);
        SetTextColor(dc, sentinel);
        SetBkColor(dc, sentinel);
        const LRESULT brush = SendMessageW(dlg, c.msg, reinterpret_cast<WPARAM>(dc),
                                           reinterpret_cast<LPARAM>(dlg.GetDlgItem(IDC_TK_LABEL).m_hWnd));
        if (c.answered) {
            EXPECT_EQ(reinterpret_cast<LRESULT>(dlg.GetBkBrush()), brush) << c.name;
            EXPECT_EQ(kTextColour, GetTextColor(dc)) << c.name;
            EXPECT_EQ(kBackColour, GetBkColor(dc)) << c.name;
        } else {
            EXPECT_NE(reinterpret_cast<LRESULT>(dlg.GetBkBrush()), brush) << c.name;
            EXPECT_NE(kTextColour, GetTextColor(dc)) << c.name;
        }
        DeleteDC(dc);
    }
    dlg.DestroyWindow();
}

TEST(ToolkitCtlColored, AStaticControlPaintsWithTheBrush)
{
    CColorDlg dlg;
    ASSERT_TRUE(dlg.Create(nullptr));
    // The control has to be on screen and painted before its pixels are captured. It is shown
    // without being activated, so the test does not take the focus from other windows.
    dlg.ShowWindow(SW_SHOWNOACTIVATE);
    dlg.UpdateWindow();
    HWND label = dlg.GetDlgItem(IDC_TK_LABEL);
    const Capture cap = CaptureWindow(label, true);
    ASSERT_GT(cap.width, 0);
    // The far corner is used because the short text starts at the other side, so the background
    // shows here.
    EXPECT_EQ(uitest::Rgb(kBackColour), cap.At(cap.width - 1, cap.height - 1));
    dlg.DestroyWindow();
}

// The base on its own, with no window and no message map, since owning the brush needs neither.
struct BareColored : CCtlColored<BareColored> {};

TEST(ToolkitCtlColored, AnOwnedBrushIsDeletedWhenReplacedOrWithTheObject)
{
    HBRUSH owned = CreateSolidBrush(RGB(9, 9, 9));
    HBRUSH borrowed = CreateSolidBrush(RGB(8, 8, 8));
    {
        BareColored colored;
        colored.SetBkBrush(owned, true);
        colored.SetBkBrush(borrowed);
        // Looked up before the next brush is made, as a freed handle value may be given out again.
        // GetObjectType answers 0 for a handle that no longer names an object.
        EXPECT_EQ(0u, GetObjectType(owned)) << "owned brush replaced";
        owned = CreateSolidBrush(RGB(9, 9, 9));
        // Takes the place of the borrowed brush, which must survive being replaced; the test
        // deletes that one itself at the end.
        colored.SetBkBrush(owned, true);
    }
    EXPECT_EQ(0u, GetObjectType(owned)) << "owned brush at the end";
    EXPECT_EQ(static_cast<DWORD>(OBJ_BRUSH), GetObjectType(borrowed)) << "borrowed brush kept";
    DeleteObject(borrowed);
}

// ---------------------------------------------------------------------------
// Resource owners.

template <class Handle>
void ExpectOwnership(const char* kind, Handle (*make)())
{
    Handle first = make();
    ASSERT_TRUE(first) << kind;
    {
        GdiObject<Handle> owner(first);
        EXPECT_EQ(first, owner.get()) << kind;
    }
    // The handle value is still at hand after its owner has gone, and asking for its type shows
    // whether the object behind it was deleted.
    EXPECT_EQ(0u, GetObjectType(first)) << kind << ": deleted with its owner";

    Handle moved = make();
    Handle overwritten = make();
    {
        GdiObject<Handle> to(overwritten);
        {
            GdiObject<Handle> from(moved);
            // The handle passes through three owners. The first two are empty when the inner block
            // ends, and their destructors must not delete what they have handed on.
            GdiObject<Handle> between(std::move(from));
            to = std::move(between);
        }
        EXPECT_NE(0u, GetObjectType(moved)) << kind << ": kept by the moved-to owner";
        EXPECT_EQ(0u, GetObjectType(overwritten)) << kind << ": deleted when moved over";
    }
    EXPECT_EQ(0u, GetObjectType(moved)) << kind;

    Handle released = make();
    {
        GdiObject<Handle> owner(released);
        EXPECT_EQ(released, owner.release()) << kind;
    }
    EXPECT_NE(0u, GetObjectType(released)) << kind << ": released, not deleted";

    Handle replaced = make();
    {
        GdiObject<Handle> owner(replaced);
        // Gives the handle released above a new owner, which covers two points at once: reset
        // deletes what it held before, and the released object does not leak.
        owner.reset(released);
        EXPECT_EQ(0u, GetObjectType(replaced)) << kind << ": deleted when replaced";
    }
    EXPECT_EQ(0u, GetObjectType(released)) << kind;
}

TEST(ToolkitGdi, GdiObjectDeletesWhatItOwns)
{
    // The handle type is written out because it cannot be deduced from a lambda. The lambdas
    // capture nothing, which is what allows them to become plain function pointers.
    ExpectOwnership<HFONT>("font", [] {
        return CreateFontW(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    });
    ExpectOwnership<HBITMAP>("bitmap", [] { return CreateBitmap(4, 4, 1, 32, nullptr); });
    ExpectOwnership<HBRUSH>("brush", [] { return CreateSolidBrush(RGB(1, 2, 3)); });
    ExpectOwnership<HPEN>("pen", [] { return CreatePen(PS_SOLID, 1, RGB(1, 2, 3)); });
    ExpectOwnership<HRGN>("region", [] { return CreateRectRgn(0, 0, 5, 5); });
}

TEST(ToolkitGdi, SelectionAndSavedStateArePutBack)
{
    Canvas canvas(10, 10, RGB(0, 0, 0));
    HGDIOBJ before = GetCurrentObject(canvas.dc(), OBJ_BRUSH);
    GdiObject<HBRUSH> brush(CreateSolidBrush(RGB(1, 2, 3)));
    {
        // The brush is declared outside this block, so it outlives the selection and is no longer
        // selected when it is deleted.
        SelectObjectScope select(canvas.dc(), brush);
        EXPECT_EQ(brush.get(), GetCurrentObject(canvas.dc(), OBJ_BRUSH));
    }
    EXPECT_EQ(before, GetCurrentObject(canvas.dc(), OBJ_BRUSH));

    SetTextColor(canvas.dc(), RGB(1, 1, 1));
    {
        // Restores the text colour without knowing that it was changed: the whole state of the
        // context is saved here and brought back at the end of the block.
        SaveDCScope saved(canvas.dc());
        SetTextColor(canvas.dc(), RGB(2, 2, 2));
    }
    EXPECT_EQ(RGB(1, 1, 1), GetTextColor(canvas.dc()));
}

TEST(ToolkitGdi, MemoryDCDrawsInTargetCoordinatesAndCopiesItsAreaWhenDone)
{
    const COLORREF white = RGB(0xFF, 0xFF, 0xFF), red = RGB(0xFF, 0, 0), blue = RGB(0, 0, 0xFF);
    Canvas canvas(40, 40, white);
    const RECT area = {10, 10, 20, 20};
    {
        // The buffer covers the target's pixels 10 to 19 in both directions, and its copy is made
        // at the end of the block. Drawing uses the target's coordinates, so the target's (15, 15)
        // is the buffer's own pixel (5, 5).
        MemoryDC buffer(canvas.dc(), area);
        EXPECT_TRUE(buffer.IsOffScreen());
        // Larger than the buffer on purpose: whatever falls outside the area has to be lost, as
        // the white pixels at (9, 9) and (20, 20) show afterwards.
        const RECT everything = {0, 0, 40, 40};
        const RECT corner = {15, 15, 20, 20};
        FillSolid(buffer, everything, red);
        FillSolid(buffer, corner, blue);
        EXPECT_EQ(uitest::Rgb(white), canvas.At(15, 15)) << "nothing shows before the copy";
    }
    EXPECT_EQ(uitest::Rgb(red), canvas.At(10, 10));
    EXPECT_EQ(uitest::Rgb(red), canvas.At(14, 14));
    EXPECT_EQ(uitest::Rgb(blue), canvas.At(15, 15));
    EXPECT_EQ(uitest::Rgb(blue), canvas.At(19, 19));
    EXPECT_EQ(uitest::Rgb(white), canvas.At(9, 9)) << "only the area is copied";
    EXPECT_EQ(uitest::Rgb(white), canvas.At(20, 20));
}

TEST(ToolkitHandles, UniqueHandleClosesWhatItOwns)
{
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD flags = 0;
    {
        UniqueHandle owner(event);
        EXPECT_TRUE(owner.valid());
        UniqueHandle moved(std::move(owner));
        // Looks at a moved-from owner deliberately, since being empty is what keeps its destructor
        // from closing the handle a second time.
        EXPECT_FALSE(owner.valid());
        EXPECT_TRUE(GetHandleInformation(event, &flags));
    }
    EXPECT_FALSE(GetHandleInformation(event, &flags)) << "closed";
    // Some Win32 calls report failure with this value instead of null, so the owner has to treat
    // it as no handle as well.
    EXPECT_FALSE(UniqueHandle(INVALID_HANDLE_VALUE).valid());
}

// An icon and an image list each hold bitmaps of their own, so the GDI
// count shows whether their owners gave them back.
TEST(ToolkitHandles, IconAndImageListOwnersDestroyWhatTheyOwn)
{
    // A row of 4 one-bit pixels is padded to 2 bytes, and 4 rows make 8 bytes, which is what the
    // expression gives: 16 / 8 = 2, times 4.
    const BYTE andMask[4 * 4 / 8 * 4] = {};
    const BYTE xorMask[4 * 4 / 8 * 4] = {};
    auto makeIcon = [&] { return CreateIcon(nullptr, 4, 4, 1, 1, andMask, xorMask); };
    auto makeList = [] { return ImageList_Create(4, 4, ILC_COLOR32, 1, 1); };
    // Taken before the first icon or list is made, so that the count at the end can be compared
    // with it directly.
    const DWORD before = uitest::CountResources().gdiObjects;

    HICON icon = makeIcon();
    ASSERT_TRUE(icon);
    HICON kept = nullptr;
    {
        UniqueIcon owner(icon);
        UniqueImageList list(makeList());
        ASSERT_TRUE(list.valid());
        UniqueImageList overwritten(makeList());
        // The list that overwritten held before has to be destroyed at this point. If it were
        // merely dropped, the final count would stay above the first one.
        overwritten = std::move(list);
        EXPECT_FALSE(list.valid()) << "moved out";
        UniqueIcon moved(std::move(owner));
        EXPECT_EQ(icon, moved.get());
        // The temporary owner goes at the end of this line, after release has emptied it, so this
        // icon outlives the block and is destroyed by hand below.
        kept = UniqueIcon(makeIcon()).release();
        EXPECT_LT(before, uitest::CountResources().gdiObjects);
    }
    ICONINFO info = {};
    EXPECT_FALSE(GetIconInfo(icon, &info)) << "destroyed with its owner";
    ASSERT_TRUE(GetIconInfo(kept, &info)) << "released, not destroyed";
    // GetIconInfo gives the caller bitmaps of its own. They have to be deleted here, or they would
    // spoil the count that follows.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(kept);
    EXPECT_EQ(before, uitest::CountResources().gdiObjects) << "both lists and the icon are gone";
}

// A handle is owned or borrowed; setting the handle in use again keeps it
// unless the call takes it over, and only an owned one is ever deleted.
TEST(ToolkitHandles, AMaybeOwnedHandleDeletesOnlyWhatItWasGiven)
{
    // GetObjectW gives 0 for a brush that has been deleted, so this tells a live handle from a
    // dead one without changing it.
    auto alive = [](HBRUSH brush) {
        LOGBRUSH info = {};
        return GetObjectW(brush, sizeof info, &info) != 0;
    };
    HBRUSH borrowed = CreateSolidBrush(RGB(1, 2, 3));
    HBRUSH taken = CreateSolidBrush(RGB(4, 5, 6));
    HBRUSH owned = CreateSolidBrush(RGB(7, 8, 9));
    {
        MaybeOwned<GdiObject<HBRUSH>> holder(borrowed);
        holder.reset(borrowed);  // again, not taken over
        holder.reset(taken);
        EXPECT_TRUE(alive(borrowed)) << "a borrowed handle is never deleted";
        // Only the ownership changes. Deleting the old handle first, as with a different one,
        // would destroy the very brush that is being taken over.
        holder.reset(taken, true);  // the handle in use, taken over
        EXPECT_TRUE(holder.owned());
        // Omitting the flag must not give up a brush that is already owned, or nobody would delete
        // it. The next reset shows that the duty was kept, since it deletes this brush.
        holder.reset(taken);  // again without owned: still owned
        EXPECT_TRUE(holder.owned());
        holder.reset(owned, true);
        EXPECT_FALSE(alive(taken)) << "replaced while owned";
        EXPECT_EQ(owned, holder.get());
    }
    EXPECT_FALSE(alive(owned)) << "deleted with its holder";
    EXPECT_TRUE(alive(borrowed));
    DeleteObject(borrowed);
}

// A blit source gives its bitmap back before its context goes: the bitmap
// can then be selected elsewhere, and no object is left.
TEST(ToolkitHandles, ABitmapContextPutsItsBitmapBackAndDeletesItself)
{
    const DWORD before = uitest::CountResources().gdiObjects;
    GdiObject<HBITMAP> bitmap(CreateBitmap(4, 4, 1, 32, nullptr));
    ASSERT_TRUE(bitmap.valid());
    {
        BitmapDC source(nullptr, bitmap);
        ASSERT_TRUE(source.Ready());
        EXPECT_EQ(bitmap.get(), GetCurrentObject(source, OBJ_BITMAP));
        // The bitmap is still selected into the first context, so this selection fails. The
        // context made for it has to be deleted all the same, which the count at the end covers.
        BitmapDC second(nullptr, bitmap);
        EXPECT_FALSE(second.Ready()) << "a bitmap is selected into one context at a time";
    }
    BitmapDC again(nullptr, bitmap);
    EXPECT_TRUE(again.Ready()) << "given back";
    EXPECT_FALSE(BitmapDC(nullptr, nullptr).Ready());
    // Two objects remain, the bitmap and the context of again. The contexts of source and second
    // went with their block, and the one built from a null bitmap must have left nothing.
    EXPECT_EQ(before + 2, uitest::CountResources().gdiObjects) << "the bitmap and one context";
}

TEST(ToolkitHandles, CriticalSectionIsRecursiveAndKeepsOtherThreadsOut)
{
    CriticalSection section;
    // Tries from another thread, since the thread that holds the section could always enter it
    // again. TryLock is needed because Lock would wait for a holder that is itself waiting in
    // join, and neither would ever go on.
    auto otherThreadGetsIn = [&section] {
        bool got = false;
        std::thread other([&] {
            got = section.TryLock();
            // A section has to be left by the thread that entered it, so this happens before the
            // helper thread ends.
            if (got) section.Unlock();
        });
        // Joining first makes sure that the result has been written before it is read.
        other.join();
        return got;
    };
    {
        CriticalSectionLock outer(section);
        {
            CriticalSectionLock inner(section);  // the same thread again
            EXPECT_FALSE(otherThreadGetsIn());
        }
        // The inner lock has been given back, but the section counts its entries: two went in and
        // one came out, so other threads still have to stay outside.
        EXPECT_FALSE(otherThreadGetsIn()) << "still held once";
    }
    EXPECT_TRUE(otherThreadGetsIn());
}

}  // namespace
