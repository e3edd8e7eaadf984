// A process of its own that sends the page window every message the page
// takes from other processes, the way a careless or hostile one would:
// blocks of wrong sizes and codes, notice and request codes nobody knows,
// wrong caller tags, and all of it at a high rate. Each send waits at most
// kSendLimitMs, so a page that stops answering shows as timed-out sends
// instead of a peer that hangs.
//
//   hostile_peer.exe <page window, hex> malformed <figures file>
//   hostile_peer.exe <page window, hex> burst <count> <figures file>
//   hostile_peer.exe <add dialog, hex> answers <count> <figures file> <monitor window, hex>
//
// The answers mode plays the monitor's answers to a MAC search at the
// gateway add dialog: a 313 of every wrong size once, then count failure
// answers (314) in a row, some naming the monitor's window in wParam and
// some carrying bytes; each waits only kAnswerLimitMs, since a failure the
// dialog reports holds its reply.
//
// Both end with one proper counter notice carrying kFinalCounts, so that a
// test can tell that the page still takes what it should. The figures file
// gets one line per kind of message with the sends, how many timed out or
// the system refused to carry, and the time they took, then the totals. The exit code is 0 when every
// send was answered in time, 1 when one was not, 2 on bad arguments.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "peer/PeerContract.h"

using namespace peer;

namespace {

constexpr UINT kSendLimitMs = 5000;
constexpr UINT kAnswerLimitMs = 100;
constexpr uint32_t kFinalCounts[4] = {41, 42, 43, 1};

struct Tally {
    const char* kind;
    unsigned sent = 0;
    unsigned timedOut = 0;  // not answered within kSendLimitMs
    unsigned refused = 0;   // the system would not carry the message
    double ms = 0;          // time spent in the sends
};

double NowMs()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart * 1000.0 / frequency.QuadPart;
}

class Peer {
public:
    explicit Peer(HWND page, UINT limitMs = kSendLimitMs) : m_page(page), m_limitMs(limitMs) {}

    void Send(Tally& tally, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        DWORD_PTR reply = 0;
        ++tally.sent;
        const double start = NowMs();
        SetLastError(0);
        if (!SendMessageTimeoutW(m_page, msg, wParam, lParam, SMTO_NORMAL, m_limitMs, &reply)) {
            if (GetLastError() == ERROR_TIMEOUT || NowMs() - start >= m_limitMs)
                ++tally.timedOut;
            else
                ++tally.refused;  // a block the system cannot copy, such as 16 bytes at null
        }
        tally.ms += NowMs() - start;
    }

    // A block of size bytes, with a null data pointer when data is null,
    // naming sender as the window it comes from.
    void SendBlock(Tally& tally, ULONG_PTR code, const void* data, DWORD size, HWND sender = nullptr)
    {
        COPYDATASTRUCT block = {code, size, const_cast<void*>(data)};
        Send(tally, WM_COPYDATA, reinterpret_cast<WPARAM>(sender), reinterpret_cast<LPARAM>(&block));
    }

    void SendCounters(Tally& tally, const uint32_t values[4])
    {
        uint8_t bytes[16];
        for (int i = 0; i < 4; ++i)
            for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<uint8_t>(values[i] >> (8 * b));
        SendBlock(tally, kDataAttackCounters, bytes, sizeof bytes);
    }

private:
    HWND m_page;
    UINT m_limitMs;
};

// Every malformed form once: the sizes around the right one, 64 KiB, no
// data, codes the page does not take, codes and tags nobody agreed on.
void SendMalformed(Peer& peer, std::vector<Tally>& tallies)
{
    std::vector<uint8_t> big(64 * 1024, 0x5A);
    Tally& blocks = tallies[0];
    const DWORD sizes[] = {0, 15, 17, 64 * 1024};
    for (DWORD size : sizes) peer.SendBlock(blocks, kDataAttackCounters, big.data(), size);
    peer.SendBlock(blocks, kDataAttackCounters, nullptr, 16);
    peer.SendBlock(blocks, kDataAttackCounters, nullptr, 0);
    const ULONG_PTR otherCodes[] = {0, 999, 1001, kDataMacFound, kDataMacSearchFailed, 0xFFFFFFFF};
    for (ULONG_PTR code : otherCodes) peer.SendBlock(blocks, code, big.data(), 16);
    peer.Send(blocks, WM_COPYDATA, 0, 0);

    Tally& notices = tallies[1];
    const WPARAM codes[] = {0, 1, 2, 4, 1000, 1003, 0xFFFFFFFF};
    for (WPARAM code : codes) peer.Send(notices, kMsgHostCommand, code, 2);
    peer.Send(notices, kMsgHostCommand, kNoticeAutoBindProgress, 7);
    peer.Send(notices, kMsgHostCommand, kNoticeAutoBindProgress, -1);

    Tally& requests = tallies[2];
    const LPARAM wrongTags[] = {0, kDriverCallerTag + 1, -1};
    for (LPARAM tag : wrongTags) {
        peer.Send(requests, kMsgQueryDriverState, 0, tag);
        peer.Send(requests, kMsgSetDriverState, 0, tag);
        peer.Send(requests, kMsgSetDriverState, 1, tag);
        peer.Send(requests, kMsgGetDriverState, 0, tag);
    }
    for (UINT msg = kMsgGetDriverState + 1; msg < kMsgSetTipInArp; ++msg)
        peer.Send(requests, msg, 1, 1);  // numbers between the page's own

    Tally& flags = tallies[3];
    const WPARAM values[] = {2, 0xFFFFFFFF};
    for (UINT msg = kMsgSetTipInArp; msg <= kMsgGetTipAttackCount; msg += 2)
        for (WPARAM value : values) {
            peer.Send(flags, msg, value, 0x1234);
            peer.Send(flags, msg + 1, value, 0x1234);
        }
}

