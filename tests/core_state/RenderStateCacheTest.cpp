/*
 * Tests that RenderStateCache remembers the current OpenGL state and issues a call only when a
 * requested value differs from the remembered one. Every issued call is checked through the
 * RecordingGL recorders. Each test starts from the cache's initial state with an empty record. It
 * returns to that state afterwards, because the cache's state is shared across the whole test
 * binary.
 */
#include "RecordingGL.h"

#include "engine/core/RenderStateCache.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Stands in for a linked program: the cache reads only its OpenGL name.
struct FakeProgram {
    GLuint program;
};

class RenderStateCacheTest : public ::testing::Test {
protected:
    // Install comes first so that the calls RestoreInitialState issues reach the recorders. Clear
    // comes last so those calls do not appear in the test's own record.
    void SetUp() override {
        RecordingGL::Install();
        RenderStateCache::RestoreInitialState();
        RecordingGL::Clear();
    }
    // Restores the cache's initial state so the next test does not inherit its bindings or modes.
    void TearDown() override { RenderStateCache::RestoreInitialState(); }

    static std::vector<std::string>& Calls() { return RecordingGL::Calls(); }
};

// The first group sets values equal to the initial state, so no call is issued. The loop sets new
// values twice, and only the first pass issues calls, so each call appears exactly once.
TEST_F(RenderStateCacheTest, SettersIssueTheirCallOnlyWhenTheValueChanges) {
    RenderStateCache::SetSampleShading(false);  // initial value
    RenderStateCache::SetDepthWrite(true);      // initial value
    RenderStateCache::SetActiveTexture(0);
    RenderStateCache::BindTexture(GL_TEXTURE_2D, 0);
    RenderStateCache::BindSampler0(0);
    RenderStateCache::BindUniformBuffer(0);
    EXPECT_THAT(Calls(), IsEmpty());

    for (int repeat = 0; repeat < 2; ++repeat) {
        RenderStateCache::SetSampleShading(true);
        RenderStateCache::SetDepthWrite(false);
        RenderStateCache::SetActiveTexture(3);
        RenderStateCache::BindTexture(GL_TEXTURE_2D, 7);
        RenderStateCache::BindSampler0(4);
        RenderStateCache::BindUniformBuffer(12);
    }
    EXPECT_THAT(Calls(), ElementsAre("glEnable(GL_SAMPLE_SHADING)", "glDepthMask(GL_FALSE)",
                                     "glActiveTexture(GL_TEXTURE3)", "glBindTexture(GL_TEXTURE_2D, 7)",
                                     "glBindSampler(0, 4)", "glBindBuffer(GL_UNIFORM_BUFFER, 12)"));
}

// The cache keeps one texture name, whatever the target, so binding 5 again to the cube map target
// issues no call.
TEST_F(RenderStateCacheTest, BindTextureComparesTheNameOnly) {
    RenderStateCache::BindTexture(GL_TEXTURE_2D, 5);
    RenderStateCache::BindTexture(GL_TEXTURE_CUBE_MAP, 5);
    EXPECT_THAT(Calls(), ElementsAre("glBindTexture(GL_TEXTURE_2D, 5)"));
}

// The cache compares program objects by address, not by their OpenGL name, so two objects that
// both hold name 21 each cause a glUseProgram.
TEST_F(RenderStateCacheTest, UseProgramComparesObjectsAndRebindsAfterReset) {
    FakeProgram first{21};
    FakeProgram sameName{21};
    RenderStateCache::UseProgram(&first);
    RenderStateCache::UseProgram(&first);
    EXPECT_THAT(Calls(), ElementsAre("glUseProgram(21)"));
    EXPECT_EQ(RenderStateCache::CurrentProgram(), &first);

    // Another object with the same name is still another program.
    Calls().clear();
    RenderStateCache::UseProgram(&sameName);
    RenderStateCache::UseProgram(nullptr);
    RenderStateCache::UseProgram(nullptr);
    EXPECT_THAT(Calls(), ElementsAre("glUseProgram(21)", "glUseProgram(0)"));

    RenderStateCache::UseProgram(&first);
    // ResetBindings forgets the current program, so using the same object afterwards issues the
    // call again.
    RenderStateCache::ResetBindings();
    Calls().clear();
    RenderStateCache::UseProgram(&first);
    EXPECT_THAT(Calls(), ElementsAre("glUseProgram(21)"));
}

