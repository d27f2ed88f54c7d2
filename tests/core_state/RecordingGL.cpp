/*
 * Records OpenGL calls as text in one shared list, in the order they are issued, so tests can
 * compare them without a context. Install points GLEW's function pointers at the recorders below,
 * and the OpenGL 1.1 functions are defined in this file under their own names. Sampler names come
 * from a counter starting at 1. Sampler parameters go into a lookup map instead of the call list.
 * Clear resets the list, the map and the counter, but it does not undo Install.
 */
#include "RecordingGL.h"

#include <map>
#include <utility>

namespace RecordingGL {
namespace {

std::vector<std::string> RecordedCalls;
// Keyed by sampler name and parameter; a later write to the same key replaces the earlier value.
std::map<std::pair<GLuint, GLenum>, GLint> SamplerParameters;
// Starts at 1, so the first sampler created after Clear is named 1, the next 2, and so on across
// calls.
GLuint NextSamplerName = 1;

// Known enums are spelled by name, and any other value is printed as its decimal number.
std::string EnumName(GLenum value) {
    switch (value) {
        case GL_CULL_FACE:
            return "GL_CULL_FACE";
        case GL_SAMPLE_SHADING:
            return "GL_SAMPLE_SHADING";
        case GL_DEPTH_TEST:
            return "GL_DEPTH_TEST";
        case GL_BACK:
            return "GL_BACK";
        case GL_FRONT:
            return "GL_FRONT";
        case GL_TEXTURE_2D:
            return "GL_TEXTURE_2D";
        case GL_TEXTURE_CUBE_MAP:
            return "GL_TEXTURE_CUBE_MAP";
        case GL_ARRAY_BUFFER:
            return "GL_ARRAY_BUFFER";
        case GL_ELEMENT_ARRAY_BUFFER:
            return "GL_ELEMENT_ARRAY_BUFFER";
        case GL_UNIFORM_BUFFER:
            return "GL_UNIFORM_BUFFER";
        default:
            return std::to_string(value);
    }
}

void Record(std::string call) { RecordedCalls.push_back(std::move(call)); }

void GLAPIENTRY RecordUseProgram(GLuint program) { Record("glUseProgram(" + std::to_string(program) + ")"); }
// Prints the unit as an offset from GL_TEXTURE0, e.g. GL_TEXTURE0 + 3 is recorded as
// "glActiveTexture(GL_TEXTURE3)".
void GLAPIENTRY RecordActiveTexture(GLenum unit) {
    Record("glActiveTexture(GL_TEXTURE" + std::to_string(unit - GL_TEXTURE0) + ")");
}
void GLAPIENTRY RecordBindSampler(GLuint unit, GLuint sampler) {
    Record("glBindSampler(" + std::to_string(unit) + ", " + std::to_string(sampler) + ")");
}
void GLAPIENTRY RecordBindBuffer(GLenum target, GLuint buffer) {
    Record("glBindBuffer(" + EnumName(target) + ", " + std::to_string(buffer) + ")");
}
void GLAPIENTRY RecordBindVertexArray(GLuint array) { Record("glBindVertexArray(" + std::to_string(array) + ")"); }
// Records the count once, then hands out consecutive names: two calls with count 1 after Clear
// yield 1 and then 2.
void GLAPIENTRY RecordGenSamplers(GLsizei count, GLuint* names) {
    Record("glGenSamplers(" + std::to_string(count) + ")");
    for (GLsizei i = 0; i < count; ++i) names[i] = NextSamplerName++;
}
// Nothing is added to the call list here, so sampler creation shows up only as its glGenSamplers
// entries.
void GLAPIENTRY RecordSamplerParameteri(GLuint sampler, GLenum parameter, GLint value) {
    SamplerParameters[{sampler, parameter}] = value;
}
// Records one entry per name, so deleting nine samplers produces nine separate entries.
void GLAPIENTRY RecordDeleteSamplers(GLsizei count, const GLuint* names) {
    for (GLsizei i = 0; i < count; ++i) Record("glDeleteSamplers(" + std::to_string(names[i]) + ")");
}

}  // namespace

// Returned by reference, so tests may clear or inspect the list directly.
std::vector<std::string>& Calls() { return RecordedCalls; }

void Clear() {
    RecordedCalls.clear();
    SamplerParameters.clear();
    NextSamplerName = 1;
}

// Overwrites GLEW's pointer variables; it must run before the code under test issues these calls,
// otherwise the calls go through the previous pointers.
void Install() {
    __glewUseProgram = RecordUseProgram;
    __glewActiveTexture = RecordActiveTexture;
    __glewBindSampler = RecordBindSampler;
    __glewBindBuffer = RecordBindBuffer;
    __glewBindVertexArray = RecordBindVertexArray;
    __glewGenSamplers = RecordGenSamplers;
    __glewSamplerParameteri = RecordSamplerParameteri;
    __glewDeleteSamplers = RecordDeleteSamplers;
}

// Returns -1 for a sampler and parameter pair that was never set.
GLint SamplerParameter(GLuint sampler, GLenum parameter) {
    const auto found = SamplerParameters.find({sampler, parameter});
    return found == SamplerParameters.end() ? -1 : found->second;
}

}  // namespace RecordingGL

// OpenGL 1.1 entry points are linked directly, not through GLEW: the test
// binary's own definitions take their place.
extern "C" {
void GLAPIENTRY glEnable(GLenum cap) { RecordingGL::Record("glEnable(" + RecordingGL::EnumName(cap) + ")"); }
void GLAPIENTRY glDisable(GLenum cap) { RecordingGL::Record("glDisable(" + RecordingGL::EnumName(cap) + ")"); }
void GLAPIENTRY glCullFace(GLenum mode) { RecordingGL::Record("glCullFace(" + RecordingGL::EnumName(mode) + ")"); }
// Any nonzero flag is recorded as GL_TRUE.
void GLAPIENTRY glDepthMask(GLboolean flag) {
    RecordingGL::Record(flag ? "glDepthMask(GL_TRUE)" : "glDepthMask(GL_FALSE)");
}
void GLAPIENTRY glBindTexture(GLenum target, GLuint texture) {
    RecordingGL::Record("glBindTexture(" + RecordingGL::EnumName(target) + ", " + std::to_string(texture) + ")");
}
void GLAPIENTRY glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    RecordingGL::Record("glViewport(" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(width) +
                        ", " + std::to_string(height) + ")");
}
}
