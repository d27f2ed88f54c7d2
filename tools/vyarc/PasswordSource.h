#pragma once
// Where the password of encrypted objects comes from, in this order: the
// first line of --password-file, the environment variable VYARC_PASSWORD, or
// a prompt without echo when standard input is a terminal. Never from the
// command line itself, where other users of the machine could read it.
// The password is fetched only when an encrypted object is met, and once per
// run. From then on the process writes no core dumps, and the password is
// held in this one place and cleared at the end.
#include "Secrets.h"

#include <optional>
#include <string>

namespace vyarc {

class PasswordSource {
public:
    explicit PasswordSource(std::optional<std::string> passwordFile);
    PasswordSource(const PasswordSource&) = delete;
    PasswordSource& operator=(const PasswordSource&) = delete;

    // For reading encrypted data. Throws CommandFailure when no source gives
    // one, naming `forWhat` in the message. The reference stays valid for the
    // run; callers use it in place rather than copying it.
    const std::string& ForReading(const std::string& forWhat);
    // For writing: a prompt asks twice and the answers must agree.
    const std::string& ForWriting(const std::string& forWhat);
    // True when a password is held or some source could give one (a password
    // file, the environment variable, a terminal to ask on).
    bool Available() const;

private:
    const std::string& Obtain(const std::string& forWhat, bool confirm);
    void ReadFirstLine(SecretString& line) const;
    static void Validate(const std::string& password, const std::string& origin);

    std::optional<std::string> passwordFile_;
    SecretString password_;
    bool held_ = false;
};

// Whether VYARC_PASSWORD holds a password (it is set and not empty).
bool PasswordInEnvironment();

}  // namespace vyarc
