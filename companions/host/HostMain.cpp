// The demo host: a plain top-level window that shows the page the way the
// product's host does. It loads "Norvakarpfw.dll" from its own folder,
// asks IsSupported, calls InitPage and CreatePage with its window as the
// page's parent, keeps the page the size of its client area, and calls
// UnInitPage before it lets the DLL go.
//
//   host.exe                    runs until its window is closed
//   host.exe --screenshot DIR   saves DIR\page.png once the page has painted,
//                               then takes the page through its eight views
//                               and saves DIR\view-N.png of each, prints the
//                               files' paths and exits
//   host.exe --gallery          shows every image of the page DLL's skin in a
//                               window of its own instead of the page
//   host.exe --gallery --screenshot DIR
//                               saves that sheet as DIR\gallery.png, prints
//                               the file's path and exits
//
// Exit codes: 0 done, 1 the DLL or one of its exports is missing, 2 a
// malformed command line, 3 the screenshot could not be saved, 4 the page
// did not show a view that the tour took it to (each such view is named
// on the standard error; its picture is not written).
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "DialogTour.h"
#include "GalleryWindow.h"
#include "PageLibrary.h"
#include "ScreenshotWriter.h"
#include "SkinGallery.h"
#include "ViewTour.h"
#include "WindowObject.h"

namespace {

constexpr wchar_t kPageFileName[] = L"Norvakarpfw.dll";
constexpr wchar_t kHostClass[] = L"NorvakDemoHost";
constexpr wchar_t kHostTitle[] = L"Norvak局域网防护 — 演示";
constexpr wchar_t kNotSupportedText[] = L"此计算机不支持局域网防护功能。";
constexpr wchar_t kNoPageText[] = L"局域网防护页面未能创建。";
// The page lays its views out for a width of about 880 pixels: its longest
// headlines and the enable button fit from there on.
constexpr int kClientWidth = 880;
constexpr int kClientHeight = 520;
constexpr int kNoteMargin = 16;
constexpr int kNoteFontHeight = 14;
constexpr DWORD kPaintWaitLimitMs = 3000;

constexpr int kExitOk = 0;
constexpr int kExitNoPage = 1;
constexpr int kExitUsage = 2;
constexpr int kExitScreenshotFailed = 3;
constexpr int kExitViewNotShown = 4;

struct HostArguments {
    std::wstring screenshotFolder;  // empty: windowed run
    bool gallery = false;           // the skin's images instead of the page
};

bool ParseArguments(HostArguments& out)
{
    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!argv) return false;
    bool ok = true;
    for (int i = 1; i < count && ok; ++i) {
        const std::wstring arg = argv[i];
        if (arg == L"--screenshot" && i + 1 < count)
            out.screenshotFolder = argv[++i];
        else if (arg == L"--gallery")
            out.gallery = true;
        else
            ok = false;
    }
    LocalFree(argv);
    return ok;
}

std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

// A folder given as a Unix path ("/tmp/shots") is mapped to its Windows
// name when the program runs under Wine; other paths are made absolute.
std::wstring WindowsFolder(const std::wstring& folder)
{
    using DosNameFn = wchar_t*(CDECL*)(const char*);
    if (!folder.empty() && folder[0] == L'/') {
        auto toDos = reinterpret_cast<DosNameFn>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
        if (toDos) {
            const int size = WideCharToMultiByte(CP_UTF8, 0, folder.c_str(), -1, nullptr, 0,
                                                 nullptr, nullptr);
            std::string unixPath(static_cast<size_t>(size), '\0');
            WideCharToMultiByte(CP_UTF8, 0, folder.c_str(), -1, &unixPath[0], size, nullptr,
                                nullptr);
            if (wchar_t* dos = toDos(unixPath.c_str())) {
                std::wstring result = dos;
                HeapFree(GetProcessHeap(), 0, dos);
                return result;
            }
        }
    }
    wchar_t full[MAX_PATH];
    const DWORD length = GetFullPathNameW(folder.c_str(), MAX_PATH, full, nullptr);
    return length && length < MAX_PATH ? std::wstring(full, length) : folder;
}

