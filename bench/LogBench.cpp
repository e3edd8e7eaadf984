// Times the protection log: folding 100,000 records of which one in ten is
// a new attack, in one pass and, in the same run on the same records, with
// the walk of every later record for every survivor; writing, reading and
// folding-and-rewriting a log of 100,000 records, in each of the ways a
// rewrite can go, and reading one that needs no rewrite; the texts of the
// rows of 100,000 records, part by part, and the rows as the dialog makes
// them, with their texts made later; and the log dialog with 1,000 and with
// 100,000 records from its start until its list has painted its first
// screen, step by step, with the way up to the load split at the dialog
// window's creation and its activation, the first screen's painting split into the
// list's frame, the rows' content, the header and the list control's own
// part, beside the goal for 100,000 records. Prints figures only. With the argument "dialog" only the texts and the dialog are timed.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "PageModule.h"
#include "formats/ArpLog.h"
#include "dialogs/DlgLog.h"
#include "dialogs/ListRows.h"
#include "dialogs/ListViewLog.h"
#include "dialogs/LogTimeText.h"
#include "res/resource.h"
#include "settings/AddressText.h"
#include "settings/ProtectionSettings.h"
#include "toolkit/Module.h"

namespace {

constexpr int kRecords = 100000;
constexpr int kDistinctShare = 10;  // one record in ten is a new attack
constexpr UINT kPollMs = 5;

// Record i of a log; records with the same key are the same attack.
ArpLogRecord BenchRecord(int i, int key)
{
    ArpLogRecord r;
    r.time = 1700000000 + i;
    r.kind = 1 + key % 4;
    const uint8_t address[4] = {10, uint8_t(key >> 16), uint8_t(key >> 8), uint8_t(key)};
    const uint8_t mac[6] = {0x00, 0x1A, 0x2B, uint8_t(key >> 16), uint8_t(key >> 8), uint8_t(key)};
    std::memcpy(r.address, address, 4);
    std::memcpy(r.mac, mac, 6);
    r.machineName = L"PC-" + std::to_wstring(key);
    if (key % 3 == 0) r.program = L"C:\\Tools\\tool" + std::to_wstring(key % 7) + L".exe";
    r.count = 1;
    return r;
}

ArpLogList BenchLog(int distinctKeys, int records = kRecords)
{
    ArpLogList log;
    for (int i = 0; i < records; ++i) log.push_back(BenchRecord(i, i % distinctKeys));
    return log;
}

// The fold as a walk: every record that still has its time takes over the
// count of every later record of the same attack, which loses its time;
// then the records without a time go.
void QuadraticMerge(ArpLogList& records)
{
    for (auto r = records.begin(); r != records.end(); ++r) {
        if (r->time == 0) continue;
        for (auto later = std::next(r); later != records.end(); ++later) {
            if (later->time != 0 && IsSameAttack(*r, *later)) {
                r->count += later->count;
                later->time = 0;
            }
        }
    }
    records.remove_if([](const ArpLogRecord& record) { return record.time == 0; });
}

std::wstring TempFolder()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring root = std::wstring(temp) + L"norvak-logbench-" +
                        std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(root.c_str(), nullptr);
    CreateDirectoryW((root + L"bin").c_str(), nullptr);
    CreateDirectoryW((root + L"ostrel").c_str(), nullptr);
    return root;
}

void RemoveTempFolder(const std::wstring& root)
{
    for (const wchar_t* name : {L"ostrel\\arp.log", L"ostrel\\arp.log.tmp", L"bench.log",
                                L"bin\\Norvakarpfw.dll"})
        DeleteFileW((root + name).c_str());
    RemoveDirectoryW((root + L"bin").c_str());
    RemoveDirectoryW((root + L"ostrel").c_str());
    RemoveDirectoryW(root.c_str());
}

void MergeFigures()
{
    std::printf("fold %d records, %d%% of them distinct attacks\n", kRecords, kDistinctShare);
    ArpLogList log = BenchLog(kRecords / kDistinctShare);
    ArpLogList copy = log;
    double t0 = Now();
    MergeArpLogRecords(log);
    const double onePass = Now() - t0;
    t0 = Now();
    QuadraticMerge(copy);
    const double quadratic = Now() - t0;
    std::printf("  one pass (hash map)          %9.1f ms  -> %zu records\n", onePass * 1e3,
                log.size());
    std::printf("  walk of every later record   %9.1f ms  -> %zu records\n", quadratic * 1e3,
                copy.size());
    std::printf("  ratio                        %9.0f x\n\n", quadratic / onePass);
}

