#pragma once
// Conversion between file modification times and the library's date record,
// which holds local wall-clock time to the second.
#include <VyFileEngine/VyFileDate.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace vyarc {

// Seconds and nanoseconds since 1970 as a file time. Times beyond what the
// file and system clocks can both hold (their 64-bit nanosecond counts end
// within a few centuries of their epochs) are clamped to the nearest one
// they can hold, never wrapped around.
std::filesystem::file_time_type FileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds = 0);

VyFileDate ToFileDate(std::filesystem::file_time_type time);
// False when the record holds no valid date (an entry never given a time).
bool IsValidFileDate(const VyFileDate& date);
std::filesystem::file_time_type FromFileDate(const VyFileDate& date);
// "2024-05-03 07:05:09", or "-" for an invalid record.
std::string FormatFileDate(const VyFileDate& date);

}  // namespace vyarc
