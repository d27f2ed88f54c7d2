/*
 * Compiles one shader stage from source text or from a file. The constructor decides by searching
 * for "#version": text holding it is compiled directly, anything else is read as a path and its
 * contents are compiled. LoadShaderDirect expands the directives, creates and compiles the shader
 * object and logs the outcome under the source's "#name". shader stays 0 when the file, the
 * expansion or the object creation fails, while a failed compile keeps its object.
 */
#include "engine/graphics/SingleShader.h"

#include "engine/core/GlLog.h"
#include "engine/graphics/ShaderDirectives.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace VyE::Graphic::Effect {

namespace {

// The whole file as zero-terminated text, or none (reported).
std::unique_ptr<char[]> ReadShaderFile(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        LogError("[SingleShader::SingleShader] Could not open shader file: %s", path);
        return nullptr;
    }
    long length = -1;
    // When the size cannot be found the file is treated as empty and yields an empty text.
    if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    if (length < 0) length = 0;
    std::unique_ptr<char[]> contents(new (std::nothrow) char[static_cast<size_t>(length) + 1]);
    if (!contents) {
        LogOutOfMemory(static_cast<int>(length));
        std::fclose(file);
        return nullptr;
    }
    const size_t got = std::fread(contents.get(), 1, static_cast<size_t>(length), file);
    std::fclose(file);
    // A short read drops the whole text, so a partial source is never compiled.
    if (got < static_cast<size_t>(length)) {
        LogError("[SingleShader::SingleShader] Could not read file %s", path);
        return nullptr;
    }
    contents[static_cast<size_t>(length)] = '\0';
    return contents;
}

void LogCompileFailure(GLuint shader, const char* name) {
    GLint logLength = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    // The buffer is zero-filled, so an empty log still prints as an empty string.
    std::unique_ptr<char[]> log(new (std::nothrow) char[logLength > 0 ? logLength : 1]());
    if (!log) {
        LogOutOfMemory(logLength);
        return;
    }
    if (logLength > 0) glGetShaderInfoLog(shader, logLength, nullptr, log.get());
    LogError("[SingleShader::LoadShaderDirect] Error in compiling the shader %s\n%s", name, log.get());
}

}  // namespace

SingleShader::SingleShader(const char* text, uint32_t stageType) {
    // A null text leaves shader at 0.
    if (!text) return;
    if (std::strstr(text, "#version")) {
        LoadShaderDirect(text, stageType, "<Unknown> - direct loaded");
        return;
    }
    std::unique_ptr<char[]> contents = ReadShaderFile(text);
    if (contents) LoadShaderDirect(contents.get(), stageType, text);
}

SingleShader::~SingleShader() {
    if (shader) glDeleteShader(shader);
}

void SingleShader::LoadShaderDirect(const char* source, uint32_t stageType, const char* displayName) {
    std::unique_ptr<char[]> expanded = ExpandDirectives(source);
    if (!expanded) return;  // reported by the expansion
    shader = glCreateShader(stageType);
    if (shader == 0) {
        LogError("[SingleShader::LoadShaderDirect] Could not create a shader!");
        return;
    }
    const GLchar* text = expanded.get();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    // The expanded text is freed once compiled; the name is then read from the unexpanded source.
    expanded.reset();

    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    std::unique_ptr<char[]> name = ExtractShaderName(source);
    const char* shownName = name ? name.get() : displayName;
    if (compiled)
        LogInfo("[SingleShader::LoadShaderDirect] Successfully loaded shader: %s", shownName);
    else
        LogCompileFailure(shader, shownName);
    name.reset();
    LogGLError("[SingleShader::LoadShaderDirect] Could not compile a shader");
}

}  // namespace VyE::Graphic::Effect
