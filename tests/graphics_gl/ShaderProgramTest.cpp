/*
 * Loads shader programs from inline GLSL sources and from files through LoadShaderProgram, then
 * checks linking, log lines, the uniform block binding and how stages are shared. Each stage is a
 * registry resource keyed by its source text or file path. Two programs given the same vertex
 * source therefore share one stage object, whose refCount counts the programs holding it. Deleting
 * a program releases its stages, and the last release deletes a stage and logs it. Console output
 * is captured around loads and deletes so log lines can be compared, and each test deletes what it
 * loaded so no stage stays registered between tests.
 */
#include "GraphicsContext.h"

#include "engine/graphics/Resource.h"
#include "engine/graphics/Shader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

using testing::HasSubstr;
using testing::Not;
using VyE::ResourceManager::Registry;

namespace {

// The stage's log name comes from its #name text, which the load log below expects as "Standard
// Transform". mWorldViewProjection and mInvTransWorldView are not declared in this text, yet the
// test expects it to compile and link and the program to carry the Object uniform block.
const char* const DemoVertexSource =
    "#version 330#name Standard Transform\n#header uniforms\nlayout(location=0) in vec3 in_Position;"
    "layout(location=1) in vec3 in_Normal;layout(location=11) in vec2 in_TexCoord0;out vec3 vs_out_Normal;"
    "out vec2 vs_out_TexCoord0;void main(){gl_Position = mWorldViewProjection*vec4(in_Position, 1);"
    "vs_out_Normal = mat3(mInvTransWorldView) * in_Normal;vs_out_TexCoord0 = in_TexCoord0;}";

// Second stage of the demo program. It samples u_Diffuse with the vertex outputs and is logged
// under the name Forward Lightning.
const char* const DemoFragmentSource =
    "#version 330#name Forward Lightning\nin vec3 vs_out_Normal;in vec2 vs_out_TexCoord0;uniform sampler2D "
    "u_Diffuse;out vec4 fs_out_Color;void main(){fs_out_Color = texture(u_Diffuse, vs_out_TexCoord0);\n"
    "if(fs_out_Color.w <= 0.5) discard;\nfloat fLight = dot(vs_out_Normal, vec3(0.707, 0.707, 0))*0.5+0.5;"
    "fs_out_Color.xyz *= fLight;\n}";

// Its own #name makes it a different registry key from DemoFragmentSource while the vertex source
// stays the same, which ProgramsShareAVertexStage relies on.
const char* const PlainFragmentSource =
    "#version 330\n#name Plain Red\nout vec4 fs_out_Color;void main(){fs_out_Color = vec4(1,0,0,1);}";

class ShaderProgram : public testing::Test {
protected:
    // Every test makes GL calls, so the shared context from GraphicsContext is ensured before each
    // one.
    void SetUp() override { GraphicsContext::Ensure(); }
};

// Returns the binding point of the named uniform block in program, or -1 when the program has no
// active block of that name, so a missing block fails the comparison instead of being queried with
// an invalid index.
GLint BlockBinding(GLuint program, const char* block) {
    const GLuint index = glGetUniformBlockIndex(program, block);
    if (index == GL_INVALID_INDEX) return -1;
    GLint binding = -1;
    glGetActiveUniformBlockiv(program, index, GL_UNIFORM_BLOCK_BINDING, &binding);
    return binding;
}

}  // namespace