const char* RewriteName(ArpLogRewrite rewrite)
{
    switch (rewrite) {
    case ArpLogRewrite::None: return "not written";
    case ArpLogRewrite::Replaced: return "replaced by a copy";
    case ArpLogRewrite::InPlace: return "written in place";
    case ArpLogRewrite::Failed: return "FAILED";
    }
    return "?";
}

// Writes log to path, then times one read of it that rewrites it the given
// way, and prints the time with what the read did.
void TimeRead(const char* what, const std::wstring& path, const ArpLogList& log,
              ArpLogRewriteOptions::Route route)
{
    WriteArpLog(log, path.c_str());
    ArpLogList read;
    ArpLogRewrite rewrite = ArpLogRewrite::Failed;
    const double t0 = Now();
    const bool ok = ReadArpLog(read, path.c_str(), {route}, &rewrite);
    const double took = Now() - t0;
    std::printf("  %-28s %9.1f ms  (%s, %s, %zu records)\n", what, took * 1e3,
                ok ? "read" : "NOT READ", RewriteName(rewrite), read.size());
}

void FileFigures(const std::wstring& root)
{
    using Route = ArpLogRewriteOptions::Route;
    const std::wstring path = root + L"bench.log";
    std::printf("log file of %d records\n", kRecords);
    const ArpLogList distinct = BenchLog(kRecords);
    double t0 = Now();
    WriteArpLog(distinct, path.c_str());
    const double write = Now() - t0;
    WIN32_FILE_ATTRIBUTE_DATA info = {};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &info);

    ArpLogList read;
    t0 = Now();
    LoadArpLogRecords(read, path.c_str());
    const double load = Now() - t0;
    std::printf("  write, all distinct          %9.1f ms  (%.1f MB)\n", write * 1e3,
                info.nFileSizeLow / 1048576.0);
    std::printf("  read only                    %9.1f ms\n", load * 1e3);

    // One in ten records a new attack: the read folds them and rewrites.
    const ArpLogList repeats = BenchLog(kRecords / kDistinctShare);
    TimeRead("read, fold and rewrite", path, repeats, Route::Best);
    TimeRead("  the same in place", path, repeats, Route::InPlace);
    TimeRead("  the same through a copy", path, repeats, Route::Copy);
    TimeRead("read, nothing to rewrite", path, distinct, Route::Best);
    std::printf("\n");
}

// Runs make over every record and prints the time it took; the texts'
// lengths are summed so that nothing is left out.
template <typename Make>
void TimeTexts(const char* what, const ArpLogList& records, Make make)
{
    size_t units = 0;
    const double t0 = Now();
    for (const ArpLogRecord& record : records) units += make(record).size();
    std::printf("  %-28s %9.1f ms  (%zu units)\n", what, (Now() - t0) * 1e3, units);
}