void PrintLine(const std::wstring& text, DWORD stream = STD_OUTPUT_HANDLE)
{
    HANDLE out = GetStdHandle(stream);
    if (!out || out == INVALID_HANDLE_VALUE) return;
    const std::wstring line = text + L"\n";
    const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), &utf8[0], size,
                        nullptr, nullptr);
    DWORD written = 0;
    WriteFile(out, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

// Handles every message that is waiting, including the paints that follow
// from them, until the queue is empty or the limit has passed.
void PumpUntilIdle(DWORD limitMs)
{
    const ULONGLONG deadline = GetTickCount64() + limitMs;
    MSG msg;
    while (GetTickCount64() < deadline && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

class DemoHost {
public:
    explicit DemoHost(PageLibrary& page) : m_library(page) {}
    ~DemoHost()
    {
        if (m_font) DeleteObject(m_font);
    }

    bool Create();
    // IsSupported, InitPage, CreatePage, show; the page window or null.
    HWND ShowPage();
    // UnInitPage (once) and the window's end.
    void Close();

    HWND Window() const { return m_hWnd; }
    HWND Page() const { return m_page; }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void OnSize(int width, int height);
    void OnPaint();

    PageLibrary& m_library;
    HWND m_hWnd = nullptr;
    HWND m_page = nullptr;
    HFONT m_font = nullptr;
    std::wstring m_note;  // shown in the window when there is no page over it
    bool m_pageInitialised = false;
};

bool DemoHost::Create()
{
    const auto background = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    if (!RegisterHostWindowClass(kHostClass, WindowProc, background)) return false;

    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    RECT rc = {0, 0, kClientWidth, kClientHeight};
    AdjustWindowRect(&rc, style, FALSE);
    m_hWnd = CreateWindowExW(0, kHostClass, kHostTitle, style, CW_USEDEFAULT, CW_USEDEFAULT,
                             rc.right - rc.left, rc.bottom - rc.top, nullptr, nullptr,
                             GetModuleHandleW(nullptr), this);
    if (!m_hWnd) return false;
    // Without a window manager the frame may be missing; make the client exact.
    RECT client;
    GetClientRect(m_hWnd, &client);
    if (client.right != kClientWidth || client.bottom != kClientHeight) {
        RECT window;
        GetWindowRect(m_hWnd, &window);
        SetWindowPos(m_hWnd, nullptr, 0, 0,
                     (window.right - window.left) + kClientWidth - client.right,
                     (window.bottom - window.top) + kClientHeight - client.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_font = CreateFontW(-kNoteFontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                         GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                         DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Tahoma");
    ShowWindow(m_hWnd, SW_SHOWNORMAL);
    UpdateWindow(m_hWnd);
    return true;
}

HWND DemoHost::ShowPage()
{
    // The host still runs on a computer the feature does not support; it
    // says so where the page would be.
    if (!m_library.IsSupported()) m_note = kNotSupportedText;
    m_pageInitialised = true;
    m_library.InitPage();
    m_page = m_library.CreatePage(m_hWnd);
    if (m_page) {
        RECT client;
        GetClientRect(m_hWnd, &client);
        OnSize(client.right, client.bottom);
        ShowWindow(m_page, SW_SHOW);
        UpdateWindow(m_page);
    } else if (m_note.empty()) {
        m_note = kNoPageText;
    }
    InvalidateRect(m_hWnd, nullptr, TRUE);
    return m_page;
}

void DemoHost::Close()
{
    if (m_pageInitialised) {
        m_pageInitialised = false;
        m_library.UnInitPage();  // takes the page window down
        m_page = nullptr;
    }
    if (m_hWnd) DestroyWindow(m_hWnd);
}

LRESULT CALLBACK DemoHost::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* self = WindowObject<DemoHost>(hwnd, msg, lParam);
    if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);

    switch (msg) {
    case WM_SIZE:
        self->OnSize(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_PAINT:
        self->OnPaint();
        return 0;
    case WM_CLOSE:
        self->Close();
        return 0;
    case WM_DESTROY:
        self->m_hWnd = nullptr;
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

void DemoHost::OnSize(int width, int height)
{
    if (m_page && IsWindow(m_page)) MoveWindow(m_page, 0, 0, width, height, TRUE);
}

void DemoHost::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    if (!m_note.empty()) {
        RECT rc;
        GetClientRect(m_hWnd, &rc);
        InflateRect(&rc, -kNoteMargin, -kNoteMargin);
        HGDIOBJ old = SelectObject(dc, m_font ? m_font : GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        DrawTextW(dc, m_note.c_str(), -1, &rc, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(dc, old);
    }
    EndPaint(m_hWnd, &ps);
}

// The view that the page comes up in for a driver state.
int FirstView(int driverState)
{
    switch (driverState) {
    case 1: case 2: case 3: case 6: case 7: return driverState;
    default: return 0;
    }
}

// Says on the standard error which view the page did not show, and what it
// showed instead.
void ReportMissedView(const std::wstring& picture, int view, const std::wstring& mismatch)
{
    PrintLine(picture + L": the page does not show view " + std::to_wstring(view) + L" (" +
                  mismatch + L")",
              STD_ERROR_HANDLE);
}

// Saves the page (or the host's own client area when there is no page)
// once everything waiting has been handled and painted.
int SaveScreenshots(DemoHost& host, const std::wstring& folder)
{
    ScreenshotWriter writer(WindowsFolder(folder));
    if (!writer.Prepare()) {
        PrintLine(L"cannot create the folder " + folder, STD_ERROR_HANDLE);
        return kExitScreenshotFailed;
    }
    // The stand-in driver's state file lies in ..\ostrel\ beside this folder.
    wchar_t ini[MAX_PATH];
    const std::wstring relative = ProgramFolder() + L"..\\ostrel\\Norvakwebpro.ini";
    if (!GetFullPathNameW(relative.c_str(), MAX_PATH, ini, nullptr)) ini[0] = L'\0';
    PumpUntilIdle(kPaintWaitLimitMs);
    if (host.Page()) {
        const int view = FirstView(GetPrivateProfileIntW(L"driver", L"state", 0, ini));
        const std::wstring mismatch = WaitForView(host.Page(), view);
        if (!mismatch.empty()) {
            ReportMissedView(L"page", view, mismatch);
            return kExitViewNotShown;
        }
    }
    HWND shown = host.Page() ? host.Page() : host.Window();
    RedrawWindow(shown, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpUntilIdle(kPaintWaitLimitMs);
    const std::wstring saved = writer.Save(shown, L"page");
    if (saved.empty()) {
        PrintLine(L"cannot save the page picture in " + folder, STD_ERROR_HANDLE);
        return kExitScreenshotFailed;
    }
    PrintLine(saved);
    if (!host.Page() || !ini[0]) return kExitOk;

    int failed = 0;
    int missed = 0;
    auto save = [&](HWND window, const std::wstring& name) {
        const std::wstring path = writer.Save(window, name);
        if (path.empty())
            ++failed;
        else
            PrintLine(path);
    };
    TourViews(
        host.Window(), host.Page(), ini,
        [&](int view) { save(host.Page(), L"view-" + std::to_wstring(view)); },
        [&](int view, const std::wstring& mismatch) {
            ReportMissedView(L"view-" + std::to_wstring(view), view, mismatch);
            ++missed;
        });
    // Back to the protected view, whose links open the detail dialogs.
    ShowDriverState(host.Page(), ini, 1);
    std::wstring mismatch = WaitForView(host.Page(), 1);
    if (mismatch.empty()) {
        TourDialogs(host.Page(), save);
        // An ARP attack blocked a moment ago: the network picture's notice.
        const uint32_t attacked[4] = {58, 0, 2, 3};
        ShowCounterNotice(host.Page(), attacked);
        mismatch = WaitForView(host.Page(), 1);
    }
    if (mismatch.empty()) {
        save(host.Page(), L"view-1-attack");
    } else {
        ReportMissedView(L"dialog-*, view-1-attack", 1, mismatch);
        ++missed;
    }
    if (missed) return kExitViewNotShown;
    return failed ? kExitScreenshotFailed : kExitOk;
}

// Shows the page DLL's skin images, in a window until it is closed, or
// saved as <folder>\gallery.png.
int RunGallery(HMODULE pageModule, const std::wstring& folder)
{
    SkinGallery gallery(pageModule);
    if (gallery.MissingCount() > 0)
        PrintLine(std::to_wstring(gallery.MissingCount()) + L" images of the skin are missing",
                  STD_ERROR_HANDLE);
    if (!folder.empty()) {
        ScreenshotWriter writer(WindowsFolder(folder));
        if (!writer.Prepare()) {
            PrintLine(L"cannot create the folder " + folder, STD_ERROR_HANDLE);
            return kExitScreenshotFailed;
        }
        const SIZE size = gallery.Size();
        const std::wstring saved = writer.Save(
            RenderPicture(size.cx, size.cy, [&gallery](HDC dc) { gallery.Paint(dc); }),
            L"gallery");
        if (saved.empty()) {
            PrintLine(L"cannot save the gallery picture in " + folder, STD_ERROR_HANDLE);
            return kExitScreenshotFailed;
        }
        PrintLine(saved);
        return kExitOk;
    }
    GalleryWindow window(gallery);
    if (!window.Create()) return kExitNoPage;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return kExitOk;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    HostArguments args;
    if (!ParseArguments(args)) {
        PrintLine(L"usage: host.exe [--gallery] [--screenshot DIR]", STD_ERROR_HANDLE);
        return kExitUsage;
    }

    PageLibrary library;
    std::wstring error;
    if (!library.Load(ProgramFolder() + kPageFileName, error)) {
        PrintLine(error, STD_ERROR_HANDLE);
        return kExitNoPage;
    }

    int exitCode = kExitOk;
    if (args.gallery) {
        exitCode = RunGallery(library.Handle(), args.screenshotFolder);
    } else {
        DemoHost host(library);
        if (!host.Create()) return kExitNoPage;
        host.ShowPage();
        if (!args.screenshotFolder.empty()) {
            exitCode = SaveScreenshots(host, args.screenshotFolder);
            host.Close();
            PumpUntilIdle(kPaintWaitLimitMs);
        } else {
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
    }
    library.Free();
    return exitCode;
}
