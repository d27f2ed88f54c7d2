#pragma once
// Mapping between library paths (backslashes) and system paths ('/').
#include <string>

namespace VyPlatform {
std::string ToNativePath(const char* path);
std::string FromNativePath(const char* path);
}  // namespace VyPlatform
