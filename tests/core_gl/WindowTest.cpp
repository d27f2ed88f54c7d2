/*
 * Tests against a real freeglut window and GL context. SetUpTestSuite creates the window once for
 * the whole suite and captures what Window::Init prints, and SetUp returns RenderStateCache to its
 * initial state before each test, so no test sees another's GL state. The tests cover the start-up
 * output and the 800 x 600 size, whether the context agrees with the cache's view of it, the nine
 * samplers, LogGLError reporting a pending error once, and the cache setters.
 */
#include "engine/core/GlLog.h"
#include "engine/core/RenderStateCache.h"
#include "engine/core/Window.h"

#include <GL/glew.h>
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <string>

namespace {

int ShutdownRuns = 0;
void CountShutdown() { ++ShutdownRuns; }
void NoClose() {}
void ClearOnly() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

// One window per process: freeglut cannot be initialised twice.
class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // NoClose and ClearOnly are the first two callbacks; CountShutdown only increments
        // ShutdownRuns.
        Window::Init(NoClose, ClearOnly, CountShutdown);
        InitErr = testing::internal::GetCapturedStderr();
        InitOut = testing::internal::GetCapturedStdout();
    }
    // Otherwise a setter call in one test would leave the context and the cache changed for the
    // next.
    void SetUp() override { RenderStateCache::RestoreInitialState(); }

    static inline std::string InitOut;
    static inline std::string InitErr;
};

TEST_F(WindowTest, InitReportsTheDriverVersionFollowedByAnEmptyLine) {
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // Window::Init prints the driver's version string, then an empty line, and nothing to stderr.
    EXPECT_EQ(InitOut, "Info: OpenGL Max Version: " + version + "\n\n");
    EXPECT_EQ(InitErr, "");
    EXPECT_GE(Window::Id(), 1);
    int width = glutGet(GLUT_WINDOW_WIDTH);
    int height = glutGet(GLUT_WINDOW_HEIGHT);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
}

TEST_F(WindowTest, InitLeavesTheStateTheCacheStartsFrom) {
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLint value = 0;
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LESS);
    // The cache's answers must match the context's, whatever state they agree on.
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE) == GL_TRUE, RenderStateCache::CullFaceEnabled());
    glGetIntegerv(GL_CULL_FACE_MODE, &value);
    EXPECT_EQ(value, GL_BACK);
    glGetIntegerv(GL_FRONT_FACE, &value);
    EXPECT_EQ(value, GL_CCW);
    EXPECT_EQ(glIsEnabled(GL_SAMPLE_SHADING) == GL_TRUE, RenderStateCache::SampleShadingEnabled());
    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(depthMask == GL_TRUE, RenderStateCache::DepthWriteEnabled());
    glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
    EXPECT_EQ(value, GL_TEXTURE0 + RenderStateCache::ActiveTextureUnit());
    GLfloat clear[4] = {1, 1, 1, 1};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    // glClearColor clamps its values to [0, 1], so a sum of zero means all four components are
    // zero.
    EXPECT_EQ(clear[0] + clear[1] + clear[2] + clear[3], 0.0f);
    // The window was created with multisampling.
    EXPECT_EQ(glutGet(GLUT_WINDOW_NUM_SAMPLES) > 0, true);
}

// index % 3 picks the wrap mode and index / 3 picks the filters; for example, index 4 gives
// mirrored repeat with a linear-mipmap-nearest min filter and a linear mag filter.
TEST_F(WindowTest, SamplersOfAFreshContextAreNamedOneToNineInTableOrder) {
    RenderStateCache::CreateSamplers();
    const GLint wraps[3] = {GL_REPEAT, GL_MIRRORED_REPEAT, GL_CLAMP_TO_EDGE};
    const GLint minFilters[3] = {GL_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
    const GLint magFilters[3] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
    for (int index = 0; index < RenderStateCache::SamplerCount; ++index) {
        SCOPED_TRACE(index);
        const GLuint name = RenderStateCache::SamplerAt(index);
        // Names 1 to 9 only hold in a fresh context where no sampler was created before.
        EXPECT_EQ(name, static_cast<GLuint>(index + 1));
        GLint value = 0;
        for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R}) {
            glGetSamplerParameteriv(name, wrap, &value);
            EXPECT_EQ(value, wraps[index % 3]);
        }
        glGetSamplerParameteriv(name, GL_TEXTURE_MIN_FILTER, &value);
        EXPECT_EQ(value, minFilters[index / 3]);
        glGetSamplerParameteriv(name, GL_TEXTURE_MAG_FILTER, &value);
        EXPECT_EQ(value, magFilters[index / 3]);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    RenderStateCache::DeleteSamplers();
    // After deletion, none of the nine names refers to a sampler any more.
    for (GLuint name = 1; name <= 9; ++name) EXPECT_FALSE(glIsSampler(name)) << name;
}

TEST_F(WindowTest, LogGLErrorReportsARealPendingErrorOnce) {
    testing::internal::CaptureStderr();
    LogGLError("[Test] %s", "nothing pending");
    // glEnable on this value raises GL_INVALID_ENUM, which stays pending until the next
    // glGetError.
    glEnable(0x7FFF);  // not a capability
    LogGLError("[Test] %s", "bad capability");
    LogGLError("[Test] %s", "already consumed");
    // The first call finds nothing pending and prints nothing; the second reports the error, and
    // reading it clears the flag, so the third prints nothing.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: [Test] bad capability: invalid enumerant\n");
}

TEST_F(WindowTest, CacheSettersReachTheContext) {
    RenderStateCache::SetCullMode(RenderStateCache::CullNone);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    RenderStateCache::SetCullMode(RenderStateCache::CullFront);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    GLint value = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &value);
    EXPECT_EQ(value, GL_FRONT);
    // Setting cull back and sample shading off again, plus ResetBindings, leaves the state close
    // to how SetUp found it, and none of the calls may raise a GL error.
    RenderStateCache::SetCullMode(RenderStateCache::CullBack);
    RenderStateCache::SetSampleShading(true);
    EXPECT_TRUE(glIsEnabled(GL_SAMPLE_SHADING));
    RenderStateCache::SetSampleShading(false);
    RenderStateCache::ResetBindings();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
