// Local and UTC time.
#include "fileengine/platform/VyPlatform.h"

#include <ctime>
#include <sys/time.h>

namespace VyPlatform {

namespace {

// tm_year counts from 1900 and tm_mon from 0, so both are shifted; milliseconds truncate the
// microseconds (999999 gives 999), and weekday keeps tm_wday's 0 for Sunday.
CivilTime FromBrokenDown(const std::tm& parts, long microseconds) {
    CivilTime time;
    time.year = static_cast<unsigned>(parts.tm_year + 1900);
    time.month = static_cast<unsigned>(parts.tm_mon + 1);
    time.day = static_cast<unsigned>(parts.tm_mday);
    time.hour = static_cast<unsigned>(parts.tm_hour);
    time.minute = static_cast<unsigned>(parts.tm_min);
    // A leap second of 60 is clamped to 59.
    time.second = static_cast<unsigned>(parts.tm_sec > 59 ? 59 : parts.tm_sec);  // leap second
    time.millisecond = static_cast<unsigned>(microseconds / 1000);
    time.weekday = static_cast<unsigned>(parts.tm_wday);
    return time;
}

// The current time, split into calendar parts by `breakDown` (local or UTC).
CivilTime Now(std::tm* (*breakDown)(const std::time_t*, std::tm*)) {
    // Seconds and microseconds come from one reading, so the milliseconds belong to the second
    // being broken down.
    timeval now;
    gettimeofday(&now, nullptr);
    std::tm parts;
    breakDown(&now.tv_sec, &parts);
    return FromBrokenDown(parts, now.tv_usec);
}

}  // namespace

// localtime_r applies the local time zone; UtcTime below passes gmtime_r instead.
CivilTime LocalTime() { return Now(localtime_r); }

CivilTime UtcTime() { return Now(gmtime_r); }

}  // namespace VyPlatform