// One sequence of SetCullMode calls. As the cases show, mode 0 culls front faces, mode 1 culls
// back faces (the initial mode, with culling enabled) and any other mode disables culling.
struct CullModeCase {
    const char* name;
    std::vector<int> modes;          // applied in order
    std::vector<int> returned;       // what each call returns
    std::vector<std::string> calls;  // GL calls over the whole sequence
    bool cullFaceEnabledAfter;
};

// The sequence cases run on the same fixture, so each one starts from the initial cull mode 1 with
// culling enabled.
class CullModeTest : public RenderStateCacheTest, public ::testing::WithParamInterface<CullModeCase> {};

// SetCullMode returns the mode that was in effect before the call. For example, applying {2, 1}
// returns {1, 2}: the first call disables culling, and the second enables it again and selects
// GL_BACK.
TEST_P(CullModeTest, IssuesOnlyTheNeededCalls) {
    const CullModeCase& c = GetParam();
    std::vector<int> returned;
    for (int mode : c.modes) returned.push_back(RenderStateCache::SetCullMode(mode));
    EXPECT_EQ(returned, c.returned);
    EXPECT_EQ(Calls(), c.calls);
    EXPECT_EQ(RenderStateCache::CullFaceEnabled(), c.cullFaceEnabledAfter);
    EXPECT_EQ(RenderStateCache::CullMode(), c.modes.back());
}

