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
// the target directory (drive letters and ':' only where the system has them). Empty components and "." are refused
// too: the library never writes them, so they only appear in damaged or crafted archives.
ObjectPathCheck CheckObjectPath(const std::string& objectPath);

// Creates the directories of `components` below `targetDirectory` one level
// at a time, never following a link. Throws CommandFailure. Directories in
// `verified` (as '/'-joined components below the target) are known good from
// earlier calls of the same run and are not examined again; the ones checked
// or made here are added.
void CreateDirectoriesBelow(const std::filesystem::path& targetDirectory, const std::vector<std::string>& components,
                            std::unordered_set<std::string>& verified);

#if !defined(_WIN32)
// The directory the extracted files go into, held open below the target
// directory. Files are created relative to it, so the files of one directory
// cost no lookup of the path above them, and a link put in place of a
// directory after it was checked is never followed: every component is
// opened without following links.
class ParentDirectory {
public:
    // Opens the target directory (links followed: the user named it).
    // Throws CommandFailure.
    explicit ParentDirectory(std::filesystem::path targetDirectory);
    ~ParentDirectory();
    ParentDirectory(const ParentDirectory&) = delete;
    ParentDirectory& operator=(const ParentDirectory&) = delete;

    // Makes or checks the directories of `components` except the last, as
    // CreateDirectoriesBelow does, and holds the innermost one open. Throws
    // CommandFailure.
    void Enter(const std::vector<std::string>& components, std::unordered_set<std::string>& verified);

    int Descriptor() const { return current_; }
    // The entered directory as the user sees it, for messages.
    std::filesystem::path Shown() const;

private:
    std::filesystem::path target_;
    int targetDescriptor_ = -1;
    int current_ = -1;
    std::string relative_;  // '/'-joined components of the entered directory; empty for the target
};
#endif

}  // namespace vyarc
