// The monitor's MAC search: a page's add dialog asks with WM_COPYDATA 312
// (8 bytes: the window for the answer, the IPv4 address, 0 for the default
// gateway) and gets the answer a little later, sent to that window as
// WM_COPYDATA 313 (12 bytes, MAC and address; address 0: not found) or 314
// (no payload: the search failed), with wParam 0 like every data message
// of the protocol, SMTO_BLOCK and a 1000 ms limit.
//
// What it answers is configured: one answer for the default gateway, the
// addresses it knows a MAC for, and one answer for any other address.
#pragma once

#include <windows.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "peer/PeerContract.h"

struct MacSearchAnswer {
    enum Kind {
        kFound,     // 313 with the pair
        kNotFound,  // 313 with address 0
        kFailed,    // 314
        kSilent,    // no answer at all
    };
    Kind kind = kNotFound;
    peer::GuardedPair pair = {};  // the pair of kFound
};

struct MacSearchOptions {
    DWORD delayMs = 200;                       // from the request to the answer
    MacSearchAnswer gateway = DemoGateway();   // the answer for address 0
    std::vector<peer::GuardedPair> known;   // typed addresses found with their MAC
    MacSearchAnswer::Kind unknown = MacSearchAnswer::kNotFound;  // any other address

    // 192.168.1.1 with 00-50-56-C0-00-01, found.
    static MacSearchAnswer DemoGateway();
};

// The answer to a search for ip (network order, 0: the default gateway).
MacSearchAnswer AnswerMacSearch(const MacSearchOptions& options, uint32_t ip);

// One line of Norvaktray.cfg about the search; false when the key is one of
// them but the value is not understood. Other keys are left alone.
//
//   macSearchDelayMs=<n>
//   macGateway=<ip>/<mac> | notfound | fail | silent
//   macKnown=<ip>/<mac>                  (one line per address)
//   macUnknown=notfound | fail | silent
bool ApplyMacSearchSetting(const std::wstring& key, const std::wstring& value,
                           MacSearchOptions& options);

class MonitorMacSearch {
public:
    // Safe from any thread.
    void SetOptions(const MacSearchOptions& options);
    MacSearchOptions Options() const;

    // A 312 block received by host: schedules its answer on a timer of
    // host. False for a block of another size or one that needs no answer.
    bool Request(HWND host, const std::vector<uint8_t>& payload);
    // WM_TIMER of host; true when it was the timer of an answer, which is
    // then sent (when its window still exists).
    bool OnTimer(HWND host, UINT_PTR timerId);

    static constexpr UINT_PTR kFirstTimerId = 0x3120;
    static constexpr DWORD kAnswerTimeoutMs = 1000;

private:
    struct Pending {
        UINT_PTR timer;
        HWND target;
        MacSearchAnswer answer;
    };
    static void SendAnswer(const Pending& pending);

    mutable std::mutex m_lock;
    MacSearchOptions m_options;
    std::vector<Pending> m_pending;  // used on the host window's thread only
    UINT_PTR m_nextTimer = kFirstTimerId;
};