// Case "AnyOtherModeMeansNoCulling": mode 7 disables culling, and mode 2 then issues nothing
// because culling is already off, returning 7. The lambda turns each case's name into the test
// name.
INSTANTIATE_TEST_SUITE_P(
    Sequences, CullModeTest,
    ::testing::Values(CullModeCase{"BackRightAfterStartUpDoesNothing", {1}, {1}, {}, true},
                      CullModeCase{"OffThenBack",
                                   {2, 1},
                                   {1, 2},
                                   {"glDisable(GL_CULL_FACE)", "glEnable(GL_CULL_FACE)", "glCullFace(GL_BACK)"},
                                   true},
                      CullModeCase{"OffTwice", {2, 2}, {1, 2}, {"glDisable(GL_CULL_FACE)"}, false},
                      CullModeCase{"FrontKeepsCullingEnabled", {0}, {1}, {"glCullFace(GL_FRONT)"}, true},
                      CullModeCase{"FrontThenOffThenFront",
                                   {0, 2, 0},
                                   {1, 0, 2},
                                   {"glCullFace(GL_FRONT)", "glDisable(GL_CULL_FACE)", "glEnable(GL_CULL_FACE)",
                                    "glCullFace(GL_FRONT)"},
                                   true},
                      CullModeCase{"AnyOtherModeMeansNoCulling", {7, 2}, {1, 7}, {"glDisable(GL_CULL_FACE)"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ResetBindings issues glActiveTexture and glBindTexture only when the remembered unit or texture
// is not already 0, selecting unit 0 before the unbind. The vertex array, array, element and
// uniform buffers and the program are unbound every time. The unit 0 sampler, the cull mode, depth
// writing and sample shading keep their values.
TEST_F(RenderStateCacheTest, ResetBindingsUnbindsEverythingButKeepsModes) {
    FakeProgram program{9};
    RenderStateCache::SetActiveTexture(2);
    RenderStateCache::BindTexture(GL_TEXTURE_2D, 8);
    RenderStateCache::BindUniformBuffer(3);
    RenderStateCache::UseProgram(&program);
    RenderStateCache::BindSampler0(4);
    RenderStateCache::SetCullMode(2);
    RenderStateCache::SetDepthWrite(false);
    RenderStateCache::SetSampleShading(true);
    Calls().clear();

    RenderStateCache::ResetBindings();
    EXPECT_THAT(Calls(),
                ElementsAre("glActiveTexture(GL_TEXTURE0)", "glBindTexture(GL_TEXTURE_2D, 0)", "glBindVertexArray(0)",
                            "glBindBuffer(GL_ARRAY_BUFFER, 0)", "glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0)",
                            "glBindBuffer(GL_UNIFORM_BUFFER, 0)", "glUseProgram(0)"));
    EXPECT_EQ(RenderStateCache::ActiveTextureUnit(), 0);
    EXPECT_EQ(RenderStateCache::BoundTexture(), 0u);
    EXPECT_EQ(RenderStateCache::BoundUniformBuffer(), 0u);
    EXPECT_EQ(RenderStateCache::CurrentProgram(), nullptr);
    EXPECT_EQ(RenderStateCache::Unit0Sampler(), 4u);
    EXPECT_EQ(RenderStateCache::CullMode(), 2);
    EXPECT_FALSE(RenderStateCache::DepthWriteEnabled());
    EXPECT_TRUE(RenderStateCache::SampleShadingEnabled());

    // Nothing bound any more: only the unconditional unbinds remain.
    Calls().clear();
    // A second reset finds the texture unit and texture already at 0, so only the unconditional
    // unbinds are issued.
    RenderStateCache::ResetBindings();
    EXPECT_THAT(Calls(), ElementsAre("glBindVertexArray(0)", "glBindBuffer(GL_ARRAY_BUFFER, 0)",
                                     "glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0)", "glBindBuffer(GL_UNIFORM_BUFFER, 0)",
                                     "glUseProgram(0)"));

    // The uniform buffer binding was forgotten, so binding 3 again is issued.
    Calls().clear();
    RenderStateCache::BindUniformBuffer(3);
    EXPECT_THAT(Calls(), ElementsAre("glBindBuffer(GL_UNIFORM_BUFFER, 3)"));
}

// CreateSamplers makes one sampler per glGenSamplers call, SamplerCount times. With names starting
// at 1, the sampler for filter f and wrap w gets name 3f + w + 1. For example, filter 1 and wrap 2
// give name 6, which has GL_CLAMP_TO_EDGE on all three axes, a GL_LINEAR_MIPMAP_NEAREST
// minification filter and a GL_LINEAR magnification filter.
TEST_F(RenderStateCacheTest, SamplersAreCreatedInTableOrderAndDeletedOnce) {
    RenderStateCache::CreateSamplers();
    const GLint wraps[3] = {GL_REPEAT, GL_MIRRORED_REPEAT, GL_CLAMP_TO_EDGE};
    const GLint minFilters[3] = {GL_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
    const GLint magFilters[3] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
    std::vector<std::string> generated(RenderStateCache::SamplerCount, "glGenSamplers(1)");
    EXPECT_EQ(Calls(), generated);
    for (int filter = 0; filter < 3; ++filter) {
        for (int wrap = 0; wrap < 3; ++wrap) {
            SCOPED_TRACE(testing::Message() << "filter " << filter << " wrap " << wrap);
            const GLuint name = RenderStateCache::Sampler(filter, wrap);
            EXPECT_EQ(name, static_cast<GLuint>(3 * filter + wrap + 1));
            EXPECT_EQ(RecordingGL::SamplerParameter(name, GL_TEXTURE_WRAP_S), wraps[wrap]);
            EXPECT_EQ(RecordingGL::SamplerParameter(name, GL_TEXTURE_WRAP_T), wraps[wrap]);
            EXPECT_EQ(RecordingGL::SamplerParameter(name, GL_TEXTURE_WRAP_R), wraps[wrap]);
            EXPECT_EQ(RecordingGL::SamplerParameter(name, GL_TEXTURE_MIN_FILTER), minFilters[filter]);
            EXPECT_EQ(RecordingGL::SamplerParameter(name, GL_TEXTURE_MAG_FILTER), magFilters[filter]);
        }
    }
    // An index outside 0 to 2 yields 0 instead of a sampler name.
    EXPECT_EQ(RenderStateCache::Sampler(3, 0), 0u);
    EXPECT_EQ(RenderStateCache::Sampler(0, -1), 0u);

    Calls().clear();
    RenderStateCache::DeleteSamplers();
    // The second call issues nothing, so each of the names 1 to 9 is deleted exactly once, and
    // slot 0 reads 0 afterwards.
    RenderStateCache::DeleteSamplers();
    EXPECT_THAT(Calls(), ElementsAre("glDeleteSamplers(1)", "glDeleteSamplers(2)", "glDeleteSamplers(3)",
                                     "glDeleteSamplers(4)", "glDeleteSamplers(5)", "glDeleteSamplers(6)",
                                     "glDeleteSamplers(7)", "glDeleteSamplers(8)", "glDeleteSamplers(9)"));
    EXPECT_EQ(RenderStateCache::SamplerAt(0), 0u);
}

}  // namespace
