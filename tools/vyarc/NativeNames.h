#pragma once
// The tool keeps every name and text in UTF-8. Windows hands the arguments
// and the environment over in UTF-16, and its std::filesystem reads a plain
// narrow string as single bytes, so names cross to the system here.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vyarc {

// The path a UTF-8 name stands for.
std::filesystem::path NativePath(const std::string& utf8);

// The value of an environment variable in UTF-8; nothing when it is unset.
std::optional<std::string> EnvironmentValue(const char* name);

#if defined(_WIN32)
// The program's arguments in UTF-8.
std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv);
#endif

}  // namespace vyarc
