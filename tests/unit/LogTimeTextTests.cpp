// The log's time texts worked out hour by hour against the runtime's own
// conversion of every time, under several time zones: the process's own
// setting, the system's zone (TZ removed), and zones given to the runtime
// through TZ, with clock changes, half-hour offsets and none. ctest runs
// this program again with the system zone set to zones with clock changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "dialogs/LogTimeText.h"

namespace {

// nullptr leaves TZ as the process got it; "TZ=" removes it, so that the
// runtime follows the system's zone.
const char* const kZones[] = {
    nullptr, "TZ=", "TZ=PST8PDT", "TZ=CET-1CEST", "TZ=NST3:30NDT", "TZ=GMT0", "TZ=JST-9",
};

// Switches the runtime's zone for one scope and puts the process's back.
class RuntimeZone {
public:
    explicit RuntimeZone(const char* setting)
    {
        const char* saved = std::getenv("TZ");
        m_saved = std::string("TZ=") + (saved ? saved : "");
        if (setting) _putenv(setting);
        _tzset();
    }
    ~RuntimeZone()
    {
        _putenv(m_saved.c_str());
        _tzset();
    }

private:
    std::string m_saved;
};

// Local time of day minus UTC time of day, within one day; -1 for a time
// that the runtime cannot convert.
int64_t DayOffset(int64_t time)
{
    const __time64_t value = time;
    struct tm local = {};
    if (_localtime64_s(&local, &value) != 0) return -1;
    const int64_t utc = (time % 86400 + 86400) % 86400;
    return (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec - utc + 86400) % 86400;
}

// The first second of every change of the runtime's local offset between
// 1969 and 2100, found by a daily scan and halving.
std::vector<int64_t> ClockChanges()
{
    std::vector<int64_t> changes;
    for (int64_t day = -365; day < 47482; ++day) {
        int64_t lo = day * 86400, hi = lo + 86400;
        if (DayOffset(lo) == DayOffset(hi)) continue;
        while (hi - lo > 1) {
            const int64_t mid = lo + (hi - lo) / 2;
            (DayOffset(mid) == DayOffset(lo) ? lo : hi) = mid;
        }
        changes.push_back(hi);
    }
    return changes;
}

// Compares the texts of every time, formatted in the given order, with
// the runtime's; counts the differences and reports the first few.
int Differences(const std::vector<int64_t>& times, int64_t startOfToday, const char* zone)
{
    CLogTimeTexts texts(startOfToday);
    int differences = 0;
    for (int64_t time : times) {
        const std::wstring expected = FormatLogTime(time, startOfToday);
        const std::wstring actual = texts.Format(time);
        if (actual == expected) continue;
        if (++differences <= 5)
            ADD_FAILURE() << "zone " << (zone ? zone : "(own)") << ", time " << time
                          << ", start of today " << startOfToday;
    }
    return differences;
}

// Times where a conversion could go wrong: around 1970, the 32-bit limit,
// the runtime's last convertible time, the years 9999 and 10000, the far
// ends of 64 bits, leap days and year ends.
const int64_t kEdgeTimes[] = {
    INT64_MIN, INT64_MIN + 1, -(int64_t(1) << 40) - 1, -(int64_t(1) << 40), -86400 * 366,
    -3601, -3600, -1, 0, 1, 3599, 3600, 43200, 86399, 86400,
    951782399, 951782400, 951868799,               // 2000-02-29
    946684799, 946684800,                          // 1999 to 2000
    1700000000, 2147483647, 2147483648, 4102444799, 4102444800,
    32535215999, 32535216000, 32535219599, 32535219600,
    253402300799, 253402300800,                    // 9999 to 10000
    (int64_t(1) << 40) - 1, int64_t(1) << 40, (int64_t(1) << 40) + 1, INT64_MAX - 1, INT64_MAX,
};

std::vector<int64_t> EdgeTimes()
{
    std::vector<int64_t> times;
    for (int64_t t : kEdgeTimes) {
        // Twice each, so that its hour is worked out rather than converted once.
        times.push_back(t);
        times.push_back(t);
    }
    return times;
}

TEST(LogTimeTexts, MatchTheRuntimeAtTheEdgesInEveryZone)
{
    for (const char* zone : kZones) {
        RuntimeZone use(zone);
        const std::vector<int64_t> times = EdgeTimes();
        for (int64_t startOfToday : {StartOfLocalDay(_time64(nullptr)), int64_t(0), int64_t(951782400)})
            EXPECT_EQ(0, Differences(times, startOfToday, zone));
    }
}

// Each second around every clock change, each minute of the hours beside
// it, in time order and in no order, with today beginning at the change.
TEST(LogTimeTexts, MatchTheRuntimeAroundEveryClockChange)
{
    std::mt19937_64 random(20240331);
    for (const char* zone : kZones) {
        RuntimeZone use(zone);
        const std::vector<int64_t> changes = ClockChanges();
        std::vector<int64_t> times;
        for (int64_t change : changes) {
            for (int64_t d = -90; d <= 90; ++d) times.push_back(change + d);
            for (int64_t d = -7200; d <= 7200; d += 60) times.push_back(change + d);
        }
        for (int64_t startOfToday : {StartOfLocalDay(_time64(nullptr)),
                                     changes.empty() ? int64_t(0) : changes[changes.size() / 2]})
            EXPECT_EQ(0, Differences(times, startOfToday, zone));
        std::shuffle(times.begin(), times.end(), random);
        EXPECT_EQ(0, Differences(times, StartOfLocalDay(_time64(nullptr)), zone));
    }
}

// Scattered times from before 1970 to past the runtime's range, and runs of
// times within one hour, in no order and sorted.
TEST(LogTimeTexts, MatchTheRuntimeForARandomSample)
{
    std::mt19937_64 random(1700000000);
    std::uniform_int_distribution<int64_t> anyTime(-(int64_t(1) << 31), int64_t(1) << 35);
    std::uniform_int_distribution<int64_t> recentHour(1500000000 / 3600, 2000000000 / 3600);
    std::uniform_int_distribution<int64_t> second(0, 3599);
    std::vector<int64_t> times;
    for (int i = 0; i < 20000; ++i) times.push_back(anyTime(random));
    for (int run = 0; run < 400; ++run) {
        const int64_t hour = recentHour(random);
        for (int i = 0; i < 50; ++i) times.push_back(hour * 3600 + second(random));
    }
    for (const char* zone : kZones) {
        RuntimeZone use(zone);
        const int64_t today = StartOfLocalDay(_time64(nullptr));
        std::shuffle(times.begin(), times.end(), random);
        EXPECT_EQ(0, Differences(times, today, zone));
        std::vector<int64_t> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(0, Differences(sorted, 1800000000, zone));
    }
}

// The zones above must really move the clock, or the comparisons say
// little: a zone with clock changes has some, and the offsets differ.
TEST(LogTimeTexts, TheTestZonesChangeTheRuntimesLocalTime)
{
    const int64_t july = 1688212800;  // 2023-07-01 12:00 UTC
    auto localOf = [](int64_t t) {
        const __time64_t value = t;
        struct tm local = {};
        _localtime64_s(&local, &value);
        return local;
    };
    {
        RuntimeZone use("TZ=CET-1CEST");
        EXPECT_EQ(14, localOf(july).tm_hour);
        EXPECT_FALSE(ClockChanges().empty());
    }
    {
        RuntimeZone use("TZ=NST3:30NDT");
        EXPECT_EQ(30, localOf(july).tm_min);
    }
}

}  // namespace
