/*
 * Runs a window of the host's class on a thread of its own, records the commands and connection
 * queries it gets, and answers them as its options say. The constructor returns once the window
 * exists or could not be made, or after a time limit. The window thread sets m_host before it
 * signals m_ready, and m_lock guards the record that both threads use.
 */
#include "SettingsTestHost.h"

#include "frame/HostCommands.h"

namespace {

constexpr DWORD kStartLimitMs = 10000;

}  // namespace

std::ostream& operator<<(std::ostream& out, const HostMessage& m)
{
    return out << '{' << m.message << ", " << m.wParam << ", " << m.lParam << '}';
}

SettingsTestHost::SettingsTestHost(Options options)
    : m_options(std::move(options)),
      m_release(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_ready(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    m_thread = std::thread(&SettingsTestHost::Run, this);
    WaitForSingleObject(m_ready, kStartLimitMs);
}

SettingsTestHost::~SettingsTestHost()
{
    // Comes first, because a window thread still held in a connection query could not handle the
    // close message, and the join would wait for it.
    Release();
    WaitForSingleObject(m_ready, kStartLimitMs);
    if (m_host) PostMessageW(m_host, WM_CLOSE, 0, 0);
    if (m_thread.joinable()) m_thread.join();
    CloseHandle(m_ready);
    CloseHandle(m_release);
}

std::vector<HostMessage> SettingsTestHost::Received() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_received;
}

void SettingsTestHost::Release()
{
    SetEvent(m_release);
}

void SettingsTestHost::Run()
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kHostWindowClass;
    if (RegisterClassExW(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS) {
        m_host = CreateWindowExW(0, kHostWindowClass, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr,
                                 nullptr, wc.hInstance, this);
    }
    // Signalled after a failure too, so that the constructor need not wait out its limit.
    SetEvent(m_ready);
    if (!m_host) return;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
}

LRESULT CALLBACK SettingsTestHost::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<SettingsTestHost*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);

    switch (msg) {
    case kMsgHostCommand:
    case kMsgQueryConnectionKind: {
        // The lock ends with this block, before the callback or the hold, so Received() can be
        // called while a query is held.
        std::lock_guard<std::mutex> guard(self->m_lock);
        self->m_received.push_back({msg, wParam, lParam});
        break;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }

    if (msg == kMsgHostCommand) {
        if (wParam == kCmdWriteSettings && self->m_options.onWriteSettings)
            self->m_options.onWriteSettings();
        return 0;
    }
    // Only connection queries get here; the sender waits until Release() or the hold limit.
    if (self->m_options.holdConnectionQuery) WaitForSingleObject(self->m_release, kHoldLimitMs);
    return static_cast<LRESULT>(self->m_options.connectionReply);
}
