// Resource names and types as the callers give them, on every system: a
// number in the pointer itself (below 0x10000), or a text holding the number.
#include "fileengine/platform/VyPlatform.h"

#include <cstdint>

namespace VyPlatform {

namespace {

// Text names are the decimal form of the number ("#12" or "12").
bool ParseResourceText(const char* text, unsigned* number) {
    if (*text == '#') ++text;
    if (*text == '\0') return false;
    unsigned value = 0;
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9' || value > 0xFFFFu) return false;
        value = value * 10 + static_cast<unsigned>(*text - '0');
    }
    *number = value;
    return value <= 0xFFFFu;
}

}  // namespace

bool IsResourceNumber(const char* nameOrType) { return reinterpret_cast<std::uintptr_t>(nameOrType) <= 0xFFFFu; }

unsigned ResourceNumber(const char* nameOrType) {
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(nameOrType));
}

bool ResolveResourceNumber(const char* nameOrType, unsigned* number) {
    if (IsResourceNumber(nameOrType)) {
        *number = ResourceNumber(nameOrType);
        return true;
    }
    return ParseResourceText(nameOrType, number);
}

}  // namespace VyPlatform
