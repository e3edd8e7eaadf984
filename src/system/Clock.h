// The time that the page reads wherever time decides what it does: the
// milliseconds now, and waits on a handle that end when it is signalled or
// when their time has passed on this clock.
#pragma once

#include <windows.h>

class Clock {
public:
    virtual ~Clock() = default;

    // Milliseconds since a fixed moment; never goes back.
    virtual ULONGLONG NowMs() = 0;
    // Waits until handle is signalled or timeoutMs have passed on this clock,
    // and answers as WaitForSingleObject does (WAIT_OBJECT_0, WAIT_TIMEOUT,
    // WAIT_ABANDONED, WAIT_FAILED). A null handle waits for the time alone.
    virtual DWORD Wait(HANDLE handle, DWORD timeoutMs) = 0;
};

// The system's own clock: GetTickCount64 and WaitForSingleObject.
class SystemClock final : public Clock {
public:
    ULONGLONG NowMs() override;
    DWORD Wait(HANDLE handle, DWORD timeoutMs) override;
};
