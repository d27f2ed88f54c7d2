#pragma once
// Copies of C strings in blocks of their own, released with std::free.
#include <cstddef>

// The first `length` characters of `text` and a terminator; null when
// memory runs out. `text` need not be terminated within `length`.
char* VyCopyText(const char* text, std::size_t length);
// All of `text` up to its terminator.
char* VyCopyText(const char* text);
