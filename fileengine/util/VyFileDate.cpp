// The date record: filling from the clock, file time, weekday, text forms.
#include <VyFileEngine/VyFileDate.h>
#include <VyFileEngine/VyResult.h>

#include "fileengine/platform/VyPlatform.h"

#include <cstdio>

namespace {

// Index 0 is Monday, matching the 0 to 6 results of VyFE_GetDayOfWeek.
const char* const kWeekdayNames[7] = {"Mondy", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
// Key values of the key-value weekday method, January to December.
const unsigned kMonthKeys[12] = {6, 2, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};

// A month outside 1 to 12 gives empty text, so the month-name style prints nothing there.
const char* MonthName(unsigned month) { return month >= 1 && month <= 12 ? kMonthNames[month - 1] : ""; }

}  // namespace

VYFE_API void VyFE_GetLocalTime(VyFileDate* date) {
    if (date == nullptr) {
        VyFE_WriteLogEntry("FEHLER: Es wurde kein Puffer für die Ausabe angegeben.\t\t\tVyFileDate.VyFE_GetLocalTime");
        return;
    }
    // Only the date and clock fields are copied, each narrowed by a cast; the milliseconds and
    // weekday of CivilTime are dropped.
    const VyPlatform::CivilTime now = VyPlatform::LocalTime();
    date->second = static_cast<std::uint8_t>(now.second);
    date->minute = static_cast<std::uint8_t>(now.minute);
    date->hour = static_cast<std::uint8_t>(now.hour);
    date->month = static_cast<std::uint8_t>(now.month);
    date->day = static_cast<std::uint16_t>(now.day);
    date->year = static_cast<std::uint16_t>(now.year);
}

VYFE_API void VyFE_VyFileDateToFileTime(const VyFileDate& date, FILETIME* fileTime) {
    if (fileTime == nullptr) return;
    const VyPlatform::CivilTime time = {date.year, date.month, date.day, date.hour, date.minute, date.second, 0, 0};
    std::uint64_t intervals = 0;
    // When the conversion fails, fileTime is left untouched.
    if (!VyPlatform::CivilTimeToFileTime(time, &intervals)) return;
    // The 64-bit count is split into its low and high 32-bit halves.
    fileTime->dwLowDateTime = static_cast<std::uint32_t>(intervals);
    fileTime->dwHighDateTime = static_cast<std::uint32_t>(intervals >> 32);
}

// Gregorian rule: 2000 and 2024 are leap years, 1900 is not.
VYFE_API bool VyFE_IsLeapYear(const unsigned& year) {
    if (year % 400 == 0) return true;
    if (year % 100 == 0) return false;
    return year % 4 == 0;
}

VYFE_API unsigned VyFE_GetDayOfWeek(const VyFileDate& date) {
    const unsigned year = date.year;
    const unsigned yy = year % 100;
    const unsigned century = year / 100;
    const unsigned key = date.month >= 1 && date.month <= 12 ? kMonthKeys[date.month - 1] : 0;
    // Example 2024-03-15: (24 + 6) % 7 = 2, century 20 gives 2 * (3 - 0) = 6, the March key is 2
    // and 15 % 7 = 1, so the sum is 11, and 11 % 7 = 4 is Friday.
    unsigned value = (yy + yy / 4) % 7 + 2 * (3 - century % 4) + key + date.day % 7;
    // In a leap year January and February add 6, one day back modulo 7: 2024-01-01 sums to 15,
    // plus 6 is 21, and 21 % 7 = 0 is Monday.
    if (date.month <= 2 && VyFE_IsLeapYear(year)) value += 6;
    return value % 7;
}

// The modulo keeps the index within 0 to 6.
VYFE_API const char* VyFE_GetDayOfWeekText(const VyFileDate& date) { return kWeekdayNames[VyFE_GetDayOfWeek(date)]; }

VYFE_API char* VyFE_VyFileDateToString(char* buffer, unsigned bufferSize, const VyFileDate* date, unsigned style) {
    // A null buffer, a null date or a zero size returns the buffer unchanged.
    if (buffer == nullptr || date == nullptr || bufferSize == 0) return buffer;
    const int year = date->year, month = date->month, day = date->day;
    const int hour = date->hour, minute = date->minute;
    // snprintf cuts the text to bufferSize and always terminates it; an unknown style leaves the
    // buffer as it was.
    switch (style) {
        case VyDateStyleCompact:
            std::snprintf(buffer, bufferSize, "%.4d%.2d%.2d", year, month, day);
            break;
        case VyDateStyleGerman:
            std::snprintf(buffer, bufferSize, "%.2d.%.2d.%.4d", day, month, year);
            break;
        case VyDateStyleGermanShort:
            std::snprintf(buffer, bufferSize, "%.2d.%.2d.%.2d", day, month, year);
            break;
        case VyDateStyleGermanTime:
            std::snprintf(buffer, bufferSize, "%.2d.%.2d.%.2d %.2d:%.2d", day, month, year, hour, minute);
            break;
        case VyDateStyleCompactHour:
            std::snprintf(buffer, bufferSize, "%.4d%.2d%.2d%.2d", year, month, day, hour);
            break;
        case VyDateStyleMonthName:
            std::snprintf(buffer, bufferSize, "%.2d. %s %.4d", day, MonthName(date->month), year);
            break;
        default:
            break;
    }
    return buffer;
}
