// A small stand-in for the monitor's window, on a thread of its own, for
// the settings and connection tests: it records what it receives, runs a
// given action on HostCommand 101 (writing the settings file, as the
// monitor does) and answers the connection-kind query, optionally only
// once the test releases it.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

struct HostMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const HostMessage& o) const
    {
        return message == o.message && wParam == o.wParam && lParam == o.lParam;
    }
};
std::ostream& operator<<(std::ostream& out, const HostMessage& m);

class SettingsTestHost {
public:
    struct Options {
        std::function<void()> onWriteSettings;  // run on HostCommand 101, before replying
        uintptr_t connectionReply = 0;          // the reply to the connection-kind query
        bool holdConnectionQuery = false;       // reply only after Release()
    };

    // A held query is answered after this long at the latest.
    static constexpr DWORD kHoldLimitMs = 10000;

    explicit SettingsTestHost(Options options);
    ~SettingsTestHost();  // releases a held query, destroys the window, joins the thread
    SettingsTestHost(const SettingsTestHost&) = delete;
    SettingsTestHost& operator=(const SettingsTestHost&) = delete;

    HWND Host() const { return m_host; }
    std::vector<HostMessage> Received() const;
    void Release();

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Run();

    Options m_options;
    HANDLE m_release = nullptr;
    HANDLE m_ready = nullptr;
    HWND m_host = nullptr;
    mutable std::mutex m_lock;
    std::vector<HostMessage> m_received;
    std::thread m_thread;
};
