/*
 * Reads the tick count, and waits on a handle or, without one, sleeps and reports a timeout.
 */
#include "system/Clock.h"

ULONGLONG SystemClock::NowMs()
{
    return GetTickCount64();
}

DWORD SystemClock::Wait(HANDLE handle, DWORD timeoutMs)
{
    if (handle) return WaitForSingleObject(handle, timeoutMs);
    Sleep(timeoutMs);
    return WAIT_TIMEOUT;
}
