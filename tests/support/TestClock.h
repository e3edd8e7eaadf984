// A clock that moves only when the test steps it, given to what the test
// makes: a page through its services (PageFixture, SystemPageServices), a
// link to the monitor, a dialog or a list. Waits on it end when their handle
// is signalled or when a step takes the clock to their end, never on real
// time.
#pragma once

#include <windows.h>

#include <mutex>
#include <vector>

#include "system/Clock.h"

namespace uitest {

class TestClock final : public Clock {
public:
    explicit TestClock(ULONGLONG startMs = 1000000);
    ~TestClock() override;
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    ULONGLONG NowMs() override;
    DWORD Wait(HANDLE handle, DWORD timeoutMs) override;

    // Moves the clock on; every wait whose time has come then ends.
    void Step(DWORD ms);
    // While on, a wait that begins moves the clock on to its end at once
    // unless its handle is signalled already: time passes as fast as the
    // code under test waits.
    void EndWaitsAtOnce(bool on);
    // How many waits with a timeout are blocked on this clock now, and how
    // many have begun since the clock was made.
    int Waiting();
    int WaitsBegun();

private:
    struct Waiter {
        ULONGLONG endMs;
        HANDLE wake;  // auto reset: set by a step that reaches endMs
    };

    std::mutex m_lock;
    ULONGLONG m_nowMs;
    std::vector<Waiter*> m_waiters;
    int m_waitsBegun = 0;
    bool m_endWaitsAtOnce = false;
    HANDLE m_noWaiters;  // manual reset: set while no wait is blocked here
};

}  // namespace uitest
