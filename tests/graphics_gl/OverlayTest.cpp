/*
 * Tests the 2D overlay in a live context. Overlay2D::Init runs once per suite with its console
 * output kept, and each test draws into a small offscreen RenderTarget and reads pixels back. A
 * quad is placed by two rows of three floats that map the unit-square corners in the shared quad
 * buffer to viewport coordinates. Textured tests write a small raw texture file, load it with
 * LoadTexture and release it through the registry afterwards. SetUp resets cached bindings and
 * disables blending before each test.
 */
#include "GraphicsContext.h"

#include "engine/core/Overlay2D.h"
#include "engine/graphics/Resource.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/Texture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using testing::HasSubstr;

namespace {

// x' = 2x - 1 and y' = 2y - 1 map the unit square's 0 and 1 to -1 and 1, covering the whole
// viewport.
const float FullRow1[3] = {2.0f, 0.0f, -1.0f};
const float FullRow2[3] = {0.0f, 2.0f, -1.0f};

class Overlay : public testing::Test {
protected:
    // Init needs the context and directives from Ensure, so Ensure runs first; Init's stdout and
    // stderr are kept for the first test to check.
    static void SetUpTestSuite() {
        GraphicsContext::Ensure();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Overlay2D::Init();
        initOut = testing::internal::GetCapturedStdout();
        initErr = testing::internal::GetCapturedStderr();
    }
    static void TearDownTestSuite() {
        testing::internal::CaptureStdout();
        Overlay2D::Shutdown();
        testing::internal::GetCapturedStdout();
    }
    void SetUp() override {
        // Each test starts from the same binding and blend state, whatever the previous test left
        // behind.
        RenderStateCache::ResetBindings();
        glDisable(GL_BLEND);
    }

    static inline std::string initOut;
    static inline std::string initErr;
};

// A 2 x 2 floating-point raw texture of one colour, so that its alpha is
// exactly what the test needs.
VyE::Graphic::Material::Texture* SolidFloatTexture(const char* name, const float rgba[4]) {
    // A 28-byte header, zero except for the fields set below, followed by four texels of four
    // floats each, 16 bytes per texel.
    std::vector<uint8_t> file(28, 0);
    std::memcpy(file.data(), "VTex", 4);
    file[4] = 0x04;  // floating point
    file[5] = 0x03;  // RGBA
    file[6] = 2;
    file[8] = 2;
    file[10] = 1;
    file[16] = 1;
    file[18] = 3;  // 32-bit components
    for (int texel = 0; texel < 4; ++texel) {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(rgba);
        file.insert(file.end(), bytes, bytes + 16);
    }
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    testing::internal::CaptureStdout();
    // The loader's log is swallowed; callers assert that the result is not null.
    VyE::Graphic::Material::Texture* texture = LoadTexture(name);
    testing::internal::GetCapturedStdout();
    return texture;
}

void Release(VyE::Graphic::Material::Texture* texture) {
    testing::internal::CaptureStdout();
    // The release may log a deletion line, so stdout is captured and dropped.
    VyE::ResourceManager::ReleaseResource(texture);
    testing::internal::GetCapturedStdout();
}

}  // namespace

TEST_F(Overlay, InitBuildsBothProgramsOnOneVertexStage) {
    EXPECT_EQ(initErr, "");
    EXPECT_THAT(initOut, HasSubstr("Successfully loaded shader: Draw 2D Transformation\n"));
    EXPECT_THAT(initOut, HasSubstr("Successfully loaded shader: Texture+Alphatest FS\n"));
    EXPECT_THAT(initOut, HasSubstr("Successfully loaded shader: Const Copy Color FS\n"));
    ASSERT_NE(Overlay2D::TexturedQuadProgram, nullptr);
    ASSERT_NE(Overlay2D::ColourQuadProgram, nullptr);
    // Both programs share one vertex stage resource, hence its refCount of 2.
    EXPECT_EQ(Overlay2D::TexturedQuadProgram->vertexStage, Overlay2D::ColourQuadProgram->vertexStage);
    EXPECT_EQ(Overlay2D::ColourQuadProgram->vertexStage->refCount, 2);
    EXPECT_EQ(Overlay2D::TexturedQuadProgram->uniformLocationCount, 4);
    EXPECT_EQ(Overlay2D::ColourQuadProgram->uniformLocationCount, 3);
    for (int i = 0; i < 4; ++i) EXPECT_GE(Overlay2D::TexturedQuadProgram->uniformLocations[i], 0) << i;
    for (int i = 0; i < 3; ++i) EXPECT_GE(Overlay2D::ColourQuadProgram->uniformLocations[i], 0) << i;

    GLint size = 0;
    glBindBuffer(GL_ARRAY_BUFFER, Overlay2D::QuadBuffer);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    // Eight floats, 32 bytes: the four unit-square corners as x, y pairs.
    EXPECT_EQ(size, 32);
    float corners[8] = {};
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof corners, corners);
    EXPECT_THAT(corners, testing::ElementsAre(0, 0, 1, 0, 1, 1, 0, 1));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