TEST_F(ShaderProgram, DemoSourcesLinkAndAreLoggedUnderTheirNames) {
    // Both streams are captured so the test can require that a successful load writes nothing to
    // stderr.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Shader* program = LoadShaderProgram(DemoVertexSource, DemoFragmentSource);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(err, "");
    EXPECT_THAT(out,
                HasSubstr("Info: [SingleShader::LoadShaderDirect] Successfully loaded shader: Standard Transform\n"));
    EXPECT_THAT(out,
                HasSubstr("Info: [SingleShader::LoadShaderDirect] Successfully loaded shader: Forward Lightning\n"));
    // The GL program object name must be nonzero before its link status is queried.
    ASSERT_NE(program->program, 0u);
    GLint linked = GL_FALSE;
    glGetProgramiv(program->program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    // the block that the vertex stage uses is bound to its binding point
    EXPECT_EQ(BlockBinding(program->program, "Object"), 2);
    // Stages report resource type 1; textures report 2 in the texture tests.
    EXPECT_EQ(program->vertexStage->GetType(), 1);
    // Only a vertex and a fragment source were given, so no geometry stage exists.
    EXPECT_EQ(program->geometryStage, nullptr);

    // Deleting logs each released stage; the output is captured only to keep it off the console
    // and is thrown away.
    testing::internal::CaptureStdout();
    delete program;
    testing::internal::GetCapturedStdout();
}

TEST_F(ShaderProgram, ProgramsShareAVertexStage) {
    testing::internal::CaptureStdout();
    // The second load finds the vertex stage already registered under the same source text and
    // reuses it instead of compiling it again.
    Shader* first = LoadShaderProgram(DemoVertexSource, DemoFragmentSource);
    Shader* second = LoadShaderProgram(DemoVertexSource, PlainFragmentSource);
    const std::string loadLog = testing::internal::GetCapturedStdout();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->vertexStage, second->vertexStage);
    EXPECT_NE(first->fragmentStage, second->fragmentStage);
    // One reference per program holding the stage.
    EXPECT_EQ(first->vertexStage->refCount, 2);
    // three stages compiled: the vertex stage only once
    size_t compiled = 0;
    // Each search restarts one character past the last hit, so every success line is counted once;
    // three means two fragment stages plus one vertex stage.
    for (size_t at = loadLog.find("Successfully loaded shader"); at != std::string::npos;
         at = loadLog.find("Successfully loaded shader", at + 1))
        ++compiled;
    EXPECT_EQ(compiled, 3u);
    // A directly loaded stage is registered under its full source text.
    EXPECT_NE(Registry().FindName(DemoVertexSource), nullptr);

    testing::internal::CaptureStdout();
    delete first;
    const std::string firstLog = testing::internal::GetCapturedStdout();
    // Deleting the first program only drops a reference to the shared vertex stage, so nothing
    // about it is logged, while its own fragment stage is deleted. The logged name is the source
    // cut to its first 30 characters, which is why it ends in "Ligh".
    EXPECT_THAT(firstLog, Not(HasSubstr("#version 330#name Standard")));
    EXPECT_THAT(firstLog, HasSubstr("Deleted resource '#version 330#name Forward Ligh'."));
    EXPECT_EQ(second->vertexStage->refCount, 1);
    // One holder remains, so the stage stays registered.
    EXPECT_NE(Registry().FindName(DemoVertexSource), nullptr);

    testing::internal::CaptureStdout();
    delete second;
    const std::string secondLog = testing::internal::GetCapturedStdout();
    // The last holder is gone, so the vertex stage is deleted; its 30-character prefix ends in
    // "Tra".
    EXPECT_THAT(secondLog,
                HasSubstr("Info: [Resource::DeleteResource] Deleted resource '#version 330#name Standard Tra'.\n"));
    EXPECT_EQ(Registry().FindName(DemoVertexSource), nullptr);
}

TEST_F(ShaderProgram, StageFromAFileUsesItsNameOrThePath) {
    {
        // The stream closes at the end of this block, so the text is on disk before
        // LoadShaderProgram opens the file.
        std::ofstream file("plain.frag", std::ios::binary);
        // No #name line, so the stage is logged and registered under its path.
        file << "#version 330\nout vec4 fs_out_Color;void main(){fs_out_Color = vec4(0,1,0,1);}";
    }
    testing::internal::CaptureStdout();
    Shader* program = LoadShaderProgram(DemoVertexSource, "plain.frag");
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(program, nullptr);
    EXPECT_THAT(out, HasSubstr("Successfully loaded shader: plain.frag\n"));
    EXPECT_NE(Registry().FindName("plain.frag"), nullptr);
    testing::internal::CaptureStdout();
    delete program;
    EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("Deleted resource 'plain.frag'."));
}

