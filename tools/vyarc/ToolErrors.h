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

// Exit statuses the tool promises to scripts.
enum ExitStatus : int {
    ExitOk = 0,
    ExitFailure = 1,
    ExitUsage = 2,
    ExitNotShrunk = 3,
};

}  // namespace vyarc
