#include "Secrets.h"

#include <cstring>

#if !defined(_WIN32)
#include <sys/resource.h>
#endif
#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace vyarc {
namespace {

// Long enough for any password the library takes, and never a short string
// kept inside the string object itself.
constexpr std::size_t kInitialCapacity = 256;

}  // namespace

void KeepSecretsOutOfDumps() {
#if !defined(_WIN32)
    rlimit none{};
    setrlimit(RLIMIT_CORE, &none);
#endif
#if defined(__linux__)
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}

void WipeMemory(void* data, std::size_t size) {
    volatile unsigned char* bytes = static_cast<volatile unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = 0;
}

SecretString::SecretString() { text_.reserve(kInitialCapacity); }

SecretString::~SecretString() { Clear(); }

void SecretString::Append(const char* bytes, std::size_t count) {
    if (text_.size() + count > text_.capacity()) {
        // Grown by hand: a reallocation by the string would free the old
        // buffer uncleared.
        std::string grown;
        grown.reserve(2 * (text_.size() + count));
        grown.append(text_);
        Clear();
        text_.swap(grown);
    }
    text_.append(bytes, count);
}

void SecretString::DropLast() {
    if (text_.empty()) return;
    WipeMemory(&text_.back(), 1);
    text_.pop_back();
}

void SecretString::Clear() {
    WipeMemory(text_.data(), text_.size());
    text_.clear();
}

}  // namespace vyarc