// What a load does for every record before the list sees it: the texts of
// a row one part at a time, then the rows as the dialog makes them.
void TextFigures(const std::wstring& root)
{
    const std::wstring path = root + L"bench.log";
    std::printf("row texts of %d distinct records\n", kRecords);
    WriteArpLog(BenchLog(kRecords), path.c_str());
    ArpLogList records;
    LoadArpLogRecords(records, path.c_str());
    const int64_t startOfToday = StartOfLocalDay(_time64(nullptr));

    TimeTexts("time texts, runtime each", records, [&](const ArpLogRecord& r) {
        return FormatLogTime(r.time, startOfToday);
    });
    CLogTimeTexts times(startOfToday);
    TimeTexts("time texts", records, [&](const ArpLogRecord& r) { return times.Format(r.time); });
    CLogTimeTexts todays(startOfToday);
    TimeTexts("time texts, all of today", records, [&](const ArpLogRecord& r) {
        return todays.Format(startOfToday + r.time % 86400);
    });
    // Times in no order, over ten years: most hours are new.
    CLogTimeTexts scattered(startOfToday);
    TimeTexts("time texts, scattered", records, [&](const ArpLogRecord& r) {
        return scattered.Format(1400000000 + (r.time * 2654435761LL) % 315360000);
    });
    TimeTexts("  the same, runtime each", records, [&](const ArpLogRecord& r) {
        return FormatLogTime(1400000000 + (r.time * 2654435761LL) % 315360000, startOfToday);
    });
    const std::wstring kinds[4] = {
        toolkit::LoadResourceString(IDS_LOG_KIND_ARP_IN),
        toolkit::LoadResourceString(IDS_LOG_KIND_ARP_IN + 1),
        toolkit::LoadResourceString(IDS_LOG_KIND_ARP_IN + 2),
        toolkit::LoadResourceString(IDS_LOG_KIND_ARP_IN + 3),
    };
    TimeTexts("kind texts", records,
              [&](const ArpLogRecord& r) { return std::wstring(kinds[(r.kind - 1) & 3]); });
    TimeTexts("address texts", records, [](const ArpLogRecord& r) {
        uint32_t address = 0;
        std::memcpy(&address, r.address, sizeof address);
        return FormatIpAddress(address);
    });
    TimeTexts("MAC texts", records, [](const ArpLogRecord& r) { return FormatMacAddress(r.mac); });
    TimeTexts("count texts", records,
              [](const ArpLogRecord& r) { return std::to_wstring(r.count); });
    TimeTexts("name and program copies", records, [](const ArpLogRecord& r) {
        return r.machineName.value_or(L"") + r.program.value_or(L"");
    });

    ArpLogList copy = records;
    double t0 = Now();
    CDVListView::RowVector rows = CDlgLog::MakeRows(std::move(copy), startOfToday);
    const double make = Now() - t0;
    // What drawing, comparing or sorting every row by every column adds.
    size_t units = 0;
    t0 = Now();
    for (const auto& row : rows)
        for (int column = 0; column < CListViewLog::kColumnCount; ++column)
            units += static_cast<const _LVITEM_LOG&>(*row).ColumnText(column)->size();
    const double texts = Now() - t0;
    t0 = Now();
    rows.clear();
    const double free = Now() - t0;
    std::printf("  rows as the dialog makes them %8.1f ms\n", make * 1e3);
    std::printf("  every text of every row made  %8.1f ms  (%zu units)\n", texts * 1e3, units);
    std::printf("  freeing them                 %9.1f ms\n\n", free * 1e3);
    DeleteFileW(path.c_str());
}

// The dialog run: started, then polled until its list holds every row and
// has painted what it shows; the load reports its steps as they end.
constexpr const char* kLoadSteps[] = {"start", "read", "rows", "append", "sort", "shown"};
constexpr int kLoadStepCount = sizeof kLoadSteps / sizeof kLoadSteps[0];
constexpr const char* kStepLabels[kLoadStepCount] = {
    "dialog up to its load", "ask monitor, read, fold, rewrite", "make the rows",
    "append them", "sort them", "redraw back on"};
constexpr double kGoalMs = 250;  // start to first screen, 100,000 records
constexpr int kDialogRuns = 7;   // the figures are the medians of these runs

// Where the first screen's painting goes, after the load: the list's
// paints as a whole, and inside them its frame (the scroll bars), the rows'
// content (the dialog's WM_DRAWITEM) and the header; the rest is the list
// control's own part of its paint.
enum PaintPart { kListPaint, kListFrame, kRowContent, kHeaderPaint, kPaintPartCount };
constexpr const char* kPaintPartLabels[kPaintPartCount] = {
    "the list's paint", "  its frame, scroll bars", "  the rows' content", "  its header"};

// The way up to the load, split at the dialog window's creation and at
// its activation as it is shown; both are seen through a window-event hook
// of the thread, which costs nothing per message.
enum WayPoint { kWindowMade, kActivated, kWayPointCount };
constexpr const char* kWayPointLabels[kWayPointCount + 1] = {
    "  its window made", "  its controls and set-up", "  shown, painted, load timer"};

struct DialogRun {
    double start = 0;
    double wayPoints[kWayPointCount] = {};
    double steps[kLoadStepCount] = {};
    double firstScreen = 0;
    double repaint = 0;
    double paint[kPaintPartCount] = {};
    int rows = 0;
    int expectedRows = 0;
};
DialogRun g_run;

BOOL CALLBACK FindLogDialog(HWND hwnd, LPARAM lParam)
{
    wchar_t className[16] = {};
    GetClassNameW(hwnd, className, 16);
    if (std::wcscmp(className, L"#32770") != 0 || !IsWindowVisible(hwnd)) return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hwnd;
    return FALSE;
}

