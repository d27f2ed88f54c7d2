/*
 * Links one program from compiled stages and keeps its table of uniform locations. The constructor
 * links the stages' shader objects at once. The destructor gives back the program's reference on
 * each stage and deletes the program. GetUniformLocation replaces the whole table on each call.
 */
#include "engine/graphics/Shader.h"

#include "engine/core/GlLog.h"
#include "engine/core/RenderStateCache.h"
#include "engine/graphics/Resource.h"
#include "engine/graphics/UniformManager.h"

#include <GL/glew.h>

#include <cstdarg>

namespace {
// The link log read on failure is cut to this many bytes, terminator included.
constexpr GLsizei LinkLogSize = 512;
}

Shader::Shader(SingleShader* vertex, SingleShader* geometry, SingleShader* fragment)
    : vertexStage(vertex), geometryStage(geometry), fragmentStage(fragment) {
    // A missing stage is passed as shader 0, which Link treats as absent.
    Link(vertex ? vertex->shader : 0, geometry ? geometry->shader : 0, fragment ? fragment->shader : 0);
}

Shader::~Shader() {
    // The location table belongs to the shader and is freed here.
    delete[] uniformLocations;
    uniformLocations = nullptr;
    VyE::ResourceManager::ReleaseResource(vertexStage);
    VyE::ResourceManager::ReleaseResource(geometryStage);
    VyE::ResourceManager::ReleaseResource(fragmentStage);
    glUseProgram(0);
    // the state cache must not go on naming this object as the current program
    // (a later Shader at the same address would never be made current)
    if (RenderStateCache::CurrentProgram() != nullptr) RenderStateCache::UseProgram(nullptr);
    if (program) glDeleteProgram(program);
}

void Shader::Link(uint32_t vertexShader, uint32_t geometryShader, uint32_t fragmentShader) {
    program = 0;
    // Without a vertex or fragment shader no program object is created and program stays 0, which
    // the destructor checks before deleting.
    if (vertexShader == 0 || fragmentShader == 0) return;
    program = glCreateProgram();
    glAttachShader(program, vertexShader);
    if (geometryShader) glAttachShader(program, geometryShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);

    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[LinkLogSize] = {};
        glGetProgramInfoLog(program, LinkLogSize, nullptr, log);
        LogError("[Shader::Link] Failed to build shader program:\n%s\n\n", log);
    }
    UniformManager::BindBlocks(program);
    LogGLError("[Shader::Link] Could not bind a shader.");
}

void Shader::GetUniformLocation(Shader* shader, int count, ...) {
    if (!shader) return;
    // The earlier table is dropped first, so a call with count 0 leaves the shader with no
    // locations.
    delete[] shader->uniformLocations;
    shader->uniformLocations = nullptr;
    shader->uniformLocationCount = 0;
    if (count <= 0) return;
    shader->uniformLocations = new int32_t[count];
    shader->uniformLocationCount = count;
    va_list names;
    // The variadic arguments must be exactly count const char* names; GetUniformLocation(s, 2,
    // "model", "color") stores the location of "model" at index 0 and of "color" at index 1, with
    // -1 for a name the program lacks.
    va_start(names, count);
    for (int index = 0; index < count; ++index) {
        const char* name = va_arg(names, const char*);
        const GLint location = glGetUniformLocation(shader->program, name);
        LogGLError("[Shader::GetUniformLocation] Could not find uniform location %s in shader %d", name,
                   static_cast<int>(shader->program));
        shader->uniformLocations[index] = location;
    }
    va_end(names);
}
