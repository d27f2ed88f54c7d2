#include "PasswordSource.h"

#include "Terminal.h"
#include "ToolErrors.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace vyarc {

namespace {

// First line of a text, without its line end.
std::string FirstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace

PasswordSource::PasswordSource(std::optional<std::string> passwordFile)
    : passwordFile_(std::move(passwordFile)) {}

PasswordSource::~PasswordSource() {
    // Do not leave the secret in freed memory longer than needed.
    if (password_) {
        volatile char* bytes = password_->data();
        for (std::size_t i = 0; i < password_->size(); ++i) bytes[i] = 0;
    }
}

const std::string& PasswordSource::ForReading(const std::string& forWhat) {
    return Obtain(forWhat, false);
}

const std::string& PasswordSource::ForWriting(const std::string& forWhat) {
    return Obtain(forWhat, true);
}

std::optional<std::string> PasswordSource::FromFile() const {
    if (!passwordFile_) return std::nullopt;
    std::ifstream in(*passwordFile_, std::ios::binary);
    if (!in) throw CommandFailure(*passwordFile_ + ": cannot read the password file");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FirstLine(text);
}

std::optional<std::string> PasswordSource::FromEnvironment() {
    const char* value = std::getenv("VYARC_PASSWORD");
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

void PasswordSource::Validate(const std::string& password, const std::string& origin) {
    // The cipher leaves data unchanged under an empty password, so an empty
    // one would store secrets in the clear while claiming to encrypt them.
    if (password.empty()) throw CommandFailure(origin + ": the password is empty");
}

const std::string& PasswordSource::Obtain(const std::string& forWhat, bool confirm) {
    if (password_) return *password_;
    if (auto fromFile = FromFile()) {
        Validate(*fromFile, *passwordFile_);
        password_ = std::move(fromFile);
    } else if (auto fromEnvironment = FromEnvironment()) {
        Validate(*fromEnvironment, "VYARC_PASSWORD");
        password_ = std::move(fromEnvironment);
    } else {
        auto typed = ReadLineWithoutEcho("Password: ");
        if (!typed)
            throw CommandFailure(forWhat + ": a password is needed; give --password-file FILE, set "
                                 "VYARC_PASSWORD or run on a terminal");
        Validate(*typed, "password");
        if (confirm) {
            auto again = ReadLineWithoutEcho("Password again: ");
            if (!again || *again != *typed) throw CommandFailure("the two passwords differ");
        }
        password_ = std::move(typed);
    }
    return *password_;
}

}  // namespace vyarc
