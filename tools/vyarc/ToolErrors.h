#pragma once
// The two ways a command ends early. A CommandFailure becomes exit status 1
// with its one-line message; a UsageError becomes status 2 and points at
// --help.
#include <stdexcept>
#include <string>

namespace vyarc {

struct CommandFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Another program changed the archive after this command read it; nothing
// of this command's change was written, so the command can run again.
struct ArchiveChanged : std::runtime_error {
    explicit ArchiveChanged(const std::string& archive)
        : std::runtime_error(archive + ": the archive was changed by another program"), archiveName(archive) {}
    std::string archiveName;
};

// Exit statuses the tool promises to scripts.
enum ExitStatus : int {
    ExitOk = 0,
    ExitFailure = 1,
    ExitUsage = 2,
    ExitNotShrunk = 3,
};

}  // namespace vyarc
