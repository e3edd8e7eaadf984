#include "monitor/MonitorWindow.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iomanip>

#include "monitor/DemoControl.h"
#include "monitor/MonitorRecord.h"

ReceivedMessage ReceivedCommand(WPARAM code, LPARAM value)
{
    ReceivedMessage m;
    m.message = peer::kMsgHostCommand;
    m.wParam = code;
    m.lParam = value;
    return m;
}

ReceivedMessage ReceivedData(ULONG_PTR code, std::vector<uint8_t> payload, HWND sender)
{
    ReceivedMessage m;
    m.message = WM_COPYDATA;
    m.wParam = reinterpret_cast<WPARAM>(sender);
    m.dataCode = code;
    m.payload = std::move(payload);
    return m;
}

namespace {

constexpr wchar_t kHostWindowTitle[] = L"Norvak traffic monitor";
constexpr int kFloatingWindowSize = 64;
constexpr DWORD kThreadStartLimitMs = 10000;

// Messages of the page's protocol, and any other application message, so
// that something the page should not send shows up too. System messages
// and registered messages (broadcasts) are not the page's.
bool IsRecorded(UINT msg)
{
    return msg == WM_COPYDATA || (msg >= WM_USER && msg < 0xC000);
}

bool RegisterClassOnce(const wchar_t* name, WNDPROC proc)
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = name;
    return RegisterClassExW(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

bool ReceivedMessage::operator==(const ReceivedMessage& other) const
{
    return message == other.message && wParam == other.wParam && lParam == other.lParam &&
           dataCode == other.dataCode && payload == other.payload;
}

std::ostream& operator<<(std::ostream& out, const ReceivedMessage& m)
{
    if (m.message == WM_COPYDATA) {
        out << "{WM_COPYDATA " << m.dataCode << " from 0x" << std::hex << m.wParam << std::dec
            << ", " << m.payload.size() << " bytes:";
        out << std::hex << std::uppercase << std::setfill('0');
        for (uint8_t byte : m.payload) out << ' ' << std::setw(2) << static_cast<int>(byte);
        return out << std::dec << std::nouppercase << std::setfill(' ') << '}';
    }
    return out << '{' << m.message << ", " << static_cast<int32_t>(m.wParam) << ", "
               << static_cast<int32_t>(m.lParam) << '}';
}

MonitorWindow::MonitorWindow()
    : m_release(CreateEventW(nullptr, TRUE, TRUE, nullptr))
{
}

MonitorWindow::~MonitorWindow()
{
    Destroy();
    if (m_release) CloseHandle(m_release);
}

bool MonitorWindow::Create(const Options& options)
{
    if (m_host) return false;
    if (!RegisterClassOnce(peer::kHostWindowClass, HostProc) ||
        !RegisterClassOnce(peer::kFloatingWindowClass, FloatingProc))
        return false;
    m_options = options;
    m_clearLogReply = options.clearLogReply;
    SetSettings(options.settings);
    SetWhitelist(options.whitelist);
    m_macSearch.SetOptions(options.macSearch);
    SetHang(options.hang);

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // The floating window comes first: whoever finds the host window can
    // count on the floating one being there already.
    if (options.floatingWindow) {
        CreateWindowExW(WS_EX_TOOLWINDOW, peer::kFloatingWindowClass, L"", WS_POPUP, 0, 0,
                        kFloatingWindowSize, kFloatingWindowSize, nullptr, nullptr, instance,
                        this);
        if (!m_floating) return false;
    }
    // A hidden top-level window, not a message-only one: the page finds it
    // by class among the top-level windows.
    CreateWindowExW(0, peer::kHostWindowClass, kHostWindowTitle, WS_OVERLAPPED, 0, 0, 0, 0, nullptr,
                    nullptr, instance, this);
    if (!m_host) {
        Destroy();
        return false;
    }
    m_log.Start(m_host, options.log);
    return true;
}

void MonitorWindow::Destroy()
{
    if (HWND floating = m_floating) DestroyWindow(floating);
    if (HWND host = m_host) DestroyWindow(host);
}

MessageSequence MonitorWindow::Received() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_received;
}

void MonitorWindow::ClearReceived()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_received.clear();
}

bool MonitorWindow::WaitUntilReceived(size_t count, DWORD timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_lock);
    return m_arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_received.size() >= count; });
}

void MonitorWindow::SetClearLogReply(LRESULT reply)
{
    m_clearLogReply = reply;
}

MonitorSettings MonitorWindow::Settings() const
{
    std::lock_guard<std::mutex> lock(m_settingsLock);
    return m_settings;
}

void MonitorWindow::SetSettings(const MonitorSettings& settings)
{
    std::lock_guard<std::mutex> lock(m_settingsLock);
    m_settings = settings;
}

void MonitorWindow::SetHang(bool hang)
{
    m_hang = hang;
    if (hang)
        ResetEvent(m_release);
    else
        SetEvent(m_release);
}

