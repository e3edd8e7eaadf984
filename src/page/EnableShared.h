// What the page and its enable worker share. The worker holds a reference
// of its own, so that the page can be taken down in the middle of an enable
// (the host calling UnInitPage from within the nested loop or while the
// worker waits) without leaving the worker anything that dangles.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>

#include "frame/DriverControlLibrary.h"
#include "system/Clock.h"
#include "toolkit/Handle.h"

struct EnableShared {
    EnableShared();

    UniqueHandle hWorkerRunning;  // manual reset: set just before the worker starts, reset at its end
    UniqueHandle hCancelEvent;    // manual reset: reset when an enable starts, set to cancel it
    UniqueHandle hWorkerEnded;    // manual reset: the opposite of hWorkerRunning, to wait on

    // The worker's report, written once its wait has run out uncancelled.
    std::atomic<bool> reported{false};
    std::atomic<int> reportedDriverState{0};
    std::atomic<int> reportedNeedUpdate{0};

    // Cleared when the page object goes away; the nested loop of a running
    // enable then returns without touching it.
    std::atomic<bool> pageAlive{true};

    // True from the worker's start until it has left the driver-control
    // library for good; then it posts kMsgEnableWorkerEnded to this window.
    std::atomic<bool> workerAlive{false};
    HWND notifyWindow = nullptr;
};

// Starts the enable worker for one sequence: it switches the driver on with
// setArpState and waits for a cancel, on clock (which must outlive it). The worker keeps
// the driver-control library and this module loaded until it ends, and the
// module's shutdown-wait event shutdownWait is reset while it runs. needUpdate is the
// upgrade flag at the start. False when the thread cannot be created.
bool StartEnableWorker(const std::shared_ptr<EnableShared>& shared,
                       DriverControlLibrary::SetArpStateFn setArpState, int needUpdate,
                       Clock& clock, HANDLE shutdownWait);
