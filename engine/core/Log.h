#pragma once

// The demo's console log. Each function assembles its line in a 6144-byte
// buffer behind a fixed prefix and writes it with one call, so lines from
// different threads never interleave.
//
//   LogInfo        "Info: "        standard output
//   LogError       "Error: "       standard error
//   LogGLError     "Error: "       standard error, only when glGetError
//                                  reports an error; appends ": " and the
//                                  error's text. Main thread only.
//   LogFatalError  "Fatal Error: " standard error, then asks the event loop
//                                  to end and returns.
//
// The caller's text is copied in as it is: a '%' produced by the formatting
// is printed literally. Text that does not fit is cut at the buffer's end.

#define VYE_PRINTF_FORMAT(formatIndex, firstArg) __attribute__((format(printf, formatIndex, firstArg)))

constexpr int ConsoleLineBufferSize = 6144;

void LogInfo(const char* format, ...) VYE_PRINTF_FORMAT(1, 2);
void LogError(const char* format, ...) VYE_PRINTF_FORMAT(1, 2);
void LogGLError(const char* format, ...) VYE_PRINTF_FORMAT(1, 2);
void LogFatalError(const char* format, ...) VYE_PRINTF_FORMAT(1, 2);

// Allocation sites call this when an allocation failed: it writes
// "Error: Out of Memory. Could not allocate <n> byte." straight to standard
// error, without the line buffer (which could itself be the problem).
void LogOutOfMemory(int byteCount);
