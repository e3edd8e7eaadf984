/*
 * Turns record times into local date or time-of-day texts, with a small cache of clock hours to
 * spare runtime conversions. FormatLogTime is the plain path through the C runtime and the
 * reference for the results. CLogTimeTexts::Format uses its own calendar arithmetic only for an
 * hour that Examine has checked against the runtime at both ends, and falls back to FormatLogTime
 * otherwise. StartOfLocalDay supplies the boundary between the two forms; an object keeps the
 * boundary it was built with, so a new day needs a new object.
 */
#include "dialogs/LogTimeText.h"

#include <ctime>
#include <cwchar>

namespace {

constexpr wchar_t kUnconvertibleTime[] = L"1970-01-01";
constexpr wchar_t kDateFormat[] = L"%Y-%m-%d";
constexpr wchar_t kTimeOfDayFormat[] = L"%H:%M:%S";

constexpr int64_t kSecondsPerHour = 3600;
constexpr int64_t kSecondsPerDay = 86400;
// Times this far from 1970 go to the runtime, which has no local form for
// them, so that the hour arithmetic below never overflows.
constexpr int64_t kArithmeticLimit = int64_t(1) << 40;

bool ToLocalTime(int64_t time, struct tm* local)
{
    const __time64_t value = time;
    return _localtime64_s(local, &value) == 0;
}

// The runtime's text of a broken-down time; empty when it has none.
std::wstring RuntimeText(const struct tm& local, bool date)
{
    wchar_t text[32] = {};
    // A return of 0 means that nothing usable was written, so the buffer must not be read.
    if (!wcsftime(text, sizeof text / sizeof text[0], date ? kDateFormat : kTimeOfDayFormat,
                  &local))
        return std::wstring();
    return text;
}

int64_t FloorDiv(int64_t a, int64_t b)
{
    // C++ division rounds toward zero, which would put times just before 1970 in the wrong hour or
    // day: -1 / 3600 is 0, but the floor is -1. Only an inexact quotient with operands of opposite
    // sign needs the correction.
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar
// (month 1..12), and back.
int64_t DaysFromCivil(int64_t year, int month, int day)
{
    // Years are counted from March, so that a leap day comes last and does not shift the other
    // months; January and February belong to the year before.
    year -= month <= 2;
    const int64_t era = FloorDiv(year, 400);
    const int64_t yearOfEra = year - era * 400;
    // The month index is 0 for March and 11 for February, and the fraction gives the days before
    // that month: 1 January has index 10 and becomes day 306.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 1970-01-01 the year is 1969, the era 4, the year of the era 369 and the day of the era
    // 135080; 4 * 146097 + 135080 - 719468 is 0, as it must be.
    return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
    int64_t year;
    int month;  // 1..12
    int day;    // 1..31
};

CivilDate CivilFromDays(int64_t days)
{
    days += 719468;
    const int64_t era = FloorDiv(days, 146097);
    const int64_t dayOfEra = days - era * 146097;
    // The subtracted terms take out the leap days before dividing by 365. Day 0 gives a day of the
    // era of 135080, then (135080 - 92 + 3 - 0) / 365 = 369.
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;  // 0 is March
    const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    // January and February go back to the following calendar year, the reverse of the step in
    // DaysFromCivil.
    return {yearOfEra + era * 400 + (month <= 2), month, day};
}

// Local minus UTC seconds of a conversion; false for a broken-down time
// that is no plain date and time of day.
bool OffsetOf(const struct tm& local, int64_t time, int32_t* offset)
{
    if (local.tm_mon < 0 || local.tm_mon > 11 || local.tm_mday < 1 || local.tm_mday > 31 ||
        local.tm_hour < 0 || local.tm_hour > 23 || local.tm_min < 0 || local.tm_min > 59 ||
        local.tm_sec < 0 || local.tm_sec > 59)
        return false;
    const int64_t seconds =
        DaysFromCivil(int64_t(local.tm_year) + 1900, local.tm_mon + 1, local.tm_mday) *
            kSecondsPerDay +
        local.tm_hour * kSecondsPerHour + local.tm_min * 60 + local.tm_sec;
    const int64_t difference = seconds - time;
    // No real zone is two days off, so a larger difference means an unusable conversion; the bound
    // also makes the narrowing to int32_t lossless.
    if (difference < -2 * kSecondsPerDay || difference > 2 * kSecondsPerDay) return false;
    *offset = static_cast<int32_t>(difference);
    return true;
}

wchar_t* PutDigits(wchar_t* at, int64_t value, int digits)
{
    // Digits are filled from the right, with leading zeros: 7 in two digits gives "07". The value
    // must not be negative, and digits beyond the given number are dropped.
    for (int i = digits - 1; i >= 0; --i, value /= 10) at[i] = static_cast<wchar_t>(L'0' + value % 10);
    return at + digits;
}

// "%Y-%m-%d" or "%H:%M:%S" of a local time given as seconds since
// 1970-01-01 00:00:00 local, for years 0 to 9999.
std::wstring LocalText(int64_t local, bool date)
{
    const int64_t days = FloorDiv(local, kSecondsPerDay);
    // A date fills all ten characters and leaves no terminator, so the string is built from the
    // range and not from a C string.
    wchar_t text[10];
    wchar_t* at = text;
    if (date) {
        const CivilDate civil = CivilFromDays(days);
        if (civil.year < 0 || civil.year > 9999) return std::wstring();
        at = PutDigits(at, civil.year, 4);
        *at++ = L'-';
        at = PutDigits(at, civil.month, 2);
        *at++ = L'-';
        at = PutDigits(at, civil.day, 2);
    } else {
        // Since days is a floor, this lies in 0 to 86399 even before 1970: a local value of -1
        // gives day -1 and second 86399, which is 23:59:59.
        const int64_t second = local - days * kSecondsPerDay;
        at = PutDigits(at, second / kSecondsPerHour, 2);
        *at++ = L':';
        at = PutDigits(at, second / 60 % 60, 2);
        *at++ = L':';
        at = PutDigits(at, second % 60, 2);
    }
    return std::wstring(text, at);
}

// Whether the texts worked out from offset are the runtime's for time.
bool MatchesRuntime(const struct tm& local, int64_t time, int32_t offset)
{
    // Both forms are checked because one hour can need both, when local midnight falls inside a
    // UTC hour.
    for (bool date : {true, false}) {
        const std::wstring runtime = RuntimeText(local, date);
        if (runtime.empty() || runtime != LocalText(time + offset, date)) return false;
    }
    return true;
}

}  // namespace

std::wstring FormatLogTime(int64_t time, int64_t startOfToday)
{
    struct tm local = {};
    if (!ToLocalTime(time, &local)) return kUnconvertibleTime;
    // A time equal to startOfToday already counts as today and gets the time of day.
    const std::wstring text = RuntimeText(local, time < startOfToday);
    return text.empty() ? kUnconvertibleTime : text;
}

int64_t StartOfLocalDay(int64_t now)
{
    struct tm local = {};
    if (!ToLocalTime(now, &local)) return now;
    local.tm_hour = local.tm_min = local.tm_sec = 0;
    local.tm_isdst = -1;  // midnight may lie on the other side of a clock change
    const __time64_t midnight = _mktime64(&local);
    return midnight == -1 ? now : static_cast<int64_t>(midnight);
}

std::wstring CLogTimeTexts::Format(int64_t time)
{
    if (time < -kArithmeticLimit || time > kArithmeticLimit)
        return FormatLogTime(time, m_startOfToday);
    const int64_t hour = FloorDiv(time, kSecondsPerHour);
    // Hours that differ by a multiple of 64 share a slot, and the newer one replaces the older.
    // The unsigned cast keeps the index within the array for hours before 1970.
    Hour& slot = m_hours[static_cast<uint64_t>(hour) % kHours];
    if (!slot.met || slot.hour != hour) {
        slot = Hour();
        slot.hour = hour;
        slot.met = true;
        return FormatLogTime(time, m_startOfToday);
    }
    // With 7200 as the first time of hour 2, the runtime formats it; 7300 then has the hour
    // examined at 7200 and 10799, and later times of that hour need only the stored offset.
    if (!slot.examined) Examine(slot);
    if (!slot.uniform) return FormatLogTime(time, m_startOfToday);
    return LocalText(time + slot.offset, time < m_startOfToday);
}

void CLogTimeTexts::Examine(Hour& slot)
{
    // Set whatever the outcome, so that an hour that fails is not examined again while it keeps
    // its slot.
    slot.examined = true;
    const int64_t first = slot.hour * kSecondsPerHour;
    const int64_t last = first + kSecondsPerHour - 1;
    struct tm atFirst = {}, atLast = {};
    int32_t offsetFirst = 0, offsetLast = 0;
    // The order matters: each offset is worked out only from a successful conversion and compared
    // only once both exist. After a failure the offset is meaningless, and Format tests uniform
    // before using it.
    slot.uniform = ToLocalTime(first, &atFirst) && ToLocalTime(last, &atLast) &&
                   OffsetOf(atFirst, first, &offsetFirst) && OffsetOf(atLast, last, &offsetLast) &&
                   offsetFirst == offsetLast && MatchesRuntime(atFirst, first, offsetFirst) &&
                   MatchesRuntime(atLast, last, offsetLast);
    slot.offset = offsetFirst;
}
