#include "system/Clock.h"

namespace {

class SystemClock final : public Clock {
public:
    ULONGLONG NowMs() override { return GetTickCount64(); }
    DWORD Wait(HANDLE handle, DWORD timeoutMs) override
    {
        if (handle) return WaitForSingleObject(handle, timeoutMs);
        Sleep(timeoutMs);
        return WAIT_TIMEOUT;
    }
};

}  // namespace

Clock& RealClock()
{
    static SystemClock clock;
    return clock;
}
