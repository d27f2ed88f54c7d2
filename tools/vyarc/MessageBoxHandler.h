#pragma once
// The library may show message boxes: an alarm about damaged data (OK) and
// the question whether an existing archive may be replaced (Yes/No). A
// command-line tool must never block on them, so vyarc installs a handler
// that records alarms for the running command to report, naming the object
// it was working on, and answers questions by the --force rule.
#include <string>
#include <vector>

namespace vyarc {

struct MessageBoxRecord;

class MessageBoxGuard {
public:
    // Installs the handler for the guard's lifetime.
    explicit MessageBoxGuard(bool force);
    ~MessageBoxGuard();
    MessageBoxGuard(const MessageBoxGuard&) = delete;
    MessageBoxGuard& operator=(const MessageBoxGuard&) = delete;

    // Alarms raised since the last call, oldest first; clears them.
    std::vector<std::string> TakeAlarms();
    // True when an alarm was raised since the last call; clears the alarms.
    bool TakeDamageAlarm();

private:
    MessageBoxRecord* record_;
};

}  // namespace vyarc
