#include "engine/core/Log.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <GL/freeglut.h>

#include <cstdarg>
#include <cstdio>

namespace {

// Writes the prefix, then the caller's text bounded by the room left behind
// it; the result is always zero-terminated inside the buffer.
void AssembleLine(char (&line)[ConsoleLineBufferSize], const char* prefix, const char* format, va_list args)
{
    int prefixLength = std::snprintf(line, sizeof line, "%s", prefix);
    if (prefixLength < 0)
        prefixLength = 0;
    if (prefixLength >= ConsoleLineBufferSize)
        prefixLength = ConsoleLineBufferSize - 1;
    std::vsnprintf(line + prefixLength, sizeof line - static_cast<std::size_t>(prefixLength), format, args);
}

} // namespace

void LogInfo(const char* format, ...)
{
    char line[ConsoleLineBufferSize];
    va_list args;
    va_start(args, format);
    AssembleLine(line, "Info: ", format, args);
    va_end(args);
    std::fprintf(stdout, "%s\n", line);
}

void LogError(const char* format, ...)
{
    char line[ConsoleLineBufferSize];
    va_list args;
    va_start(args, format);
    AssembleLine(line, "Error: ", format, args);
    va_end(args);
    std::fprintf(stderr, "%s\n", line);
}

void LogGLError(const char* format, ...)
{
    // Exactly one flag is consumed; further pending errors stay for the next
    // checkpoint.
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR)
        return;
    char line[ConsoleLineBufferSize];
    va_list args;
    va_start(args, format);
    AssembleLine(line, "Error: ", format, args);
    va_end(args);
    const GLubyte* errorText = gluErrorString(error);
    std::fprintf(stderr, "%s: %s\n", line, errorText ? reinterpret_cast<const char*>(errorText) : "");
}

void LogFatalError(const char* format, ...)
{
    char line[ConsoleLineBufferSize];
    va_list args;
    va_start(args, format);
    AssembleLine(line, "Fatal Error: ", format, args);
    va_end(args);
    std::fprintf(stderr, "%s\n", line);
    // Only records the request; the loop finishes its current pass. Before
    // glutInit there is no loop to leave, and freeglut would end the process
    // instead of returning.
    if (glutGet(GLUT_INIT_STATE) != 0)
        glutLeaveMainLoop();
}

void LogOutOfMemory(int byteCount)
{
    std::fprintf(stderr, "Error: Out of Memory. Could not allocate %d byte.\n", byteCount);
}
