// The traffic monitor's windows without the traffic: the hidden host window
// that the page sends its commands and data blocks to, and the floating
// window. The host window records every message of the page's protocol and
// answers as configured, so a test can compare what the page sent with what
// it should have sent. Like the protection service it keeps the settings:
// the setting commands and the guarded-address blocks change them, and
// HostCommand 101 writes them to the settings file.
#pragma once

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "monitor/MonitorLog.h"
#include "monitor/MonitorMacSearch.h"
#include "monitor/MonitorSettings.h"
#include "monitor/MonitorWhiteList.h"

// One message as the host window received it. For WM_COPYDATA, wParam is
// what the sender put there (the page sends 0), lParam is 0 (the block's
// address means nothing after the call), dataCode is the block's dwData and
// payload its bytes. For the other messages dataCode is 0 and payload empty.
struct ReceivedMessage {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    ULONG_PTR dataCode = 0;
    std::vector<uint8_t> payload;

    bool operator==(const ReceivedMessage& other) const;
    bool operator!=(const ReceivedMessage& other) const { return !(*this == other); }
};

using MessageSequence = std::vector<ReceivedMessage>;

// What the monitor records for a HostCommand, and for a data block from a
// sender (the page sends with wParam 0), to compare with what it received.
ReceivedMessage ReceivedCommand(WPARAM code, LPARAM value);
ReceivedMessage ReceivedData(ULONG_PTR code, std::vector<uint8_t> payload, HWND sender = nullptr);

// "{1425, 18, 1}" or "{WM_COPYDATA 308 from 0x0, 12 bytes: C0 A8 01 01 ...}".
std::ostream& operator<<(std::ostream& out, const ReceivedMessage& message);

class MonitorWindow {
public:
    // How long a hanging handler blocks at most when nobody releases it.
    static constexpr DWORD kHangLimitMs = 30000;

    struct Options {
        LRESULT clearLogReply = 1;     // the reply to HostCommand 103
        bool hang = false;             // handlers record, then block instead of answering
        DWORD hangMs = kHangLimitMs;   // a blocking handler lets go after this long, and then
                                       // the monitor answers again, as one that recovered
        bool floatingWindow = true;    // also create the floating window
        std::wstring recordFile;       // full path; one line per message when set
        LRESULT connectionKind = 0;    // the reply to the connection-kind query
        bool quitOnClose = false;      // end the thread's message loop when the host window goes
        std::wstring settingsFile;     // full path written on HostCommand 101; empty: none
        bool applyCommands = true;     // false: setting commands and 308/309 change nothing
        MonitorSettings settings;      // the settings it starts with
        std::wstring whitelistFile;    // full path of arpw.dat written on HostCommand 104; empty: none
        peer::WhitelistEntries whitelist;  // the whitelist it starts with
        MonitorLogOptions log;         // the log it keeps and the attacks it plays
        MacSearchOptions macSearch;    // how it answers a MAC search (312)
        // A slow or broken monitor (see MonitorFaults.cpp):
        DWORD replyDelayMs = 0;        // every recorded message is answered this much later
        UINT dieOnCommand = 0;         // this HostCommand destroys the host window unanswered
        DWORD settingsCutAt = 0;       // non-zero: the settings file is left this many bytes long
    };

    MonitorWindow();
    ~MonitorWindow();  // destroys the windows; call on the thread that created them
    MonitorWindow(const MonitorWindow&) = delete;
    MonitorWindow& operator=(const MonitorWindow&) = delete;

    // Creates the windows on the calling thread, which must run a message
    // loop for them. False when they exist already or cannot be created.
    bool Create(const Options& options);
    void Destroy();

    HWND Host() const { return m_host; }
    HWND Floating() const { return m_floating; }

