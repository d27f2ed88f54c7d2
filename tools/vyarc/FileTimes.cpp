#include "FileTimes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace fs = std::filesystem;

namespace vyarc {
namespace {

// The C library's local-time conversions, with 64-bit seconds everywhere:
// 32-bit Windows programs have a 32-bit time_t.
#if defined(_WIN32)
using CalendarSeconds = __time64_t;
std::tm LocalBrokenDown(CalendarSeconds seconds) {
    std::tm local{};
    _localtime64_s(&local, &seconds);
    return local;
}
CalendarSeconds LocalSeconds(std::tm* local) { return _mktime64(local); }
#else
using CalendarSeconds = std::time_t;
std::tm LocalBrokenDown(CalendarSeconds seconds) {
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}
CalendarSeconds LocalSeconds(std::tm* local) { return std::mktime(local); }
#endif

struct SecondsRange {
    std::int64_t first;
    std::int64_t last;
};

// Whole seconds since 1970 that both clocks hold, with a second to spare at
// each end for the nanoseconds added to them.
SecondsRange RepresentableSeconds() {
    using std::chrono::seconds;
    using Ticks = std::chrono::system_clock::duration;
    using FileTicks = fs::file_time_type::duration;
    const std::int64_t systemFirst = std::chrono::ceil<seconds>(Ticks::min()).count();
    const std::int64_t systemLast = std::chrono::floor<seconds>(Ticks::max()).count();
    // where the file clock's zero lies on the system clock
    const std::int64_t fileEpoch =
        std::chrono::floor<seconds>(std::chrono::file_clock::to_sys(fs::file_time_type{}).time_since_epoch()).count();
    const std::int64_t fileFirst = fileEpoch + std::chrono::ceil<seconds>(FileTicks::min()).count();
    const std::int64_t fileLast = fileEpoch + std::chrono::floor<seconds>(FileTicks::max()).count();
    return {std::max(systemFirst, fileFirst) + 1, std::min(systemLast, fileLast) - 1};
}

}  // namespace

fs::file_time_type FileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds) {
    static const SecondsRange range = RepresentableSeconds();
    if (seconds < range.first || seconds > range.last) {
        seconds = std::clamp(seconds, range.first, range.last);
        nanoseconds = 0;
    }
    const auto sinceEpoch = std::chrono::seconds(seconds) + std::chrono::nanoseconds(nanoseconds);
    const std::chrono::system_clock::time_point system(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(sinceEpoch));
    return std::chrono::file_clock::from_sys(system);
}

VyFileDate ToFileDate(fs::file_time_type time) {
    auto system = std::chrono::file_clock::to_sys(time);
    const auto seconds = std::chrono::floor<std::chrono::seconds>(system.time_since_epoch()).count();
    std::tm local = LocalBrokenDown(static_cast<CalendarSeconds>(seconds));
    VyFileDate date{};
    date.second = static_cast<std::uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
    date.minute = static_cast<std::uint8_t>(local.tm_min);
    date.hour = static_cast<std::uint8_t>(local.tm_hour);
    date.month = static_cast<std::uint8_t>(local.tm_mon + 1);
    date.day = static_cast<std::uint16_t>(local.tm_mday);
    date.year = static_cast<std::uint16_t>(local.tm_year + 1900);
    return date;
}

bool IsValidFileDate(const VyFileDate& date) {
    return date.year >= 1601 && date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= 31 &&
           date.hour <= 23 && date.minute <= 59 && date.second <= 59;
}

namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t DaysSince1970(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// Local time of the start of one hour, as the C library converts it. Some C
// libraries convert only a span of years (Windows' ends with the year 3000);
// beyond it the hour is placed by the calendar as if in UTC, and the clocks'
// range then limits it.
std::int64_t StartOfHour(const VyFileDate& date) {
    std::tm local{};
    local.tm_hour = date.hour;
    local.tm_mday = date.day;
    local.tm_mon = date.month - 1;
    local.tm_year = date.year - 1900;
    local.tm_isdst = -1;  // let the C library decide summer time
    const CalendarSeconds converted = LocalSeconds(&local);
    if (converted != static_cast<CalendarSeconds>(-1)) return converted;  // -1 is no hour's start
    return DaysSince1970(date.year, date.month, date.day) * 86400 + date.hour * 3600;
}

}  // namespace

fs::file_time_type FromFileDate(const VyFileDate& date) {
    // Objects of one archive mostly share a few hours; the conversion of the
    // hour is kept, since mktime consults the time-zone files on every call.
    static VyFileDate cachedHour{};
    static std::int64_t cachedStart = 0;
    bool sameHour = cachedHour.year == date.year && cachedHour.month == date.month && cachedHour.day == date.day &&
                    cachedHour.hour == date.hour;
    if (!sameHour) {
        cachedStart = StartOfHour(date);
        cachedHour = date;
    }
    const std::int64_t seconds = cachedStart + date.minute * 60 + date.second;
    return FileTimeFromUnix(seconds);
}

std::string FormatFileDate(const VyFileDate& date) {
    if (!IsValidFileDate(date)) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", unsigned{date.year}, unsigned{date.month},
                  unsigned{date.day}, unsigned{date.hour}, unsigned{date.minute}, unsigned{date.second});
    return text;
}

}  // namespace vyarc