HWND FindShownLogDialog()
{
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &FindLogDialog, reinterpret_cast<LPARAM>(&dialog));
    return dialog;
}

// The windows whose painting is timed from the end of the load on, and the
// part that each timed message of theirs makes; kPaintPartCount for a
// message that is not timed.
enum PaintedWindow { kListWindow, kDialogWindow, kHeaderWindow };

PaintPart PartOf(DWORD_PTR window, UINT message)
{
    switch (window) {
    case kListWindow:
        return message == WM_PAINT ? kListPaint : message == WM_NCPAINT ? kListFrame : kPaintPartCount;
    case kDialogWindow: return message == WM_DRAWITEM ? kRowContent : kPaintPartCount;
    case kHeaderWindow: return message == WM_PAINT ? kHeaderPaint : kPaintPartCount;
    }
    return kPaintPartCount;
}

constexpr UINT_PTR kPaintTimingId = 1;

LRESULT CALLBACK TimePaintPart(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                               UINT_PTR, DWORD_PTR window)
{
    const PaintPart part = PartOf(window, message);
    if (part == kPaintPartCount) return DefSubclassProc(hwnd, message, wParam, lParam);
    const double t0 = Now();
    const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
    g_run.paint[part] += Now() - t0;
    return result;
}

void TimePaints(HWND dialog, bool on)
{
    HWND list = GetDlgItem(dialog, IDC_LIST);
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    const HWND windows[] = {list, dialog, header};
    for (DWORD_PTR w = kListWindow; w <= kHeaderWindow; ++w) {
        if (on)
            SetWindowSubclass(windows[w], &TimePaintPart, kPaintTimingId, w);
        else
            RemoveWindowSubclass(windows[w], &TimePaintPart, kPaintTimingId);
    }
}

void NoteStep(const char* step)
{
    for (int i = 0; i < kLoadStepCount; ++i)
        if (std::strcmp(step, kLoadSteps[i]) == 0 && g_run.steps[i] == 0) g_run.steps[i] = Now();
    if (std::strcmp(step, "sort") == 0)
        if (HWND dialog = FindShownLogDialog()) TimePaints(dialog, true);
}

void CALLBACK PollDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = FindShownLogDialog();
    if (!dialog || g_run.steps[kLoadStepCount - 1] == 0) return;
    HWND list = GetDlgItem(dialog, IDC_LIST);
    const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    if (rows < g_run.expectedRows) return;
    UpdateWindow(list);
    g_run.firstScreen = Now() - g_run.start;
    TimePaints(dialog, false);
    g_run.rows = rows;
    // The first screen once more, painted on its own.
    InvalidateRect(list, nullptr, FALSE);
    const double t0 = Now();
    UpdateWindow(list);
    g_run.repaint = Now() - t0;
    KillTimer(nullptr, timer);
    PostMessageW(dialog, WM_CLOSE, 0, 0);
}

HHOOK g_windowEvents = nullptr;

LRESULT CALLBACK NoteWayPoint(int code, WPARAM wParam, LPARAM lParam)
{
    // The first window the run makes is the dialog's.
    if (code == HCBT_CREATEWND && g_run.wayPoints[kWindowMade] == 0)
        g_run.wayPoints[kWindowMade] = Now();
    if (code == HCBT_ACTIVATE && g_run.wayPoints[kActivated] == 0)
        g_run.wayPoints[kActivated] = Now();
    return CallNextHookEx(g_windowEvents, code, wParam, lParam);
}

