// Local and UTC time and the conversion to file time.
#include "fileengine/platform/VyPlatform.h"

#include <ctime>
#include <sys/time.h>

namespace VyPlatform {

namespace {

CivilTime FromBrokenDown(const std::tm& parts, long microseconds) {
    CivilTime time;
    time.year = static_cast<unsigned>(parts.tm_year + 1900);
    time.month = static_cast<unsigned>(parts.tm_mon + 1);
    time.day = static_cast<unsigned>(parts.tm_mday);
    time.hour = static_cast<unsigned>(parts.tm_hour);
    time.minute = static_cast<unsigned>(parts.tm_min);
    time.second = static_cast<unsigned>(parts.tm_sec > 59 ? 59 : parts.tm_sec);  // leap second
    time.millisecond = static_cast<unsigned>(microseconds / 1000);
    time.weekday = static_cast<unsigned>(parts.tm_wday);
    return time;
}

bool IsLeap(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

unsigned DaysInMonth(unsigned year, unsigned month) {
    static const unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Days since 1 January 1601 (proleptic Gregorian calendar).
std::uint64_t DaysSince1601(unsigned year, unsigned month, unsigned day) {
    const std::uint64_t y = year - 1601;
    std::uint64_t days = y * 365 + y / 4 - y / 100 + y / 400;
    for (unsigned m = 1; m < month; ++m) days += DaysInMonth(year, m);
    return days + day - 1;
}

// The current time, split into calendar parts by `breakDown` (local or UTC).
CivilTime Now(std::tm* (*breakDown)(const std::time_t*, std::tm*)) {
    timeval now;
    gettimeofday(&now, nullptr);
    std::tm parts;
    breakDown(&now.tv_sec, &parts);
    return FromBrokenDown(parts, now.tv_usec);
}

}  // namespace

CivilTime LocalTime() { return Now(localtime_r); }

CivilTime UtcTime() { return Now(gmtime_r); }

bool CivilTimeToFileTime(const CivilTime& time, std::uint64_t* fileTime) {
    if (time.year < 1601 || time.year > 30827 || time.month < 1 || time.month > 12) return false;
    if (time.day < 1 || time.day > DaysInMonth(time.year, time.month)) return false;
    if (time.hour > 23 || time.minute > 59 || time.second > 59 || time.millisecond > 999) return false;
    const std::uint64_t seconds =
        DaysSince1601(time.year, time.month, time.day) * 86400u + time.hour * 3600u + time.minute * 60u + time.second;
    *fileTime = seconds * 10000000u + time.millisecond * 10000u;
    return true;
}

}  // namespace VyPlatform
