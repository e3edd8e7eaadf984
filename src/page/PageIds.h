// Views, timers and the fixed numbers of the main page.
#pragma once

#include <windows.h>

#include <cstdint>

#include "page/NetworkAnimation.h"  // the kinds of interception (m_nEventKind)
#include "page/PageStates.h"

// Timers of the page window.
enum PageTimer : UINT_PTR {
    kTimerLoadFeatures = 100,      // 100 ms, once: load the feature rows
    kTimerClearEventKind = 103,    // 10 s, once: back to "normal" after a notice
    kTimerRepaintCounters = 104,   // 300 ms, once: repaint the counter area
    kTimerProgress = 201,          // 1 s while enabling: one progress step
    kTimerNetworkAnimation = 202,  // 800 ms in views 1 and 5: the animated link
};

// Posted by an enable worker to the page window once it has ended.
constexpr UINT kMsgEnableWorkerEnded = WM_APP + 1;

constexpr UINT kLoadFeaturesMs = 100;
constexpr UINT kClearEventKindMs = 10000;
constexpr UINT kRepaintCountersMs = 300;
constexpr UINT kProgressStepMs = 1000;
constexpr UINT kNetworkAnimationMs = 800;

constexpr int kProgressSteps = 30;         // one a second while enabling
constexpr DWORD kEnableWaitMs = 30000;      // the worker's wait for a cancel after switching the driver on
constexpr DWORD kEnableSettleMs = 2000;     // the worker's pause after a success, for the driver to settle
constexpr DWORD kEnableSettleSleepMs = 300;  // the worker's steps while the driver settles

// Backgrounds of the links.
constexpr COLORREF kBindLinksBackground = 0xFDF7F0;
constexpr COLORREF kDefenceLinkBackground = 0xFCF5EC;
constexpr COLORREF kPanelLinksBackground = 0xF3EBDF;

