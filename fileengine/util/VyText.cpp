/*
 * Makes terminated copies of C text in fresh malloc blocks; the one-argument form measures with
 * strlen, then copies.
 */
#include "fileengine/util/VyText.h"

#include <cstdlib>
#include <cstring>

char* VyCopyText(const char* text, std::size_t length) {
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

char* VyCopyText(const char* text) { return VyCopyText(text, std::strlen(text)); }
