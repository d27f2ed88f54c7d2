/*
 * Holds the state for drawing flat rectangles over the 3D image. Init uploads a unit square into a
 * vertex array and links two programs that share one vertex shader, then caches each program's
 * uniform locations. DrawColourQuad and DrawTexturedQuad check that their program is usable, set
 * the uniforms by location-table index and hand off to DrawQuad, which draws with depth testing
 * and culling switched off and restores both afterwards. Init needs a current context and must run
 * before any draw. Shutdown releases everything while that context still exists.
 */
#include "engine/core/Overlay2D.h"

#include "engine/core/RenderStateCache.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/Texture.h"

#include <GL/glew.h>

// in_Position is fed through both rows, and the raw corner becomes the texture coordinate, so the
// unit square samples the whole texture; rows (2, 0, -1) and (0, 2, -1) send corner (0, 0) to (-1,
// -1) and (1, 1) to (1, 1), filling the screen.
const char* const Overlay2D::TransformVertexSource =
    "#version 330\n#name Draw 2D Transformation\nlayout(location=0) in vec2 in_Position;out vec2 vs_TexCoord0;"
    "/* Transformation matrix */uniform vec3 vTransform2x3_1;uniform vec3 vTransform2x3_2;void main(void){"
    "/* Rescale, Rotate and Translate the input position */gl_Position = vec4(in_Position.x*vTransform2x3_1.x+"
    "in_Position.y*vTransform2x3_1.y+vTransform2x3_1.z,\t\t\t\t\tin_Position.x*vTransform2x3_2.x+"
    "in_Position.y*vTransform2x3_2.y+vTransform2x3_2.z, 0.0, 1.0);vs_TexCoord0 = in_Position;}";

// Fragments whose sampled alpha is below u_fAlphaRef are discarded, so a reference of 0 keeps
// every texel with non-negative alpha.
const char* const Overlay2D::TexturedFragmentSource =
    "#version 330\n#name Texture+Alphatest FS\nuniform sampler2D Texture0;uniform float u_fAlphaRef;"
    "in vec2 vs_TexCoord0;out vec4 fs_out_Color;void main(void){fs_out_Color = texture(Texture0, vs_TexCoord0);"
    "if(fs_out_Color.a < u_fAlphaRef) discard;\n}";

const char* const Overlay2D::ColourFragmentSource =
    "#version 330#name Const Copy Color FS\nuniform vec4 vColor;out vec4 fs_out_Color;void main(void)"
    "{fs_out_Color = vColor;}";

namespace {

// Location table indices.
constexpr int TransformRow1 = 0;
constexpr int TransformRow2 = 1;
constexpr int AlphaRef = 2;
// The fourth name Init requests for the textured program.
constexpr int Texture0 = 3;
// Colour and AlphaRef share the value 2 because each program has its own table, ordered as the
// names passed to GetUniformLocation in Init.
constexpr int Colour = 2;

// The corners (0,0), (1,0), (1,1), (0,1) run around the square, so a four-vertex triangle fan
// covers it as two triangles.
const float QuadCorners[8] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};

// A program that failed to load, or whose locations were never fetched, makes the draw calls
// return without drawing.
bool IsUsable(const Shader* program) { return program && program->program != 0 && program->uniformLocations; }

// Overlays ignore depth and draw both windings, so a mirroring transform
// still shows the quad.
void DrawQuad() {
    // Depth testing is read back from OpenGL rather than the cache, and it is re-enabled only if
    // it was on.
    const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
    if (depthTest) glDisable(GL_DEPTH_TEST);
    // The replaced mode is kept so the caller's culling returns after the draw.
    const int previousCullMode = RenderStateCache::SetCullMode(RenderStateCache::CullNone);
    glBindVertexArray(Overlay2D::QuadVertexArray);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glBindVertexArray(0);
    RenderStateCache::SetCullMode(previousCullMode);
    if (depthTest) glEnable(GL_DEPTH_TEST);
}

}  // namespace

void Overlay2D::Init() {
    glGenVertexArrays(1, &QuadVertexArray);
    // The vertex array is bound first so the buffer and attribute 0 set below are recorded in it.
    glBindVertexArray(QuadVertexArray);
    glGenBuffers(1, &QuadBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, QuadBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof QuadCorners, QuadCorners, GL_STATIC_DRAW);
    // Attribute 0 matches layout(location=0) in_Position: two tightly packed floats per corner.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(0);

    TexturedQuadProgram = LoadShaderProgram(TransformVertexSource, TexturedFragmentSource);
    // Locations are fetched only for a linked program; otherwise IsUsable rejects it later.
    if (TexturedQuadProgram && TexturedQuadProgram->program != 0)
        Shader::GetUniformLocation(TexturedQuadProgram, 4, "vTransform2x3_1", "vTransform2x3_2", "u_fAlphaRef",
                                   "Texture0");
    ColourQuadProgram = LoadShaderProgram(TransformVertexSource, ColourFragmentSource);
    if (ColourQuadProgram && ColourQuadProgram->program != 0)
        Shader::GetUniformLocation(ColourQuadProgram, 3, "vTransform2x3_1", "vTransform2x3_2", "vColor");
}

void Overlay2D::Shutdown() {
    // The vertex array is bound so that disabling attribute 0 acts on it.
    glBindVertexArray(QuadVertexArray);
    glDisableVertexAttribArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &QuadBuffer);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &QuadVertexArray);
    // Zeroed names and null programs let a later Init start afresh, and delete on a null pointer
    // does nothing.
    QuadBuffer = 0;
    QuadVertexArray = 0;
    delete ColourQuadProgram;
    ColourQuadProgram = nullptr;
    delete TexturedQuadProgram;
    TexturedQuadProgram = nullptr;
}

void Overlay2D::DrawColourQuad(const float row1[3], const float row2[3], const float colour[4]) {
    if (!IsUsable(ColourQuadProgram)) return;
    // The program must be current before glUniform calls, since they act on the current program.
    RenderStateCache::UseProgram(ColourQuadProgram);
    const int32_t* locations = ColourQuadProgram->uniformLocations;
    glUniform3fv(locations[TransformRow1], 1, row1);
    glUniform3fv(locations[TransformRow2], 1, row2);
    glUniform4fv(locations[Colour], 1, colour);
    DrawQuad();
}

void Overlay2D::DrawTexturedQuad(const float row1[3], const float row2[3],
                                 const VyE::Graphic::Material::Texture* texture, float alphaRef) {
    // A null texture draws nothing.
    if (!IsUsable(TexturedQuadProgram) || !texture) return;
    RenderStateCache::UseProgram(TexturedQuadProgram);
    const int32_t* locations = TexturedQuadProgram->uniformLocations;
    glUniform3fv(locations[TransformRow1], 1, row1);
    glUniform3fv(locations[TransformRow2], 1, row2);
    glUniform1f(locations[AlphaRef], alphaRef);
    // The sampler uniform points at unit 0, the unit activated next, and the texture's filtering
    // comes from whatever sampler object is bound there.
    glUniform1i(locations[Texture0], 0);
    RenderStateCache::SetActiveTexture(0);
    RenderStateCache::BindTexture(GL_TEXTURE_2D, texture->texture);
    DrawQuad();
}
