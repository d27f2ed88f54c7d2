// Local and UTC time on Windows.
#include "fileengine/platform/VyPlatform.h"
#include "fileengine/platform/win32/VyWin32.h"

namespace VyPlatform {

namespace {

// Copies each SYSTEMTIME field into CivilTime one to one; the weekday is kept as SYSTEMTIME counts
// it, with Sunday as zero.
CivilTime FromSystemTime(const SYSTEMTIME& parts) {
    CivilTime time;
    time.year = parts.wYear;
    time.month = parts.wMonth;
    time.day = parts.wDay;
    time.hour = parts.wHour;
    time.minute = parts.wMinute;
    time.second = parts.wSecond;
    time.millisecond = parts.wMilliseconds;
    time.weekday = parts.wDayOfWeek;
    return time;
}

}  // namespace

// Follows the system's time zone and daylight saving setting, while UtcTime below reads the same
// clock without them.
CivilTime LocalTime() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return FromSystemTime(now);
}

CivilTime UtcTime() {
    SYSTEMTIME now;
    GetSystemTime(&now);
    return FromSystemTime(now);
}

}  // namespace VyPlatform
