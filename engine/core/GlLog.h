#pragma once

// The console log's two functions that need OpenGL and the window; the rest
// of the log (Log.h) needs neither.
//
//   LogGLError     "Error: "       standard error, only when glGetError
//                                  reports an error; appends ": " and the
//                                  error's text. Main thread only.
//   LogFatalError  "Fatal Error: " standard error, then asks the event loop
//                                  to end and returns.
#include "engine/core/Log.h"

void LogGLError(const char* format, ...) VYE_PRINTF_FORMAT(1, 2);
void LogFatalError(const char* format, ...) VYE_PRINTF_FORMAT(1, 2);
