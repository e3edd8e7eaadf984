/*
 * Simulates time for code that waits through the Clock interface. A wait with a timeout registers
 * a Waiter that lives on its own stack, then blocks on a private wake event and the caller's
 * handle. Step advances the time and sets the wake events that are due. One mutex guards the time,
 * the list and the counters, and is not held while a wait blocks.
 */
#include "TestClock.h"

#include <algorithm>

namespace uitest {

TestClock::TestClock(ULONGLONG startMs)
    : m_nowMs(startMs), m_noWaiters(CreateEventW(nullptr, TRUE, TRUE, nullptr))
{
}

// A wait still blocked here (a worker the test left behind) is let go as
// if its time had passed, and the clock stays until it has left.
TestClock::~TestClock()
{
    // Switched on before the step, so that a wait beginning after the step does not block.
    EndWaitsAtOnce(true);
    // INFINITE is larger than any finite timeout, so this step reaches the end of every registered
    // wait.
    Step(INFINITE);
    WaitForSingleObject(m_noWaiters, 10000);
    { std::lock_guard<std::mutex> hold(m_lock); }  // the last waiter has let go of the lock
    CloseHandle(m_noWaiters);
}

ULONGLONG TestClock::NowMs()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_nowMs;
}

DWORD TestClock::Wait(HANDLE handle, DWORD timeoutMs)
{
    // An endless wait has no end on this clock: it blocks for real and is not counted as a wait
    // begun.
    if (timeoutMs == INFINITE) return handle ? WaitForSingleObject(handle, INFINITE) : WAIT_FAILED;
    if (handle) {
        const DWORD atOnce = WaitForSingleObject(handle, 0);
        if (atOnce != WAIT_TIMEOUT || timeoutMs == 0) return atOnce;
    } else if (timeoutMs == 0) {
        return WAIT_TIMEOUT;
    }
    Waiter waiter = {0, CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    if (!waiter.wake) return WAIT_FAILED;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        waiter.endMs = m_nowMs + timeoutMs;
        ++m_waitsBegun;
        if (m_endWaitsAtOnce) {
            m_nowMs = waiter.endMs;
            CloseHandle(waiter.wake);
            return WAIT_TIMEOUT;
        }
        m_waiters.push_back(&waiter);
        ResetEvent(m_noWaiters);
    }
    const HANDLE both[] = {waiter.wake, handle};
    DWORD result = WaitForMultipleObjects(handle ? 2 : 1, both, FALSE, INFINITE);
    // When both are signalled, the lower index, wake, is reported. Looking at the handle once more
    // lets its signal win over the timeout.
    if (result == WAIT_OBJECT_0) result = handle ? WaitForSingleObject(handle, 0) : WAIT_TIMEOUT;
    else if (result == WAIT_OBJECT_0 + 1) result = WAIT_OBJECT_0;
    else if (result == WAIT_ABANDONED_0 + 1) result = WAIT_ABANDONED;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // The list points into this stack frame, so the entry must go before the return, and
        // before wake is closed, since Step may set it under the lock.
        m_waiters.erase(std::remove(m_waiters.begin(), m_waiters.end(), &waiter), m_waiters.end());
        if (m_waiters.empty()) SetEvent(m_noWaiters);
    }
    CloseHandle(waiter.wake);
    return result;
}

void TestClock::Step(DWORD ms)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_nowMs += ms;
    for (Waiter* waiter : m_waiters)
        if (waiter->endMs <= m_nowMs) SetEvent(waiter->wake);
}

void TestClock::EndWaitsAtOnce(bool on)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_endWaitsAtOnce = on;
}

int TestClock::Waiting()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return static_cast<int>(m_waiters.size());
}

int TestClock::WaitsBegun()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_waitsBegun;
}

}  // namespace uitest