// One modal run of the dialog over the log file as it is.
DialogRun RunDialog(int expectedRows)
{
    g_run = DialogRun();
    g_run.expectedRows = expectedRows;
    ProtectionSettings settings;
    MonitorHostLink link;
    SystemClock clock;
    CDlgLog dialog(PageModuleContext(), {link, clock}, &NoteStep);
    dialog.SetSettings(&settings);
    SetTimer(nullptr, 0, kPollMs, &PollDialog);
    g_windowEvents = SetWindowsHookExW(WH_CBT, &NoteWayPoint, nullptr, GetCurrentThreadId());
    g_run.start = Now();
    dialog.DoModal(nullptr);
    if (g_windowEvents) UnhookWindowsHookEx(g_windowEvents);
    g_windowEvents = nullptr;
    return g_run;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Runs the dialog kDialogRuns times over a log of `records` distinct
// records and prints the median of each step, of the whole and of a
// repaint. Returns the median from start to first screen, in ms.
double DialogFigures(const std::wstring& root, int records)
{
    std::printf("log dialog with %d distinct records (no monitor answers 102), median of %d runs\n",
                records, kDialogRuns);
    const std::wstring log = root + L"ostrel\\arp.log";
    std::vector<double> steps[kLoadStepCount + 1], total, repaint, paint[kPaintPartCount];
    std::vector<double> way[kWayPointCount + 1];
    int rows = 0;
    for (int run = 0; run < kDialogRuns; ++run) {
        // Every run reads a log that needs no rewrite, as a log does that
        // the dialog has read before.
        WriteArpLog(BenchLog(records, records), log.c_str());
        const DialogRun r = RunDialog(records);
        double from = r.start;
        for (int i = 0; i < kWayPointCount; ++i) {
            way[i].push_back(r.wayPoints[i] ? (r.wayPoints[i] - from) * 1e3 : -1);
            if (r.wayPoints[i]) from = r.wayPoints[i];
        }
        way[kWayPointCount].push_back((r.steps[0] - from) * 1e3);
        from = r.start;
        for (int i = 0; i < kLoadStepCount; ++i) {
            steps[i].push_back((r.steps[i] - from) * 1e3);
            from = r.steps[i];
        }
        steps[kLoadStepCount].push_back((r.start + r.firstScreen - from) * 1e3);
        total.push_back(r.firstScreen * 1e3);
        repaint.push_back(r.repaint * 1e3);
        for (int i = 0; i < kPaintPartCount; ++i) paint[i].push_back(r.paint[i] * 1e3);
        rows = r.rows;
    }
    for (int i = 0; i < kLoadStepCount; ++i) {
        std::printf("  %-32s %9.1f ms\n", kStepLabels[i], Median(steps[i]));
        if (i == 0)
            for (int w = 0; w <= kWayPointCount; ++w)
                std::printf("    %-30s %9.1f ms\n", kWayPointLabels[w], Median(way[w]));
    }
    std::printf("  %-32s %9.1f ms\n", "to the first screen painted", Median(steps[kLoadStepCount]));
    for (int i = 0; i < kPaintPartCount; ++i)
        std::printf("    %-30s %9.1f ms\n", kPaintPartLabels[i], Median(paint[i]));
    std::printf("  %-32s %9.1f ms  (%d rows)\n", "start to first screen", Median(total), rows);
    std::printf("  %-32s %9.1f ms\n\n", "a repaint of the first screen", Median(repaint));
    return Median(total);
}

// The process's first window, dialog, list and fonts cost once what no
// later dialog costs; a page that opens the log has paid it already.
void ColdDialogFigure(const std::wstring& root)
{
    WriteArpLog(ArpLogList(), (root + L"ostrel\\arp.log").c_str());
    const DialogRun r = RunDialog(0);
    std::printf("log dialog, the first of the process, empty log\n");
    std::printf("  %-32s %9.1f ms\n\n", "start to first screen", r.firstScreen * 1e3);
}

}  // namespace

int main(int argc, char** argv)
{
    const bool dialogOnly = argc > 1 && std::strcmp(argv[1], "dialog") == 0;
    // The dialog, its strings and skin, and the activation context of the
    // module's manifest, from a copy of the module in the tree's bin\: the
    // dialog reads the log at ..\ostrel\ from the module's folder.
    const std::wstring root = TempFolder();
    const std::wstring module = root + L"bin\\Norvakarpfw.dll";
    HMODULE library = nullptr;
    if (CopyFileW(BuiltPageModulePath().c_str(), module.c_str(), FALSE))
        library = UsePageModuleResources(module);
    if (!library) {
        RemoveTempFolder(root);
        return 1;
    }

    if (!dialogOnly) {
        MergeFigures();
        FileFigures(root);
    }
    TextFigures(root);
    ColdDialogFigure(root);
    const double small = DialogFigures(root, 1000);
    const double large = DialogFigures(root, kRecords);
    std::printf("log dialog, start to first screen\n");
    std::printf("  %6d records                  %9.1f ms\n", 1000, small);
    std::printf("  %6d records                  %9.1f ms  (goal %.0f ms: %s)\n", kRecords, large,
                kGoalMs, large <= kGoalMs ? "met" : "NOT MET");
    DetachPageModule();
    FreeLibrary(library);
    RemoveTempFolder(root);
    return 0;
}
