#pragma once
// The files and directories named on the command line of create and add,
// walked recursively, each with the object name it gets in the archive.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vyarc {

struct InputItem {
    std::filesystem::path source;
    std::string objectName;  // '/'-separated
    bool directory = false;  // an empty directory, stored as a directory entry
    std::uint64_t size = 0;
    std::filesystem::file_time_type modified{};
};

struct InputTree {
    std::vector<InputItem> items;
    std::vector<std::string> skipped;  // messages about what was left out
    std::uint64_t totalBytes = 0;
};

// Walks the paths. Object names are the paths as given, with a leading '/'
// and "." components removed; ".." components, backslashes in names and
// names longer than the library takes are refused (CommandFailure) before
// anything is written. `storeAs` renames the single path.
InputTree CollectInputs(const std::vector<std::string>& paths, const std::optional<std::string>& storeAs);

}  // namespace vyarc
