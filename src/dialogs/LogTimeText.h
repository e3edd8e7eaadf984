// The time column of the protection log: a record time in local time, as
// the date "%Y-%m-%d" when it lies before the start of today and as the
// time of day "%H:%M:%S" from then on; "1970-01-01" for a time that the C
// runtime cannot convert to local time.
//
//     CLogTimeTexts texts(StartOfLocalDay(_time64(nullptr)));
//     for (const ArpLogRecord& r : records) row.m_strTime = texts.Format(r.time);
#pragma once

#include <cstdint>
#include <string>

// One time through the C runtime's local-time conversion and wcsftime.
std::wstring FormatLogTime(int64_t time, int64_t startOfToday);

// The local midnight that began the day of now; now itself when the
// runtime cannot convert it.
int64_t StartOfLocalDay(int64_t now);

// The texts of FormatLogTime for many times, without a runtime conversion
// for every one. The runtime's local time is the UTC time moved by an
// offset that changes only at clock changes, and clock changes lie more
// than an hour apart. So the runtime is asked once for each clock hour (UTC)
// that a time falls in, at its first and its last second: when both give
// the same offset, and the texts worked out here for them are the
// runtime's own, every time of that hour is worked out from the offset.
// An hour with a clock change inside it, or one that the runtime cannot
// convert, goes through FormatLogTime time by time. So does the first time
// met in an hour: an hour is examined only once a second time falls in it,
// so that times in no order cost no more than the runtime's conversion.
class CLogTimeTexts {
public:
    explicit CLogTimeTexts(int64_t startOfToday) : m_startOfToday(startOfToday) {}

    std::wstring Format(int64_t time);

private:
    struct Hour {
        int64_t hour = 0;
        int32_t offset = 0;      // local minus UTC seconds, throughout the hour
        bool met = false;        // a time of this hour was formatted
        bool examined = false;
        bool uniform = false;    // false: ask the runtime for each time
    };
    // Logs are mostly in time order, but not strictly: a few hours stay known.
    static constexpr int kHours = 64;

    void Examine(Hour& slot);

    int64_t m_startOfToday;
    Hour m_hours[kHours];
};
