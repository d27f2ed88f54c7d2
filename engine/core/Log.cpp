/*
 * Builds every console line in a stack buffer as prefix plus formatted text, then writes it with a
 * single fprintf. Each level only chooses the prefix and the stream. LogOutOfMemory skips the
 * buffer.
 */
#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>

void AssembleConsoleLine(char (&line)[ConsoleLineBufferSize], const char* prefix, const char* format, va_list args) {
    // snprintf returns the length it would have written: a negative value (error) is clamped to 0,
    // and a too-long prefix is clamped to 6143, leaving room only for the terminator.
    int prefixLength = std::snprintf(line, sizeof line, "%s", prefix);
    if (prefixLength < 0) prefixLength = 0;
    if (prefixLength >= ConsoleLineBufferSize) prefixLength = ConsoleLineBufferSize - 1;
    std::vsnprintf(line + prefixLength, sizeof line - static_cast<std::size_t>(prefixLength), format, args);
}

void LogInfo(const char* format, ...) {
    char line[ConsoleLineBufferSize];
    va_list args;
    va_start(args, format);
    AssembleConsoleLine(line, "Info: ", format, args);
    va_end(args);
    std::fprintf(stdout, "%s\n", line);
}

void LogError(const char* format, ...) {
    char line[ConsoleLineBufferSize];
    va_list args;
    va_start(args, format);
    AssembleConsoleLine(line, "Error: ", format, args);
    va_end(args);
    std::fprintf(stderr, "%s\n", line);
}

void LogOutOfMemory(int byteCount) {
    std::fprintf(stderr, "Error: Out of Memory. Could not allocate %d byte.\n", byteCount);
}
