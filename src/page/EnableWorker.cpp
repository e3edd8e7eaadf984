// The one worker thread of the page: it switches the protection driver on
// (which may install it and take long), then waits for the rest of the
// thirty seconds unless the user cancels, and reports the driver state.
#include "page/EnableShared.h"

#include "page/PageDecisions.h"
#include "page/PageIds.h"
#include "system/SystemServices.h"

namespace {

struct WorkerStart {
    std::shared_ptr<EnableShared> shared;
    DriverControlLibrary::SetArpStateFn setArpState;
    int needUpdate;
    HMODULE driverReference;  // keeps the driver-control library loaded
    HMODULE selfReference;    // keeps this module loaded
    Clock& clock;             // what the waits read
    HANDLE shutdownWait;      // the module's shutdown-wait event, set once the worker ends
};

// A reference of our own to the module that holds an address.
HMODULE ReferenceModuleOf(const void* address)
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                       static_cast<LPCWSTR>(address), &module);
    return module;
}

void RunEnable(const WorkerStart& start)
{
    EnableShared& shared = *start.shared;
    // An enable cancelled before the worker got going (the host taking the
    // page down) switches nothing.
    const bool cancelled = WaitForSingleObject(shared.hCancelEvent.get(), 0) == WAIT_OBJECT_0;
    const int result = cancelled ? kDriverOff : start.setArpState(1);
    if (!cancelled && start.clock.Wait(shared.hCancelEvent.get(), kEnableWaitMs) == WAIT_TIMEOUT) {
        const EnableWorkerReport report = DecideWorkerReport(start.needUpdate, result);
        shared.reportedNeedUpdate = report.needUpdate;
        shared.reportedDriverState = report.driverState;
        shared.reported = true;
        if (report.settles) {
            // Give the driver a moment before the page checks the outcome.
            const ULONGLONG begin = start.clock.NowMs();
            while (start.clock.NowMs() - begin < kEnableSettleMs) {
                PumpOneMessage();
                start.clock.Wait(nullptr, kEnableSettleSleepMs);
            }
        }
    }
    ResetEvent(shared.hWorkerRunning.get());
    SetEvent(shared.hWorkerEnded.get());
}

DWORD WINAPI EnableWorker(LPVOID parameter)
{
    if (!parameter) return 1;
    WorkerStart* start = static_cast<WorkerStart*>(parameter);
    RunEnable(*start);
    start->shared->workerAlive = false;
    if (start->shared->notifyWindow) PostMessageW(start->shared->notifyWindow, kMsgEnableWorkerEnded, 0, 0);
    HMODULE driver = start->driverReference;
    HMODULE self = start->selfReference;
    HANDLE shutdownWait = start->shutdownWait;
    delete start;
    SetEvent(shutdownWait);
    if (driver) FreeLibrary(driver);
    if (self) FreeLibraryAndExitThread(self, 1);
    return 1;
}

}  // namespace

EnableShared::EnableShared()
    : hWorkerRunning(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      hCancelEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      hWorkerEnded(CreateEventW(nullptr, TRUE, TRUE, nullptr))
{
}

bool StartEnableWorker(const std::shared_ptr<EnableShared>& shared,
                       DriverControlLibrary::SetArpStateFn setArpState, int needUpdate,
                       Clock& clock, HANDLE shutdownWait)
{
    if (!setArpState) return false;
    WorkerStart* start = new WorkerStart{shared, setArpState, needUpdate,
                                         ReferenceModuleOf(reinterpret_cast<const void*>(setArpState)),
                                         ReferenceModuleOf(reinterpret_cast<const void*>(&EnableWorker)),
                                         clock, shutdownWait};
    // UnInitPage waits for this event (bounded) before it frees the library.
    ResetEvent(shutdownWait);
    shared->workerAlive = true;
    HANDLE thread = CreateThread(nullptr, 0, EnableWorker, start, 0, nullptr);
    if (!thread) {
        shared->workerAlive = false;
        SetEvent(shutdownWait);
        if (start->driverReference) FreeLibrary(start->driverReference);
        if (start->selfReference) FreeLibrary(start->selfReference);
        delete start;
        return false;
    }
    CloseHandle(thread);
    return true;
}