    // Safe from any thread.
    MessageSequence Received() const;
    void ClearReceived();
    // Waits until at least count messages have been received; false when
    // timeoutMs passed first.
    bool WaitUntilReceived(size_t count, DWORD timeoutMs) const;
    void SetClearLogReply(LRESULT reply);
    // Whether later setting commands and guarded-address blocks change the
    // settings (Options::applyCommands).
    void SetApplyCommands(bool apply) { m_applyCommands = apply; }
    void SetHang(bool hang);  // false also releases a handler that blocks now
    bool Hanging() const { return m_hang; }
    // The settings as they are now, and a replacement for them; the next
    // HostCommand 101 writes what they hold then.
    MonitorSettings Settings() const;
    void SetSettings(const MonitorSettings& settings);
    // The whitelist as it is now, and a replacement for it; the next
    // HostCommand 104 writes what it holds then.
    peer::WhitelistEntries Whitelist() const { return m_whitelist.Entries(); }
    void SetWhitelist(const peer::WhitelistEntries& entries) { m_whitelist.SetEntries(entries); }
    // The protection log, its counters and the page window it notifies.
    MonitorLog& Log() { return m_log; }
    // How later MAC searches are answered.
    void SetMacSearchOptions(const MacSearchOptions& options) { m_macSearch.SetOptions(options); }

private:
    static LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK FloatingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnHostCommand(UINT code, LPARAM value);
    LRESULT OnHostData(ULONG_PTR dataCode, const std::vector<uint8_t>& payload);

    void Record(const ReceivedMessage& message);
    void HangIfAsked();
    // The faults of Options: delays the answer, or takes the host window
    // away; true when the message is not to be answered.
    bool FailBeforeAnswer(UINT msg, WPARAM wParam);
    // Leaves the settings file cut short, as a write that died halfway.
    void CutSettingsFile();
    void WriteSettings();

    Options m_options;
    std::atomic<HWND> m_host{nullptr};
    std::atomic<HWND> m_floating{nullptr};
    std::atomic<LRESULT> m_clearLogReply{1};
    std::atomic<bool> m_applyCommands{true};
    std::atomic<bool> m_hang{false};
    HANDLE m_release = nullptr;  // manual reset; set while handlers may answer

    mutable std::mutex m_lock;
    mutable std::condition_variable m_arrived;
    MessageSequence m_received;

    mutable std::mutex m_settingsLock;
    MonitorSettings m_settings;

    MonitorWhiteList m_whitelist;
    MonitorLog m_log;
    MonitorMacSearch m_macSearch;
};

// A monitor on a thread of its own with its own message loop, so that a
// page on the test's thread sends to it across threads the way it sends
// to the monitor's process.
class MonitorThread {
public:
    MonitorThread();
    // Starts the thread and waits (bounded) until the windows exist; Host()
    // is null when they could not be created.
    explicit MonitorThread(const MonitorWindow::Options& options);
    // Releases a hanging handler, destroys the windows and joins the thread.
    ~MonitorThread();
    MonitorThread(const MonitorThread&) = delete;
    MonitorThread& operator=(const MonitorThread&) = delete;

    MonitorWindow& monitor() { return m_window; }
    const MonitorWindow& monitor() const { return m_window; }
    HWND Host() const { return m_window.Host(); }
    HWND Floating() const { return m_window.Floating(); }
    MessageSequence Received() const { return m_window.Received(); }
    void ClearReceived() { m_window.ClearReceived(); }
    bool WaitUntilReceived(size_t count, DWORD timeoutMs) const
    {
        return m_window.WaitUntilReceived(count, timeoutMs);
    }
    void SetClearLogReply(LRESULT reply) { m_window.SetClearLogReply(reply); }
    void SetApplyCommands(bool apply) { m_window.SetApplyCommands(apply); }
    void SetHang(bool hang) { m_window.SetHang(hang); }
    bool Hanging() const { return m_window.Hanging(); }
    MonitorSettings Settings() const { return m_window.Settings(); }
    void SetSettings(const MonitorSettings& settings) { m_window.SetSettings(settings); }
    peer::WhitelistEntries Whitelist() const { return m_window.Whitelist(); }
    void SetWhitelist(const peer::WhitelistEntries& entries) { m_window.SetWhitelist(entries); }
    MonitorLog& Log() { return m_window.Log(); }

private:
    void Run(MonitorWindow::Options options);

    MonitorWindow m_window;
    HANDLE m_ready = nullptr;  // set once the thread has tried to create the windows
    std::atomic<DWORD> m_threadId{0};
    std::thread m_thread;
};
