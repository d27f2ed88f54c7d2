/*
 * Checks the uniform blocks kept by UniformManager: three CPU-side byte blocks, each with a GL
 * uniform buffer, a used size and a dirty flag. SetMatrix writes matrices at fixed UniformOffsets
 * and marks their block dirty, and CommitChanges uploads each dirty block once and clears the
 * flag. To count uploads, the fixture swaps GLEW's glBufferSubData pointer for
 * CountingBufferSubData, which records the bound buffer, offset and size before calling the real
 * function. TearDown puts the pointer back.
 */
#include "GraphicsContext.h"

#include "engine/core/Matrix.h"
#include "engine/graphics/UniformManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Counts the sub-data uploads by standing in for the loaded entry point.
struct Upload {
    // Buffer bound to GL_UNIFORM_BUFFER at the time of the upload.
    GLint buffer;
    GLintptr offset;
    GLsizeiptr size;
};
// Shared by all tests of the suite and cleared by SetUp.
std::vector<Upload> uploads;
// Real entry point, saved by SetUp and restored by TearDown; the counting wrapper forwards to it.
PFNGLBUFFERSUBDATAPROC realBufferSubData = nullptr;

void GLAPIENTRY CountingBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
    GLint bound = 0;
    // glBufferSubData names only the target, so the buffer is read from the current generic
    // binding.
    glGetIntegerv(GL_UNIFORM_BUFFER_BINDING, &bound);
    uploads.push_back({bound, offset, size});
    realBufferSubData(target, offset, size, data);
}

class UniformBlocks : public testing::Test {
protected:
    void SetUp() override {
        GraphicsContext::Ensure();
        // The real pointer is saved before the wrapper replaces it; otherwise the wrapper would
        // forward to itself.
        realBufferSubData = __glewBufferSubData;
        __glewBufferSubData = CountingBufferSubData;
        UniformManager::CommitChanges();  // start from clean blocks
        // Uploads made by that commit are dropped, so each test counts only its own.
        uploads.clear();
    }
    void TearDown() override { __glewBufferSubData = realBufferSubData; }
};

// Fills each element from its index: start + i*i mod 7, plus 3 at indices 0, 5, 10 and 15. With
// start 1, m[0] is 4 and m[3] is 3.
Matrix Numbered(float start) {
    Matrix m;
    for (int i = 0; i < 16; ++i) m.m[i] = start + static_cast<float>(i * i % 7) + (i % 5 == 0 ? 3.0f : 0.0f);
    return m;
}

// offset is in bytes into block->data; 16 floats are copied out.
Matrix ReadBlockMatrix(const UniformBlock* block, int32_t offset) {
    Matrix m;
    std::memcpy(m.m, block->data + offset, sizeof m.m);
    return m;
}

void ExpectSameMatrix(const Matrix& actual, const Matrix& expected) {
    for (int i = 0; i < 16; ++i) EXPECT_EQ(actual.m[i], expected.m[i]) << "element " << i;
}

}  // namespace

TEST_F(UniformBlocks, InitCreatesThreeBlocksAtTheirBindingPoints) {
    // The output kept from the first context setup holds the limits UniformManager printed at
    // init.
    const std::string& log = GraphicsContext::StartupOutput();
    EXPECT_THAT(log, testing::HasSubstr("Info: [UniformManager::Init] Minimum number of supported Uniform Buffer "
                                        "Objects: " +
                                        std::to_string(UniformManager::MaxBlocks()) + "\n"));
    EXPECT_THAT(log, testing::HasSubstr("Info: [UniformManager::Init] Supported size of a Uniform Buffer Object: " +
                                        std::to_string(UniformManager::BlockSize()) + "\n"));
    ASSERT_EQ(UniformManager::BlockCount(), 3);
    const char* names[] = {"Lightening", "Transformation", "Object"};
    // Bytes in use per block, which are also the sizes CommitChanges uploads.
    const int32_t used[] = {6160, 304, 300};
    for (int i = 0; i < 3; ++i) {
        const UniformBlock* block = UniformManager::Block(i);
        ASSERT_NE(block, nullptr);
        EXPECT_STREQ(block->name, names[i]);
        EXPECT_EQ(block->used, used[i]);
        EXPECT_EQ(block->capacity, UniformManager::BlockSize());
        GLint bound = 0;
        // Block i's buffer must sit at indexed uniform binding point i.
        glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, static_cast<GLuint>(i), &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), block->buffer) << names[i];
    }
}

