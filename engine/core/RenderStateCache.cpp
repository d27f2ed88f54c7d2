/*
 * Keeps one CachedState mirror of the OpenGL state the engine changes often. Every setter compares
 * the requested value with the mirror and calls OpenGL only on a change. Because the mirror is
 * never read back from OpenGL, a direct GL call on the same state makes it stale, and a later
 * setter may then skip a needed call. The same mirror holds the heap-allocated sampler table that
 * CreateSamplers fills and DeleteSamplers or RestoreInitialState empties.
 */
#include "engine/core/RenderStateCache.h"

#include "engine/core/Log.h"

#include <new>

namespace {

// A null pointer in the table marks a sampler whose allocation failed.
struct SamplerEntry {
    GLuint name = 0;
};

// The defaults match what SetFixedPipelineState in Window.cpp sets up: culling on for back faces,
// with depth writes on as in a fresh context.
struct CachedState {
    bool cullFaceEnabled = true;
    bool sampleShadingEnabled = false;
    bool depthWriteEnabled = true;
    int cullMode = RenderStateCache::CullBack;
    int activeTextureUnit = 0;
    GLuint boundTexture = 0;
    // Programs are identified by object address, not by GL name.
    const void* currentProgram = nullptr;
    GLuint boundUniformBuffer = 0;
    GLuint unit0Sampler = 0;
    SamplerEntry* samplers[RenderStateCache::SamplerCount] = {};
};

CachedState State;

// Index i uses wrap i % 3 and filter i / 3; for example, index 5 gives LINEAR_MIPMAP_NEAREST /
// LINEAR with CLAMP_TO_EDGE.
constexpr GLint WrapModes[3] = {GL_REPEAT, GL_MIRRORED_REPEAT, GL_CLAMP_TO_EDGE};
constexpr GLint MinFilters[3] = {GL_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
constexpr GLint MagFilters[3] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};

}  // namespace

void RenderStateCache::SetSampleShading(bool enabled) {
    if (State.sampleShadingEnabled == enabled) return;
    State.sampleShadingEnabled = enabled;
    if (enabled)
        glEnable(GL_SAMPLE_SHADING);
    else
        glDisable(GL_SAMPLE_SHADING);
}

void RenderStateCache::SetDepthWrite(bool enabled) {
    if (State.depthWriteEnabled == enabled) return;
    State.depthWriteEnabled = enabled;
    glDepthMask(enabled ? GL_TRUE : GL_FALSE);
}

void RenderStateCache::BindProgramObject(const void* program, GLuint programName) {
    // After ResetBindings the mirror holds null, so the next non-null program is always sent to
    // OpenGL.
    if (State.currentProgram == program) return;
    State.currentProgram = program;
    glUseProgram(programName);
}

void RenderStateCache::SetActiveTexture(int unit) {
    if (State.activeTextureUnit == unit) return;
    State.activeTextureUnit = unit;
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
}

void RenderStateCache::BindTexture(GLenum target, GLuint texture) {
    // Only the name is compared; the target and the active unit play no part in the skip.
    if (State.boundTexture == texture) return;
    State.boundTexture = texture;
    glBindTexture(target, texture);
}

void RenderStateCache::BindSampler0(GLuint sampler) {
    if (State.unit0Sampler == sampler) return;
    State.unit0Sampler = sampler;
    glBindSampler(0, sampler);
}

void RenderStateCache::BindUniformBuffer(GLuint buffer) {
    if (State.boundUniformBuffer == buffer) return;
    State.boundUniformBuffer = buffer;
    glBindBuffer(GL_UNIFORM_BUFFER, buffer);
}

void RenderStateCache::EnableCullFace() {
    if (State.cullFaceEnabled) return;
    State.cullFaceEnabled = true;
    glEnable(GL_CULL_FACE);
}

// Starting from CullBack, SetCullMode(2) disables culling and returns 1, and a later
// SetCullMode(1) re-enables it and sets GL_BACK. Any other value acts as no culling but is stored
// as given, so 5 and 2 count as different modes.
int RenderStateCache::SetCullMode(int mode) {
    const int previous = State.cullMode;
    if (mode == previous) return previous;
    State.cullMode = mode;
    if (mode == CullBack) {
        EnableCullFace();
        glCullFace(GL_BACK);
    } else if (mode == CullFront) {
        EnableCullFace();
        glCullFace(GL_FRONT);
    } else if (State.cullFaceEnabled) {
        State.cullFaceEnabled = false;
        glDisable(GL_CULL_FACE);
    }
    return previous;
}

