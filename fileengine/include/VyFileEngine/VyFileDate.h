#pragma once
// Compact date and time record (local wall-clock time) stored unchanged in
// archive entries: 8 bytes, multi-byte fields little-endian.
#include <VyFileEngine/VyExport.h>
#include <VyFileEngine/VyPlatformTypes.h>
#include <cstdint>

struct VyFileDate {
    std::uint8_t second;  // 0-59
    std::uint8_t minute;  // 0-59
    std::uint8_t hour;    // 0-23
    std::uint8_t month;   // 1-12
    std::uint16_t day;    // 1-31
    std::uint16_t year;   // full year
};
static_assert(sizeof(VyFileDate) == 8, "VyFileDate is an 8-byte on-disk record");

// Formatting styles of VyFE_VyFileDateToString.
enum VyFileDateStyle : unsigned {
    VyDateStyleCompact = 0,      // 20240503
    VyDateStyleGerman = 1,       // 03.05.2024
    VyDateStyleGermanShort = 2,  // 03.05.2024 (at least two year digits)
    VyDateStyleGermanTime = 3,   // 03.05.2024 07:05
    VyDateStyleCompactHour = 4,  // 2024050307
    VyDateStyleMonthName = 5,    // 03. May 2024
};

VYFE_API void VyFE_GetLocalTime(VyFileDate* date);
// 100-ns intervals since 1601 without any time-zone conversion; an invalid
// date leaves *fileTime unchanged.
VYFE_API void VyFE_VyFileDateToFileTime(const VyFileDate& date, FILETIME* fileTime);
VYFE_API bool VyFE_IsLeapYear(const unsigned& year);
// 0 Monday ... 6 Sunday.
VYFE_API unsigned VyFE_GetDayOfWeek(const VyFileDate& date);
VYFE_API const char* VyFE_GetDayOfWeekText(const VyFileDate& date);
// Writes at most bufferSize characters including the terminator; an unknown
// style leaves the buffer untouched. Returns buffer.
VYFE_API char* VyFE_VyFileDateToString(char* buffer, unsigned bufferSize, const VyFileDate* date, unsigned style);