TEST_F(UniformBlocks, WorldMatrixSetsTheDerivedObjectMatrices) {
    UniformBlock* transformation = UniformManager::Block(UniformOffsets::TransformationBlock);
    const Matrix view = Numbered(1.0f);
    const Matrix projection = Matrix::Perspective(0.6f, 4.0f / 3.0f, 0.5f, 1000.0f);
    // View and projection go straight into the Transformation block, where SetMatrix reads them to
    // build the derived Object matrices.
    std::memcpy(transformation->data + UniformOffsets::View, view.m, sizeof view.m);
    std::memcpy(transformation->data + UniformOffsets::Projection, projection.m, sizeof projection.m);

    // Setting the world matrix rewrites World and the three matrices derived from it, and returns
    // the block it changed.
    UniformBlock* object = UniformManager::SetMatrix(UniformManager::ObjectWorld, Matrix::Identity());
    ASSERT_EQ(object, UniformManager::Block(UniformOffsets::ObjectBlock));
    EXPECT_TRUE(object->dirty);
    ExpectSameMatrix(ReadBlockMatrix(object, UniformOffsets::World), Matrix::Identity());
    // Multiply applies its first argument first, so WorldView is World then View, and
    // WorldViewProjection adds Projection last.
    const Matrix worldView = Multiply(Matrix::Identity(), view);
    ExpectSameMatrix(ReadBlockMatrix(object, UniformOffsets::WorldView), worldView);
    ExpectSameMatrix(ReadBlockMatrix(object, UniformOffsets::WorldViewProjection), Multiply(worldView, projection));
    ExpectSameMatrix(ReadBlockMatrix(object, UniformOffsets::InvTransWorldView), Transpose(Inverse(worldView)));

    // another member id writes only its own 16 floats
    const Matrix other = Numbered(9.0f);
    UniformManager::SetMatrix(UniformManager::ObjectWorldView, other);
    ExpectSameMatrix(ReadBlockMatrix(object, UniformOffsets::WorldView), other);
    ExpectSameMatrix(ReadBlockMatrix(object, UniformOffsets::World), Matrix::Identity());
    // ids outside the blocks are ignored
    EXPECT_EQ(UniformManager::SetMatrix(UniformMemberId(7, 0), other), nullptr);
    // Block 2 exists, but the offset lies far beyond its data.
    EXPECT_EQ(UniformManager::SetMatrix(UniformMemberId(2, 0xFFFFFF), other), nullptr);
    // Leaves no dirty block behind.
    UniformManager::CommitChanges();
}

TEST_F(UniformBlocks, CommitUploadsOnlyDirtyBlocksOnce) {
    // Two writes to the same block before one commit.
    UniformManager::SetMatrix(UniformManager::ObjectWorld, Matrix::Translation(1, 2, 3));
    UniformManager::SetMatrix(UniformManager::ObjectWorld, Matrix::Translation(4, 5, 6));
    UniformManager::CommitChanges();
    const UniformBlock* object = UniformManager::Block(UniformOffsets::ObjectBlock);
    // Only the Object block was dirty, and it is uploaded once and whole: offset 0 and its 300
    // used bytes.
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(static_cast<GLuint>(uploads[0].buffer), object->buffer);
    EXPECT_EQ(uploads[0].offset, 0);
    EXPECT_EQ(uploads[0].size, 300);
    EXPECT_FALSE(object->dirty);
    // The commit binds through the cache, so the cache records the last uploaded buffer.
    EXPECT_EQ(RenderStateCache::BoundUniformBuffer(), object->buffer);

    UniformManager::CommitChanges();
    EXPECT_EQ(uploads.size(), 1u) << "nothing written, nothing uploaded";

    // a direct writer, as the camera is
    UniformBlock* transformation = UniformManager::Block(UniformOffsets::TransformationBlock);
    const float farPlane = 1000.0f;
    std::memcpy(transformation->data + UniformOffsets::FarClipPlane, &farPlane, sizeof farPlane);
    // Writing the data directly does not mark the block; a direct writer must set dirty itself or
    // the commit skips the block.
    transformation->dirty = true;
    UniformManager::CommitChanges();
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(static_cast<GLuint>(uploads[1].buffer), transformation->buffer);
    // The Transformation block's 304 used bytes.
    EXPECT_EQ(uploads[1].size, 304);

    // the GPU copy holds what was written
    float uploaded = 0;
    glBindBuffer(GL_UNIFORM_BUFFER, transformation->buffer);
    glGetBufferSubData(GL_UNIFORM_BUFFER, UniformOffsets::FarClipPlane, sizeof uploaded, &uploaded);
    EXPECT_EQ(uploaded, farPlane);
    Matrix world;
    glBindBuffer(GL_UNIFORM_BUFFER, object->buffer);
    glGetBufferSubData(GL_UNIFORM_BUFFER, UniformOffsets::World, sizeof world.m, world.m);
    ExpectSameMatrix(world, Matrix::Translation(4, 5, 6));
    // Restores the binding the cache records after the direct binds above.
    glBindBuffer(GL_UNIFORM_BUFFER, RenderStateCache::BoundUniformBuffer());
}

TEST_F(UniformBlocks, BlocksThatAProgramLacksAreSkipped) {
    // a program without any block: nothing to bind, no error left behind
    const char* vertex = "#version 330\nvoid main(){gl_Position = vec4(0);}";
    const char* fragment = "#version 330\nout vec4 c;void main(){c = vec4(1);}";
    GLuint stages[2] = {glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER)};
    glShaderSource(stages[0], 1, &vertex, nullptr);
    glShaderSource(stages[1], 1, &fragment, nullptr);
    glCompileShader(stages[0]);
    glCompileShader(stages[1]);
    GLuint program = glCreateProgram();
    glAttachShader(program, stages[0]);
    glAttachShader(program, stages[1]);
    glLinkProgram(program);
    // BindBlocks must skip each block the program lacks rather than bind an invalid index.
    UniformManager::BindBlocks(program);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteProgram(program);
    glDeleteShader(stages[0]);
    glDeleteShader(stages[1]);
}
