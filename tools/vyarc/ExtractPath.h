#pragma once
// Safe placement of extracted objects. Object names come from the archive
// file and may have been crafted: a name must not lead outside the target
// directory, neither by its text (absolute paths, drive letters, ".."
// components) nor through links already present below the target.
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

namespace vyarc {

struct ObjectPathCheck {
    bool safe = false;
    std::vector<std::string> components;  // when safe
    std::string reason;                   // when not
};

// Splits an object path at '\' and '/' and refuses names that could leave
// the target directory (drive letters and ':' only where the system has them). Empty components and "." are refused too: the
// library never writes them, so they only appear in damaged or crafted
// archives.
ObjectPathCheck CheckObjectPath(const std::string& objectPath);

// Creates the directories of `components` below `targetDirectory` one level
// at a time, never following a link. Throws CommandFailure. Directories in
// `verified` (as '/'-joined components below the target) are known good from
// earlier calls of the same run and are not examined again; the ones checked
// or made here are added.
void CreateDirectoriesBelow(const std::filesystem::path& targetDirectory,
                            const std::vector<std::string>& components,
                            std::unordered_set<std::string>& verified);

}  // namespace vyarc