void RenderStateCache::ResetBindings() {
    SetActiveTexture(0);
    // The texture is unbound only if the mirror records one, whereas the vertex array and the
    // array and element buffers are not mirrored and are unbound every time.
    if (State.boundTexture != 0) {
        glBindTexture(GL_TEXTURE_2D, 0);
        State.boundTexture = 0;
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    State.boundUniformBuffer = 0;
    State.currentProgram = nullptr;
    glUseProgram(0);
}

void RenderStateCache::CreateSamplers() {
    // Generated one at a time in table order: on a fresh context the entries
    // receive the names 1 to 9.
    for (SamplerEntry*& entry : State.samplers) {
        // With nothrow allocation, a failure is logged and its slot stays null, so Sampler and
        // SamplerAt return 0 for it.
        entry = new (std::nothrow) SamplerEntry;
        if (entry == nullptr) {
            LogOutOfMemory(static_cast<int>(sizeof(SamplerEntry)));
            continue;
        }
        glGenSamplers(1, &entry->name);
    }
    for (int index = 0; index < SamplerCount; ++index) {
        if (State.samplers[index] == nullptr) continue;
        const GLuint name = State.samplers[index]->name;
        // Wrap is applied to S, T and R alike, and filters follow in a second pass.
        const GLint wrap = WrapModes[index % 3];
        glSamplerParameteri(name, GL_TEXTURE_WRAP_S, wrap);
        glSamplerParameteri(name, GL_TEXTURE_WRAP_T, wrap);
        glSamplerParameteri(name, GL_TEXTURE_WRAP_R, wrap);
    }
    for (int index = 0; index < SamplerCount; ++index) {
        if (State.samplers[index] == nullptr) continue;
        const GLuint name = State.samplers[index]->name;
        glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, MinFilters[index / 3]);
        glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, MagFilters[index / 3]);
    }
}

void RenderStateCache::DeleteSamplers() {
    // Null slots are skipped, so a second call does nothing.
    for (SamplerEntry*& entry : State.samplers) {
        if (entry == nullptr) continue;
        glDeleteSamplers(1, &entry->name);
        delete entry;
        entry = nullptr;
    }
}

// Sampler(2, 1) gives index 7, which is LINEAR_MIPMAP_LINEAR / LINEAR with MIRRORED_REPEAT. An
// out-of-range argument gives 0, the name under which OpenGL uses the texture's own parameters.
GLuint RenderStateCache::Sampler(int filter, int wrap) {
    if (filter < 0 || filter > 2 || wrap < 0 || wrap > 2) return 0;
    return SamplerAt(3 * filter + wrap);
}

GLuint RenderStateCache::SamplerAt(int index) {
    if (index < 0 || index >= SamplerCount || State.samplers[index] == nullptr) return 0;
    return State.samplers[index]->name;
}

void RenderStateCache::RestoreInitialState() {
    // The entries are freed without glDeleteSamplers, then the whole mirror, table included, is
    // replaced by default values.
    for (SamplerEntry*& entry : State.samplers) {
        delete entry;
        entry = nullptr;
    }
    State = CachedState{};
}

bool RenderStateCache::CullFaceEnabled() { return State.cullFaceEnabled; }
bool RenderStateCache::SampleShadingEnabled() { return State.sampleShadingEnabled; }
bool RenderStateCache::DepthWriteEnabled() { return State.depthWriteEnabled; }
int RenderStateCache::CullMode() { return State.cullMode; }
int RenderStateCache::ActiveTextureUnit() { return State.activeTextureUnit; }
GLuint RenderStateCache::BoundTexture() { return State.boundTexture; }
const void* RenderStateCache::CurrentProgram() { return State.currentProgram; }
GLuint RenderStateCache::BoundUniformBuffer() { return State.boundUniformBuffer; }
GLuint RenderStateCache::Unit0Sampler() { return State.unit0Sampler; }