LRESULT CALLBACK MonitorWindow::HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<MonitorWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->m_host = hwnd;
    }
    auto* self = reinterpret_cast<MonitorWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);

    switch (msg) {
    case WM_DESTROY:
        self->m_log.Stop();
        if (HWND floating = self->m_floating) DestroyWindow(floating);
        if (self->m_options.quitOnClose) PostQuitMessage(0);
        return 0;
    case WM_TIMER:
        if (self->m_log.OnTimer(wParam)) return 0;
        if (self->m_macSearch.OnTimer(hwnd, wParam)) return 0;
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_NCDESTROY:
        self->m_host = nullptr;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    default:
        if (IsRecorded(msg)) return self->OnMessage(msg, wParam, lParam);
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

LRESULT CALLBACK MonitorWindow::FloatingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<MonitorWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->m_floating = hwnd;
    } else if (msg == WM_NCDESTROY) {
        if (auto* self = reinterpret_cast<MonitorWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
            self->m_floating = nullptr;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Records the message, blocks when asked to hang, then answers it.
LRESULT MonitorWindow::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    ReceivedMessage received;
    received.message = msg;
    received.wParam = wParam;
    if (msg == WM_COPYDATA) {
        const auto* block = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (block) {
            received.dataCode = block->dwData;
            if (block->lpData && block->cbData) {
                const auto* bytes = static_cast<const uint8_t*>(block->lpData);
                received.payload.assign(bytes, bytes + block->cbData);
            }
        }
    } else {
        received.lParam = lParam;
    }
    Record(received);
    HangIfAsked();
    if (FailBeforeAnswer(msg, wParam)) return 0;

    switch (msg) {
    case peer::kMsgHostCommand:
        return OnHostCommand(static_cast<UINT>(wParam), lParam);
    case WM_COPYDATA:
        return OnHostData(received.dataCode, received.payload);
    case peer::kMsgConnectionKind:
        return wParam == peer::kConnectionKindQuery ? m_options.connectionKind : 0;
    default:
        return 0;
    }
}

// The reply to each HostCommand code; codes without a case answer 0.
// A setting command stores its value for the next write of the file.
LRESULT MonitorWindow::OnHostCommand(UINT code, LPARAM value)
{
    switch (code) {
    case peer::kCmdWriteSettings:
        WriteSettings();
        return 0;
    case peer::kCmdUpdateWhitelist:
        if (!m_options.whitelistFile.empty()) m_whitelist.Write(m_options.whitelistFile);
        return 0;
    case peer::kCmdRemoveWhitelistEntry:
        m_whitelist.Remove(static_cast<uint32_t>(value));
        return 0;
    case peer::kCmdUpdateLog:
        m_log.WriteLogFile();
        return 0;
    case peer::kCmdClearLog: {
        // Confirmed only when the monitor means to and the log was emptied.
        const LRESULT reply = m_clearLogReply;
        return reply && m_log.Clear() ? reply : 0;
    }
    case peer::kCmdRegisterPage:
        m_log.RegisterPage(reinterpret_cast<HWND>(value));
        return 0;
    case peer::kCmdUnregisterPage:
        m_log.UnregisterPage(reinterpret_cast<HWND>(value));
        return 0;
    case kCmdDemoBindingTable: {
        std::lock_guard<std::mutex> lock(m_settingsLock);
        if (value)
            m_settings.IPBindData = m_options.settings.IPBindData;
        else
            m_settings.IPBindData.clear();
        return 0;
    }
    default:
        if (m_options.applyCommands) {
            std::lock_guard<std::mutex> lock(m_settingsLock);
            ApplySettingCommand(m_settings, code, static_cast<int32_t>(value));
        }
        return 0;
    }
}

// The reply to each WM_COPYDATA block; codes without a case answer 0. A
// guarded address block of another size than one row is ignored; a MAC
// search is answered later, from a timer of the host window.
LRESULT MonitorWindow::OnHostData(ULONG_PTR dataCode, const std::vector<uint8_t>& payload)
{
    switch (dataCode) {
    case peer::kDataAddGuardedAddress:
    case peer::kDataRemoveGuardedAddress: {
        peer::GuardedPair row;
        if (!m_options.applyCommands || !peer::ReadPair(payload.data(), payload.size(), row))
            return 0;
        std::lock_guard<std::mutex> lock(m_settingsLock);
        if (dataCode == peer::kDataAddGuardedAddress)
            AddGuardedAddress(m_settings, row);
        else
            RemoveGuardedAddress(m_settings, row);
        return 0;
    }
    case peer::kDataAddWhitelistEntry:
        m_whitelist.Add(payload.data(), payload.size());
        return 0;
    case peer::kDataFindMacAddress:
        m_macSearch.Request(m_host, payload);
        return 0;
    default:
        return 0;
    }
}

// Writes the settings as they are now to the settings file, when there is one.
void MonitorWindow::WriteSettings()
{
    if (m_options.settingsFile.empty()) return;
    peer::WriteSettingsFile(Settings(), m_options.settingsFile);
    CutSettingsFile();
}

void MonitorWindow::Record(const ReceivedMessage& message)
{
    if (!m_options.recordFile.empty()) AppendRecordLine(m_options.recordFile, RecordLine(message));
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_received.push_back(message);
    }
    m_arrived.notify_all();
}

void MonitorWindow::HangIfAsked()
{
    if (!m_hang) return;
    if (WaitForSingleObject(m_release, std::min(m_options.hangMs, kHangLimitMs)) == WAIT_TIMEOUT)
        SetHang(false);
}

MonitorThread::MonitorThread()
    : MonitorThread(MonitorWindow::Options())
{
}

MonitorThread::MonitorThread(const MonitorWindow::Options& options)
    : m_ready(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    m_thread = std::thread(&MonitorThread::Run, this, options);
    WaitForSingleObject(m_ready, kThreadStartLimitMs);
}

MonitorThread::~MonitorThread()
{
    m_window.SetHang(false);
    // Wait for the start if the constructor gave up early, so that the
    // thread has its queue before WM_QUIT is posted to it.
    WaitForSingleObject(m_ready, INFINITE);
    PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
    if (m_thread.joinable()) m_thread.join();
    CloseHandle(m_ready);
}

void MonitorThread::Run(MonitorWindow::Options options)
{
    // The message queue exists before the starter may post WM_QUIT to it.
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    m_threadId = GetCurrentThreadId();
    options.quitOnClose = true;
    const bool created = m_window.Create(options);
    SetEvent(m_ready);
    if (created) {
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    m_window.Destroy();
}
