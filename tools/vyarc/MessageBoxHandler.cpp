#include "MessageBoxHandler.h"

#include "ShownName.h"

#include <VyFileEngine/VyMessageBox.h>

#include <cstdio>

namespace vyarc {

struct MessageBoxRecord {
    bool force = false;
    std::vector<std::string> alarms;
    VyMessageBoxHandler previousHandler = nullptr;
};

namespace {

VyMessageBoxAnswer AnswerWithoutBlocking(const char* text, const char* caption, VyMessageBoxButtons buttons,
                                         void* user) {
    auto* record = static_cast<MessageBoxRecord*>(user);
    if (buttons == VyMessageBoxYesNo) {
        // The only question the library asks is whether to replace an
        // existing archive: that is what --force decides.
        return record->force ? VyMessageBoxAnswerYes : VyMessageBoxAnswerNo;
    }
    std::string alarm = caption != nullptr ? std::string(caption) + ": " : std::string();
    alarm += text != nullptr ? text : "";
    record->alarms.push_back(alarm);
    return VyMessageBoxAnswerOk;
}

}  // namespace

MessageBoxGuard::MessageBoxGuard(bool force) : record_(new MessageBoxRecord) {
    record_->force = force;
    record_->previousHandler = VyFE_SetMessageBoxHandler(&AnswerWithoutBlocking, record_);
}

MessageBoxGuard::~MessageBoxGuard() {
    VyFE_SetMessageBoxHandler(record_->previousHandler, nullptr);
    // An alarm that no command picked up must not vanish silently.
    for (const std::string& alarm : record_->alarms) std::fprintf(stderr, "vyarc: %s\n", ShownName(alarm).c_str());
    delete record_;
}

std::vector<std::string> MessageBoxGuard::TakeAlarms() {
    std::vector<std::string> alarms;
    alarms.swap(record_->alarms);
    return alarms;
}

bool MessageBoxGuard::TakeDamageAlarm() { return !TakeAlarms().empty(); }

}  // namespace vyarc
