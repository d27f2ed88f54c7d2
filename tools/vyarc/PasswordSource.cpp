#include "PasswordSource.h"
#include "FileIo.h"
#include "NativeNames.h"
#include "Secrets.h"

#include "Terminal.h"
#include "ToolErrors.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <cstring>

namespace vyarc {

PasswordSource::PasswordSource(std::optional<std::string> passwordFile) : passwordFile_(std::move(passwordFile)) {}

const std::string& PasswordSource::ForReading(const std::string& forWhat) { return Obtain(forWhat, false); }

const std::string& PasswordSource::ForWriting(const std::string& forWhat) { return Obtain(forWhat, true); }

bool PasswordSource::Available() const {
    if (held_ || passwordFile_) return true;
    return PasswordInEnvironment() || IsTerminal(stdin);
}

bool PasswordInEnvironment() {
    std::optional<std::string> value = EnvironmentValue("VYARC_PASSWORD");
    if (!value) return false;
    const bool given = !value->empty();
    WipeMemory(value->data(), value->size());
    return given;
}

// The first line of the password file without its line end. Read unbuffered
// in small pieces that are cleared, and no further than the line.
void PasswordSource::ReadFirstLine(SecretString& line) const {
    std::FILE* file = OpenForReading(NativePath(*passwordFile_));
    if (file == nullptr) throw CommandFailure(*passwordFile_ + ": cannot read the password file");
    std::setvbuf(file, nullptr, _IONBF, 0);
    char piece[64];
    bool lineEnd = false;
    while (!lineEnd) {
        const std::size_t got = std::fread(piece, 1, sizeof piece, file);
        const void* end = std::memchr(piece, '\n', got);
        const std::size_t used = end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - piece) : got;
        line.Append(piece, used);
        lineEnd = end != nullptr || got < sizeof piece;
    }
    WipeMemory(piece, sizeof piece);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) throw CommandFailure(*passwordFile_ + ": cannot read the password file");
    if (!line.Empty() && line.Text().back() == '\r') line.DropLast();
}

void PasswordSource::Validate(const std::string& password, const std::string& origin) {
    // The cipher leaves data unchanged under an empty password, so an empty
    // one would store secrets in the clear while claiming to encrypt them.
    if (password.empty()) throw CommandFailure(origin + ": the password is empty");
}

const std::string& PasswordSource::Obtain(const std::string& forWhat, bool confirm) {
    if (held_) return password_.Text();
    KeepSecretsOutOfDumps();
    // Filled aside and taken over only when accepted; a refused answer is
    // cleared on the way out.
    SecretString candidate;
    if (passwordFile_) {
        ReadFirstLine(candidate);
        Validate(candidate.Text(), *passwordFile_);
    } else if (std::optional<std::string> value = EnvironmentValue("VYARC_PASSWORD")) {
        candidate.Append(value->data(), value->size());
        WipeMemory(value->data(), value->size());
        Validate(candidate.Text(), "VYARC_PASSWORD");
    } else {
        if (!ReadLineWithoutEcho("Password: ", candidate))
            throw CommandFailure(forWhat +
                                 ": a password is needed; give --password-file FILE, set "
                                 "VYARC_PASSWORD or run on a terminal");
        Validate(candidate.Text(), "password");
        if (confirm) {
            SecretString again;
            if (!ReadLineWithoutEcho("Password again: ", again) || again.Text() != candidate.Text())
                throw CommandFailure("the two passwords differ");
        }
    }
    password_.Swap(candidate);
    held_ = true;
    return password_.Text();
}

}  // namespace vyarc
