#pragma once
// Passwords in memory. Once the tool takes a password the process writes no
// core dumps and cannot be inspected by other processes of the same user.
// Memory that held a password is cleared before it is given back: a secret
// lives in one SecretString, which stays on the heap (moving a short string
// would copy its bytes and leave them behind) and clears its old buffer when
// it grows.
#include <cstddef>
#include <string>

namespace vyarc {

// No core file (RLIMIT_CORE 0) and not dumpable, for the rest of the run.
void KeepSecretsOutOfDumps();

// Clears memory in a way the compiler cannot leave out.
void WipeMemory(void* data, std::size_t size);

class SecretString {
public:
    SecretString();
    ~SecretString();
    SecretString(const SecretString&) = delete;
    SecretString& operator=(const SecretString&) = delete;

    void Append(const char* bytes, std::size_t count);
    void Append(const std::string& text) { Append(text.data(), text.size()); }
    // Removes the last character, clearing it.
    void DropLast();
    // Clears and empties.
    void Clear();
    // Exchanges the contents; no bytes are copied.
    void Swap(SecretString& other) noexcept { text_.swap(other.text_); }

    const std::string& Text() const { return text_; }
    bool Empty() const { return text_.empty(); }

private:
    std::string text_;
};

}  // namespace vyarc
