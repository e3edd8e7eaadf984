// The protection log as the monitor keeps it: the records of the blocked
// attacks in memory, the attack counters that its notices carry, the log
// file "arp.log" that it brings up to date on HostCommand 102 and empties on
// 103, and a script of attacks that it plays at intervals so that the
// page's counters, notices and log move as they would under attack.
//
// Like the protection service it never rewrites the log: on 102 it opens
// the file without sharing (waiting a little while another process holds
// it), appends the records it has not written yet, the version first when
// the file is new or empty, and closes it. Whatever the page did to the
// file meanwhile (its folding of repeats) stays.
//
// Each played step appends one record, stamped with the time it is played,
// adds its count to the counter of its kind and sends the page window (the
// one HostCommand 401 named, until 402 withdraws it) a counter notice:
// WM_COPYDATA with dwData 1000, wParam 0 and 16 bytes, four uint32 totals
// in the order ARP attacks, outgoing attacks, IP conflicts, DNS spoofing.
#pragma once

#include <windows.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "peer/PeerContract.h"

// The totals of blocked attacks by kind, as a counter notice carries them.
struct AttackCounters {
    uint32_t arp = 0;         // kind 1
    uint32_t outgoing = 0;    // kind 2
    uint32_t ipConflict = 0;  // kind 3
    uint32_t dns = 0;         // kind 4

    bool operator==(const AttackCounters& o) const
    {
        return arp == o.arp && outgoing == o.outgoing && ipConflict == o.ipConflict &&
               dns == o.dns;
    }
};

// The 16 bytes of a counter notice.
std::vector<uint8_t> CounterNoticePayload(const AttackCounters& counters);

// One step of an attack script: after delayMs (from the previous step, or
// from the start for the first), record is appended with the time of play.
struct AttackStep {
    DWORD delayMs = 0;
    peer::LogRecord record;
};

struct MonitorLogOptions {
    std::wstring logFile;       // full path appended to on 102 and emptied on 103; empty: none
    std::wstring seedFile;      // a log whose records the monitor starts with, read as it is
    peer::LogRecords records;         // further records it starts with, after the seed file's
    std::vector<AttackStep> attackScript;
    bool loopScript = false;    // start the script again after its last step
};

// The steps of the built-in demonstration: every kind of attack from a few
// neighbours, a few seconds apart.
std::vector<AttackStep> DemoAttackScript();

// A line of the log and script options of Norvaktray.cfg; false when the
// key is one of them but its value is not understood. Other keys are left
// alone. exeFolder ends with a backslash.
//
//   logFile=<file>      the log written on 102 (default: arp.log beside the program)
//   logSeed=<file>      a log to start with (default: the log file, when it exists)
//   logRecord=<time>/<kind>/<ip>/<mac>/<count>[/<machine>[/<program>]]
//                       one more record to start with; <time> is seconds since
//                       1970 or, with a leading '-', seconds before the start
//   attack=<delay ms>/<kind>/<ip>/<mac>/<count>[/<machine>[/<program>]]
//                       one more step of the attack script
//   attackScript=demo   the built-in demonstration steps, after any attack= lines
//   attackLoop=0|1      play the script again and again
//
// An empty machine or program field means the record has none; the program
// field takes the rest of the line and may hold '/'.
bool ApplyLogOption(const std::wstring& key, const std::wstring& value,
                    const std::wstring& exeFolder, MonitorLogOptions& options);

// The log of one monitor window. Its handlers run on the window's thread;
// the accessors are safe from any thread.
class MonitorLog {
public:
    static constexpr UINT_PTR kAttackTimer = 0x4C47;  // on the host window
    static constexpr DWORD kNoticeTimeoutMs = 1000;
    // How long a write of the log waits for another process to let go of
    // the file, and how long it pauses between tries.
    static constexpr DWORD kLogBusyLimitMs = 2000;
    static constexpr DWORD kLogBusyPauseMs = 20;

    // Takes the options, loads the seed and starts the script's timer on
    // the host window.
    void Start(HWND host, const MonitorLogOptions& options);
    void Stop();

    // HostCommand 102: appends the records not written yet to the log file.
    // False when there is none, or it stayed held or could not be written
    // (those records are then tried again next time).
    bool WriteLogFile();
    // HostCommand 103 confirmed: forgets every record and every count and
    // leaves a log file holding only the version. False when the file
    // stayed held or could not be emptied.
    bool Clear();
    // HostCommand 401 and 402.
    void RegisterPage(HWND page);
    void UnregisterPage(HWND page);

    // WM_TIMER of the host window; false for another timer.
    bool OnTimer(UINT_PTR timer);

    // Appends a record, adds its count to its kind's counter (saturating)
    // and sends the counter notice to the page window, when there is one.
    // False when no page window took the notice.
    bool AddAttack(const peer::LogRecord& record);

    peer::LogRecords Records() const;
    // Replaces the records and counts the counters from them; none of them
    // counts as written, so the next 102 appends them all.
    void SetRecords(const peer::LogRecords& records);
    AttackCounters Counters() const;
    HWND PageWindow() const;
    size_t StepsPlayed() const;

private:
    void ScheduleNextStep();
    // Opens the log file without sharing, trying again while another
    // process holds it, up to kLogBusyLimitMs.
    HANDLE OpenLogFile() const;
    static AttackCounters Count(const peer::LogRecords& records);

    HWND m_host = nullptr;
    MonitorLogOptions m_options;
    size_t m_nextStep = 0;

    mutable std::mutex m_lock;
    peer::LogRecords m_records;
    size_t m_written = 0;  // the first records of m_records that are in the file
    AttackCounters m_counters;
    HWND m_page = nullptr;
    size_t m_stepsPlayed = 0;
};
