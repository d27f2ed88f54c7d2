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
    bool directory = false;  // stored as a directory entry (with its mode)
    std::uint64_t size = 0;
    std::filesystem::file_time_type modified{};
    std::uint16_t mode = 0;  // Unix type and permission bits, as the archive keeps them
    bool link = false;       // a symbolic link, stored as its target text
    std::string linkTarget;
};

struct InputTree {
    std::vector<InputItem> items;
    std::vector<std::string> skipped;  // messages about what was left out: the command fails
    std::vector<std::string> notices;  // special files passed over on purpose: reported only
    std::uint64_t totalBytes = 0;
    std::uint64_t objects = 0;  // files and links, directories not counted
};

// Walks the paths. Object names are the paths as given, with a leading '/'
// and "." components removed; ".." components, backslashes in names and
// names longer than the library takes are refused (CommandFailure) before
// anything is written. `storeAs` renames the single path. Symbolic links are
// kept as links unless `dereference`, which follows them (a dangling one is
// then skipped, a loop back into a directory being walked is not entered).
// FIFOs, sockets and devices are passed over with a notice.
InputTree CollectInputs(const std::vector<std::string>& paths, const std::optional<std::string>& storeAs,
                        bool dereference);

}  // namespace vyarc