TEST_F(Overlay, FullViewportColourQuad) {
    GraphicsContext::RenderTarget target(32, 32);
    ASSERT_TRUE(target.Complete());
    target.Clear();
    const float colour[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    Overlay2D::DrawColourQuad(FullRow1, FullRow2, colour);
    for (auto [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}, {16, 16}}) {
        const auto pixel = target.Pixel(x, y);
        // 0.2, 0.4 and 0.6 scaled to 255 are 51, 102 and 153; the tolerance of 1 allows for
        // rounding.
        EXPECT_NEAR(pixel[0], 51, 1) << x << "," << y;
        EXPECT_NEAR(pixel[1], 102, 1);
        EXPECT_NEAR(pixel[2], 153, 1);
        EXPECT_EQ(pixel[3], 255);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Overlay, TransformRowsPlaceTheQuad) {
    // scale 1 and move by (-1, -1): the lower-left quarter of the viewport
    GraphicsContext::RenderTarget target(32, 32);
    target.Clear();
    // x' = x - 1 maps 0..1 to -1..0, and likewise for y, so the quad covers only the lower-left 16
    // x 16 pixels.
    const float row1[3] = {1.0f, 0.0f, -1.0f};
    const float row2[3] = {0.0f, 1.0f, -1.0f};
    const float white[4] = {1, 1, 1, 1};
    Overlay2D::DrawColourQuad(row1, row2, white);
    EXPECT_EQ(target.Pixel(4, 4)[0], 255);
    EXPECT_EQ(target.Pixel(28, 4)[0], 0);
    EXPECT_EQ(target.Pixel(4, 28)[0], 0);
    EXPECT_EQ(target.Pixel(28, 28)[0], 0);

    // a mirroring transform still draws (both windings)
    target.Clear();
    // x' = -2x + 1 maps 0 to 1 and 1 to -1: the full width, mirrored, with reversed winding, yet
    // pixel 16,16 is still drawn.
    const float mirrored[3] = {-2.0f, 0.0f, 1.0f};
    Overlay2D::DrawColourQuad(mirrored, FullRow2, white);
    EXPECT_EQ(target.Pixel(16, 16)[0], 255);
}

TEST_F(Overlay, AlphaExactlyAtTheReferenceSurvives) {
    const float halfRed[4] = {1.0f, 0.0f, 0.0f, 0.5f};
    VyE::Graphic::Material::Texture* texture = SolidFloatTexture("half.vyt", halfRed);
    ASSERT_NE(texture, nullptr);
    GraphicsContext::RenderTarget target(16, 16);
    target.Clear();
    // The last argument is the alpha reference; texels with alpha below it are discarded.
    Overlay2D::DrawTexturedQuad(FullRow1, FullRow2, texture, 0.5f);
    const auto kept = target.Pixel(8, 8);
    EXPECT_EQ(kept[0], 255) << "alpha 0.5 is not below 0.5";
    // Alpha 0.5 is stored as 128 in the 8-bit target.
    EXPECT_EQ(kept[3], 128);

    target.Clear();
    // Just above 0.5 the texel's alpha falls below the reference.
    Overlay2D::DrawTexturedQuad(FullRow1, FullRow2, texture, 0.50001f);
    EXPECT_EQ(target.Pixel(8, 8)[0], 0) << "below the reference: discarded";
    Release(texture);
}

TEST_F(Overlay, TexturedQuadShowsTheWholeTexture) {
    // 2 x 2 texels: bottom row red, green; top row blue, white
    std::vector<uint8_t> file(28, 0);
    std::memcpy(file.data(), "VTex", 4);
    // The header follows SolidFloatTexture's layout without its component-size field; the 16 bytes
    // are four texels of one byte per channel, bottom row first.
    file[4] = 0x03;
    file[5] = 0x03;
    file[6] = 2;
    file[8] = 2;
    file[10] = 1;
    file[16] = 1;
    const uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    file.insert(file.end(), texels, texels + sizeof texels);
    std::ofstream("corners.vyt", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    testing::internal::CaptureStdout();
    VyE::Graphic::Material::Texture* texture = LoadTexture("corners.vyt");
    testing::internal::GetCapturedStdout();
    ASSERT_NE(texture, nullptr);
    // nearest filtering everywhere, so every pixel shows one texel
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // A sampler on unit 0 overrides the texture's own filtering, so each pixel shows exactly one
    // texel.
    glBindSampler(0, sampler);

    GraphicsContext::RenderTarget target(16, 16);
    target.Clear();
    Overlay2D::DrawTexturedQuad(FullRow1, FullRow2, texture, 0.0f);
    // In a 16 x 16 target each texel covers an 8 x 8 quarter; pixels at 2 and 13 lie well inside
    // those quarters.
    EXPECT_THAT(target.Pixel(2, 2), testing::ElementsAre(255, 0, 0, 255));
    EXPECT_THAT(target.Pixel(13, 2), testing::ElementsAre(0, 255, 0, 255));
    EXPECT_THAT(target.Pixel(2, 13), testing::ElementsAre(0, 0, 255, 255));
    EXPECT_THAT(target.Pixel(13, 13), testing::ElementsAre(255, 255, 255, 255));

    // Unit 0 gets back the sampler the state cache records, so later tests see the state the cache
    // expects.
    glBindSampler(0, RenderStateCache::Unit0Sampler());
    glDeleteSamplers(1, &sampler);
    Release(texture);
}
