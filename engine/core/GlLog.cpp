#include "engine/core/GlLog.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <GL/freeglut.h>

#include <cstdio>

void LogGLError(const char* format, ...) {
    // Exactly one flag is consumed; further pending errors stay for the next
    // checkpoint.
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) return;
    char line[ConsoleLineBufferSize];
    va_list args;
    va_start(args, format);
    AssembleConsoleLine(line, "Error: ", format, args);
    va_end(args);
    const GLubyte* errorText = gluErrorString(error);
    std::fprintf(stderr, "%s: %s\n", line, errorText ? reinterpret_cast<const char*>(errorText) : "");
}

void LogFatalError(const char* format, ...) {
    char line[ConsoleLineBufferSize];
    va_list args;
    va_start(args, format);
    AssembleConsoleLine(line, "Fatal Error: ", format, args);
    va_end(args);
    std::fprintf(stderr, "%s\n", line);
    // Only records the request; the loop finishes its current pass. Before
    // glutInit there is no loop to leave, and freeglut would end the process
    // instead of returning.
    if (glutGet(GLUT_INIT_STATE) != 0) glutLeaveMainLoop();
}