TEST_F(ShaderProgram, MissingFileGivesNoProgramAndPinsNothing) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The vertex stage is obtained before the fragment file is tried. When the file cannot be
    // opened the whole load returns nullptr and releases that stage again.
    Shader* program = LoadShaderProgram(DemoVertexSource, "missing.frag");
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(program, nullptr);
    EXPECT_THAT(err, HasSubstr("Error: [SingleShader::SingleShader] Could not open shader file: missing.frag\n"));
    // the vertex stage obtained on the way was given back
    EXPECT_EQ(Registry().FindName(DemoVertexSource), nullptr);
    // Releasing the stage deletes it, since this load was its only holder.
    EXPECT_THAT(out, HasSubstr("Deleted resource '#version 330#name Standard Tra'."));
}

TEST_F(ShaderProgram, CompileErrorKeepsTheStageAndTheLinkFails) {
    // Fails to compile because nonsense is undeclared; with no #name the error names the stage
    // <Unknown>.
    const char* broken = "#version 330\nout vec4 fs_out_Color;void main(){fs_out_Color = nonsense;}";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Shader* program = LoadShaderProgram(DemoVertexSource, broken);
    const std::string err = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    // A compile error does not fail the load: a Shader is still returned, keeping the stage and
    // the program object even though linking failed.
    ASSERT_NE(program, nullptr);
    EXPECT_THAT(err, HasSubstr("Error: [SingleShader::LoadShaderDirect] Error in compiling the shader <Unknown> - "
                               "direct loaded\n"));
    EXPECT_THAT(err, HasSubstr("Error: [Shader::Link] Failed to build shader program:\n"));
    EXPECT_NE(program->fragmentStage->shader, 0u);
    EXPECT_NE(program->program, 0u) << "the program object is kept";
    testing::internal::CaptureStdout();
    delete program;
    testing::internal::GetCapturedStdout();
}

TEST_F(ShaderProgram, UniformLocationTable) {
    const char* fragment =
        "#version 330\nuniform vec4 vColor;uniform float fScale;out vec4 fs_out_Color;"
        "void main(){fs_out_Color = vColor*fScale;}";
    testing::internal::CaptureStdout();
    Shader* program = LoadShaderProgram(DemoVertexSource, fragment);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(program, nullptr);
    // The count comes first, then that many names. The table gets one location per name in the
    // order given, and a name the program lacks, like "unknown", gets -1.
    Shader::GetUniformLocation(program, 3, "vColor", "unknown", "fScale");
    ASSERT_NE(program->uniformLocations, nullptr);
    EXPECT_EQ(program->uniformLocations[0], glGetUniformLocation(program->program, "vColor"));
    EXPECT_GE(program->uniformLocations[0], 0);
    EXPECT_EQ(program->uniformLocations[1], -1);
    EXPECT_EQ(program->uniformLocations[2], glGetUniformLocation(program->program, "fScale"));
    // A count of zero leaves no table at all.
    Shader::GetUniformLocation(program, 0);
    EXPECT_EQ(program->uniformLocations, nullptr);
    // A new call replaces the table, so index 0 now holds fScale.
    Shader::GetUniformLocation(program, 1, "fScale");
    ASSERT_NE(program->uniformLocations, nullptr);
    EXPECT_EQ(program->uniformLocations[0], glGetUniformLocation(program->program, "fScale"));
    testing::internal::CaptureStdout();
    delete program;
    testing::internal::GetCapturedStdout();
}

TEST_F(ShaderProgram, DestroyingTheCurrentProgramClearsTheCache) {
    testing::internal::CaptureStdout();
    Shader* program = LoadShaderProgram(DemoVertexSource, PlainFragmentSource);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(program, nullptr);
    // Makes the program current both in the cache and, as checked at the end, in GL.
    RenderStateCache::UseProgram(program);
    EXPECT_EQ(RenderStateCache::CurrentProgram(), program);
    testing::internal::CaptureStdout();
    // Deleting a program that is current must reset the cache to nullptr and the GL current
    // program to 0, so no later call uses a deleted program.
    delete program;
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(RenderStateCache::CurrentProgram(), nullptr);
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
}