// count messages, going round every kind the page takes: counter notices
// proper and not, host notices, driver-state requests and flag messages.
// The kinds that make the page ask the monitor and read the settings file
// come as often as a monitor would send them, the cheap ones fill the rest.
void SendBurst(Peer& peer, std::vector<Tally>& tallies, unsigned count)
{
    uint8_t junk[17] = {};
    const DWORD kWrongSizes[] = {0, 1, 15, 17};
    for (unsigned i = 0; i < count; ++i) {
        const unsigned slot = i % 40;
        if (slot < 12) {
            const uint32_t values[4] = {i, i / 2, i / 3, 0};
            peer.SendCounters(tallies[0], values);
        } else if (slot < 18) {
            peer.SendBlock(tallies[0], kDataAttackCounters, junk, kWrongSizes[i % 4]);
        } else if (slot < 22) {
            peer.SendBlock(tallies[0], kDataAttackCounters + 1 + i % 5, junk, 16);
        } else if (slot < 24) {
            peer.Send(tallies[1], kMsgHostCommand, kNoticeAutoBindProgress, kAutoBindFinding);
        } else if (slot == 24) {
            peer.Send(tallies[1], kMsgHostCommand, kNoticeAutoBindProgress, kAutoBindFinished);
        } else if (slot == 25) {
            peer.Send(tallies[1], kMsgHostCommand, kNoticeBindingTableChanged, 0);
        } else if (slot == 26) {
            peer.Send(tallies[1], kMsgHostCommand, kNoticeOutgoingChanged, 0);
        } else if (slot < 30) {
            peer.Send(tallies[1], kMsgHostCommand, 5000 + i, i);
        } else if (slot == 30) {
            peer.Send(tallies[2], kMsgQueryDriverState, 0, kDriverCallerTag);
        } else if (slot == 31) {
            peer.Send(tallies[2], kMsgGetDriverState, 0, kDriverCallerTag);
        } else if (slot < 34) {
            peer.Send(tallies[2], kMsgSetDriverState, i % 2, static_cast<LPARAM>(i));
        } else if (slot == 34) {
            peer.Send(tallies[2], kMsgQueryDriverState, 0, static_cast<LPARAM>(i));
        } else if (slot == 35) {
            peer.Send(tallies[3], kMsgGetTipInArp + 2 * (i % 4), 0, 0);
        } else if (slot == 36) {
            peer.Send(tallies[3], kMsgSetTipInArp + 2 * (i % 4), i % 3, 0);
        } else {
            peer.Send(tallies[3], kMsgGetTipAttackCount + 1 + i % 50, i, i);
        }
    }
}

// The answers of a MAC search: a 313 of each wrong size, then count
// failures in a row, with wParam 0 or naming the monitor, with and without
// bytes.
void SendAnswers(Peer& peer, std::vector<Tally>& tallies, unsigned count, HWND monitor)
{
    static uint8_t bytes[64 * 1024] = {};
    Tally& wrong = tallies[0];
    const DWORD foundSizes[] = {0, 11, 13, 64 * 1024};
    for (DWORD size : foundSizes) peer.SendBlock(wrong, kDataMacFound, bytes, size);
    peer.SendBlock(wrong, kDataMacFound, nullptr, 12);
    Tally& failures = tallies[1];
    const DWORD failureSizes[] = {0, 0, 1, 64 * 1024};
    for (unsigned i = 0; i < count; ++i) {
        const DWORD size = failureSizes[i % 4];
        peer.SendBlock(failures, kDataMacSearchFailed, size ? bytes : nullptr, size,
                       i % 2 ? monitor : nullptr);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 4) return 2;
    HWND page = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(wcstoull(argv[1], nullptr, 16)));
    const std::wstring mode = argv[2];
    const bool burst = mode == L"burst", answers = mode == L"answers";
    if (!burst && !answers && mode != L"malformed") return 2;
    if ((burst && argc < 5) || (answers && argc < 6)) return 2;
    const wchar_t* figures = argv[burst || answers ? 4 : 3];
    const unsigned count = burst || answers ? static_cast<unsigned>(wcstoul(argv[3], nullptr, 10)) : 0;

    Peer peer(page, answers ? kAnswerLimitMs : kSendLimitMs);
    std::vector<Tally> tallies = answers ? std::vector<Tally>{{"313 wrong size"}, {"314 in a row"}}
                                         : std::vector<Tally>{{"copydata"}, {"notice1425"},
                                                              {"driver4025-4035"}, {"flags4055-4062"}};
    const DWORD start = GetTickCount();
    if (answers) {
        HWND monitor = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(wcstoull(argv[5], nullptr, 16)));
        SendAnswers(peer, tallies, count, monitor);
    } else if (burst) {
        SendBurst(peer, tallies, count);
    } else {
        SendMalformed(peer, tallies);
    }
    if (!answers) peer.SendCounters(tallies[0], kFinalCounts);
    const DWORD elapsed = GetTickCount() - start;

    unsigned sent = 0, timedOut = 0;
    FILE* out = _wfopen(figures, L"w");
    for (const Tally& t : tallies) {
        if (out)
            fprintf(out, "%s sent %u, timed out %u, refused by the system %u, %.0f ms\n", t.kind,
                    t.sent, t.timedOut, t.refused, t.ms);
        sent += t.sent;
        timedOut += t.timedOut;
    }
    if (out) {
        fprintf(out, "total sent %u, timed out %u, %lu ms\n", sent, timedOut,
                static_cast<unsigned long>(elapsed));
        fclose(out);
    }
    return timedOut == 0 ? 0 : 1;
}
