#pragma once
// Conversion between file modification times and the library's date record,
// which holds local wall-clock time to the second.
#include <VyFileEngine/VyFileDate.h>

#include <filesystem>
#include <string>

namespace vyarc {

VyFileDate ToFileDate(std::filesystem::file_time_type time);
// False when the record holds no valid date (an entry never given a time).
bool IsValidFileDate(const VyFileDate& date);
std::filesystem::file_time_type FromFileDate(const VyFileDate& date);
// "2024-05-03 07:05:09", or "-" for an invalid record.
std::string FormatFileDate(const VyFileDate& date);

}  // namespace vyarc
