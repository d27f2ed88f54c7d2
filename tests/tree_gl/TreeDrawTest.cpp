// The tree meshes in OpenGL buffers and Tree::Draw, in a real context.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/RenderStateCache.h"
#include "engine/core/Window.h"
#include "engine/graphics/ShaderDirectives.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/UniformManager.h"
#include "tree/GlMeshSink.h"
#include "tree/Tree.h"
#include "tree/TreePreset.h"

namespace {

// A no-op callback handed to Window::Init for all three of its callbacks.
void Nothing() {}

class TreeDrawTest : public testing::Test {
protected:
    // Runs once for the whole suite. Standard output is captured to silence setup messages, and
    // pending GL errors are drained so that each test's glGetError check sees only its own errors.
    static void SetUpTestSuite() {
        testing::internal::CaptureStdout();
        Window::Init(Nothing, Nothing, Nothing);
        RegisterDirective("#header uniforms", &UniformHeaderDirective);
        RegisterDirective("#name", &NameDirective);
        UniformManager::Init();
        RenderStateCache::CreateSamplers();
        testing::internal::GetCapturedStdout();
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    static std::unique_ptr<Tree> GrownTree(TreePreset preset) {
        auto tree = std::make_unique<Tree>();
        // The shared GL factory, so meshes land in OpenGL buffers. Setup must come before
        // Generate, TriangulateCylindrical and BuildLeaves, in that order.
        tree->meshSinks = &GlMeshSinks();
        ApplyTreePreset(tree->parameters, preset);
        tree->Generate();
        tree->TriangulateCylindrical(20.0f);
        tree->BuildLeaves();
        return tree;
    }
};

// Binds the buffer, reads its size and unbinds it, leaving the target bound to 0.
GLint BufferSize(GLenum target, GLuint buffer) {
    GLint size = 0;
    glBindBuffer(target, buffer);
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    glBindBuffer(target, 0);
    return size;
}

TEST_F(TreeDrawTest, MeshesGoIntoOpenGLBuffersOfExactlyTheCountedSize) {
    auto tree = GrownTree(TreePreset::Birch);
    auto* bark = dynamic_cast<GlVertexSink*>(tree->barkVertices);
    auto* barkIndices = dynamic_cast<GlIndexSink*>(tree->barkIndices);
    auto* leaves = dynamic_cast<GlVertexSink*>(tree->leafVertices);
    ASSERT_NE(bark, nullptr);
    ASSERT_NE(barkIndices, nullptr);
    ASSERT_NE(leaves, nullptr);
    EXPECT_EQ(bark->buffer.count, tree->barkTotals.expectedVertices);
    // 32 bytes per bark vertex.
    EXPECT_EQ(BufferSize(GL_ARRAY_BUFFER, bark->buffer.bufferName), bark->buffer.count * 32);
    EXPECT_EQ(barkIndices->buffer.count, tree->barkTotals.expectedIndices);
    EXPECT_EQ(BufferSize(GL_ELEMENT_ARRAY_BUFFER, barkIndices->buffer.bufferName),
              barkIndices->buffer.count * barkIndices->buffer.indexSize);
    EXPECT_EQ(leaves->buffer.count, tree->leafCount * 4);
    // Four vertices per leaf at 36 bytes each.
    EXPECT_EQ(BufferSize(GL_ARRAY_BUFFER, leaves->buffer.bufferName), tree->leafCount * 4 * 36);

    // One 25000-quad index pattern with 4-byte indices serves every tree.
    auto* shared = dynamic_cast<GlIndexSink*>(GlMeshSinks().sharedLeafIndices);
    ASSERT_NE(shared, nullptr);
    // 25000 quads at six indices per quad gives 150000.
    EXPECT_EQ(shared->buffer.count, 150000);
    EXPECT_EQ(shared->buffer.indexType, static_cast<uint32_t>(GL_UNSIGNED_INT));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TreeDrawTest, DrawingRestoresTheCallersCullMode) {
    auto tree = GrownTree(TreePreset::Oak);
    // Draw may change the cull mode internally, but it must put back whichever mode the caller
    // set.
    for (int mode : {RenderStateCache::CullBack, RenderStateCache::CullFront, RenderStateCache::CullNone}) {
        RenderStateCache::SetCullMode(mode);
        tree->Draw();
        EXPECT_EQ(RenderStateCache::CullMode(), mode);
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE) == GL_TRUE, mode != RenderStateCache::CullNone);
    }
    // Resets the cull mode and bindings so that later tests start from a known state.
    RenderStateCache::SetCullMode(RenderStateCache::CullBack);
    RenderStateCache::ResetBindings();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TreeDrawTest, TheLastTreeGivesBackTheSharedLeafIndicesAndEveryTextureReference) {
    const std::string barkPath = std::string(ARBOLITH_SOURCE_DIR) + "/assets/textures/BarkOak.bmp";
    // This reference is separate from the one the first tree takes on the line below, which makes
    // refCount 2.
    VyE::Graphic::Material::Texture* mine = LoadTexture(barkPath.c_str());
    ASSERT_NE(mine, nullptr);
    {
        auto first = GrownTree(TreePreset::Beech);
        auto second = GrownTree(TreePreset::Spruce);
        first->barkTexture = LoadTexture(barkPath.c_str());
        EXPECT_EQ(mine->refCount, 2);
        EXPECT_EQ(GlMeshSinks().sharedLeafIndexUsers, 2);
        // Destroying the first tree drops its texture reference, but the second tree still holds
        // the shared leaf indices.
        first.reset();
        EXPECT_EQ(mine->refCount, 1);
        EXPECT_NE(GlMeshSinks().sharedLeafIndices, nullptr);
    }
    // When the last tree leaves scope, the shared index buffer's user count reaches 0 and the
    // buffer is released.
    EXPECT_EQ(GlMeshSinks().sharedLeafIndexUsers, 0);
    EXPECT_EQ(GlMeshSinks().sharedLeafIndices, nullptr);
    testing::internal::CaptureStdout();
    // Releases the test's own reference, with output captured.
    VyE::ResourceManager::ReleaseResource(mine);
    testing::internal::GetCapturedStdout();
}

}  // namespace
