#pragma once
// Where the password of encrypted objects comes from, in this order: the
// first line of --password-file, the environment variable VYARC_PASSWORD, or
// a prompt without echo when standard input is a terminal. Never from the
// command line itself, where other users of the machine could read it.
// The password is fetched only when an encrypted object is met, and once per
// run.
#include <optional>
#include <string>

namespace vyarc {

class PasswordSource {
public:
    explicit PasswordSource(std::optional<std::string> passwordFile);
    ~PasswordSource();
    PasswordSource(const PasswordSource&) = delete;
    PasswordSource& operator=(const PasswordSource&) = delete;

    // For reading encrypted data. Throws CommandFailure when no source gives
    // one, naming `forWhat` in the message.
    const std::string& ForReading(const std::string& forWhat);
    // For writing: a prompt asks twice and the answers must agree.
    const std::string& ForWriting(const std::string& forWhat);

private:
    const std::string& Obtain(const std::string& forWhat, bool confirm);
    std::optional<std::string> FromFile() const;
    static std::optional<std::string> FromEnvironment();
    static void Validate(const std::string& password, const std::string& origin);

    std::optional<std::string> passwordFile_;
    std::optional<std::string> password_;
};

}  // namespace vyarc
