// The conversion of calendar times to file times, the same on every system.
#include "fileengine/platform/VyPlatform.h"

namespace VyPlatform {

namespace {

// Gregorian rule: every fourth year is a leap year, except century years not divisible by 400
// (1900 is not a leap year, 2000 is).
bool IsLeap(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

unsigned DaysInMonth(unsigned year, unsigned month) {
    static const unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Needs month in 1..12, because kDays is indexed by month - 1; CivilTimeToFileTime checks the
    // month before calling this.
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Days since 1 January 1601 (proleptic Gregorian calendar).
std::uint64_t DaysSince1601(unsigned year, unsigned month, unsigned day) {
    const std::uint64_t y = year - 1601;
    // Leap days before the year are counted as y/4 - y/100 + y/400, since 1601 starts a 400-year
    // cycle; for 1605, y = 4 gives 4*365 + 1 = 1461 days.
    std::uint64_t days = y * 365 + y / 4 - y / 100 + y / 400;
    for (unsigned m = 1; m < month; ++m) days += DaysInMonth(year, m);
    return days + day - 1;
}

}  // namespace

bool CivilTimeToFileTime(const CivilTime& time, std::uint64_t* fileTime) {
    if (time.year < 1601 || time.year > 30827 || time.month < 1 || time.month > 12) return false;
    if (time.day < 1 || time.day > DaysInMonth(time.year, time.month)) return false;
    if (time.hour > 23 || time.minute > 59 || time.second > 59 || time.millisecond > 999) return false;
    // The hour, minute and second products stay below 86400, so they cannot overflow unsigned
    // arithmetic before being added to the 64-bit day count.
    const std::uint64_t seconds =
        DaysSince1601(time.year, time.month, time.day) * 86400u + time.hour * 3600u + time.minute * 60u + time.second;
    *fileTime = seconds * 10000000u + time.millisecond * 10000u;
    return true;
}

}  // namespace VyPlatform
