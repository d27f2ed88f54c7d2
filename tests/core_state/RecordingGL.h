#pragma once
#include <GL/glew.h>

#include <string>
#include <vector>

// A stand-in for the OpenGL driver: the test binary defines the state calls
// the render state cache and the window make, and points GLEW's entry points
// at recorders, so every issued call can be checked without a context.
namespace RecordingGL {

// Calls issued since the last Clear, e.g. "glEnable(GL_CULL_FACE)".
std::vector<std::string>& Calls();
void Clear();

// Routes GLEW's function pointers to the recorders.
void Install();

// Sampler parameters recorded per sampler name and parameter.
GLint SamplerParameter(GLuint sampler, GLenum parameter);

}  // namespace RecordingGL
