#pragma once
#include <GL/glew.h>

#include <cstddef>

class Shader;

// Process-wide mirror of the OpenGL state the engine changes often. Every
// setter compares with the value last told to OpenGL and issues its GL call
// only when the value changes. The initial values are the state Window::Init
// leaves the context in. Main thread only; the cache never re-reads OpenGL.
//
// It also owns the nine sampler objects textures are read through, indexed
// 3 * filter + wrap:
//   filter 0 NEAREST / NEAREST, 1 LINEAR_MIPMAP_NEAREST / LINEAR,
//          2 LINEAR_MIPMAP_LINEAR / LINEAR   (minification / magnification)
//   wrap   0 REPEAT, 1 MIRRORED_REPEAT, 2 CLAMP_TO_EDGE   (S, T and R)
class RenderStateCache {
public:
    static constexpr int SamplerCount = 9;
    static constexpr int CullFront = 0;
    static constexpr int CullBack = 1;
    static constexpr int CullNone = 2;

    static void SetSampleShading(bool enabled);
    static void SetDepthWrite(bool enabled);

    // Compares program objects, not their OpenGL names. A Shader exposes the
    // name of its linked program as the member `program`.
    template <class Program>
    static void UseProgram(const Program* program) {
        BindProgramObject(program, program != nullptr ? program->program : 0u);
    }
    static void UseProgram(std::nullptr_t) { BindProgramObject(nullptr, 0u); }

    static void SetActiveTexture(int unit);
    // Compares the texture name only; textures are bound on unit 0.
    static void BindTexture(GLenum target, GLuint texture);
    static void BindSampler0(GLuint sampler);
    static void BindUniformBuffer(GLuint buffer);

    // 0 culls front faces, 1 back faces, anything else (2) culls nothing.
    // Returns the mode it replaces.
    static int SetCullMode(int mode);

    // End of every frame tick and at shutdown: texture unit 0 with no
    // texture, no vertex array, no array/element/uniform buffer, no program.
    // Cull mode, depth writes, sample shading and the unit-0 sampler stay.
    static void ResetBindings();

    static void CreateSamplers();
    static void DeleteSamplers();
    // Sampler name of table entry 3 * filter + wrap; 0 when it does not exist.
    static GLuint Sampler(int filter, int wrap);
    static GLuint SamplerAt(int index);

    // Forgets everything and returns to the initial values (the state of a
    // fresh context after Window::Init). The sampler table is dropped without
    // GL calls; use it only when the context is gone or in tests.
    static void RestoreInitialState();

    static bool CullFaceEnabled();
    static bool SampleShadingEnabled();
    static bool DepthWriteEnabled();
    static int CullMode();
    static int ActiveTextureUnit();
    static GLuint BoundTexture();
    static const void* CurrentProgram();
    static GLuint BoundUniformBuffer();
    static GLuint Unit0Sampler();

private:
    static void BindProgramObject(const void* program, GLuint programName);
    static void EnableCullFace();
};
