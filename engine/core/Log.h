#pragma once

// The demo's console log. Each function assembles its line in a 6144-byte
// buffer behind a fixed prefix and writes it with one call, so lines from
// different threads never interleave.
//
//   LogInfo        "Info: "        standard output
//   LogError       "Error: "       standard error
//
// The two functions that need OpenGL and the window, LogGLError and
// LogFatalError, are declared in GlLog.h; this part needs neither, so tools
// and tests without a window use it too.
//
// The caller's text is copied in as it is: a '%' produced by the formatting
// is printed literally. Text that does not fit is cut at the buffer's end.

#define VYE_PRINTF_FORMAT(formatIndex, firstArg) __attribute__((format(printf, formatIndex, firstArg)))

#include <cstdarg>

constexpr int ConsoleLineBufferSize = 6144;

// Writes the prefix, then the caller's text bounded by the room left behind
// it; the result is always zero-terminated inside the buffer.
void AssembleConsoleLine(char (&line)[ConsoleLineBufferSize], const char* prefix, const char* format, va_list args);

void LogInfo(const char* format, ...) VYE_PRINTF_FORMAT(1, 2);
void LogError(const char* format, ...) VYE_PRINTF_FORMAT(1, 2);

// Allocation sites call this when an allocation failed: it writes
// "Error: Out of Memory. Could not allocate <n> byte." straight to standard
// error, without the line buffer (which could itself be the problem).
void LogOutOfMemory(int byteCount);
