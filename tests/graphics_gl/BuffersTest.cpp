/*
 * Checks VertexBuffer and IndexBuffer against a live OpenGL context. It covers the attribute state
 * recorded in each buffer's vertex array, the staging memory that Add fills and Upload sends, and
 * the index width chosen from the largest index. Each test first calls GraphicsContext::Ensure so
 * the shared window and context exist. Attribute and BufferSize bind an object only to query it
 * and then unbind, so later tests start from no binding.
 */
#include "GraphicsContext.h"

#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/VertexBuffer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class Buffers : public testing::Test {
protected:
    void SetUp() override { GraphicsContext::Ensure(); }
};

struct AttributeState {
    GLint enabled, size, type, normalized, stride;
    intptr_t offset;
};

// Queries run on the buffer's own vertex array, so they show what the constructor set up, not
// whatever array was current.
AttributeState Attribute(const VertexBuffer& buffer, GLuint location) {
    AttributeState state{};
    glBindVertexArray(buffer.vertexArrayName);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &state.enabled);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &state.size);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_TYPE, &state.type);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &state.normalized);
    glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &state.stride);
    void* pointer = nullptr;
    glGetVertexAttribPointerv(location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    // For a buffer-backed attribute the pointer holds the byte offset into the buffer.
    state.offset = reinterpret_cast<intptr_t>(pointer);
    glBindVertexArray(0);
    return state;
}

GLint BufferSize(GLenum target, GLuint buffer) {
    GLint size = -1;
    glBindBuffer(target, buffer);
    glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
    glBindBuffer(target, 0);
    return size;
}

}  // namespace

TEST_F(Buffers, TreeDeclarationsSetUpTheirAttributes) {
    VertexBuffer leaves(10, "pn21");
    EXPECT_EQ(leaves.stride, 36);
    EXPECT_TRUE(leaves.singleBlock);
    EXPECT_STREQ(leaves.declaration, "pn21");
    struct Expected {
        GLuint location;
        GLint size;
        intptr_t offset;
    };
    // All four attributes share the 36-byte stride because "pn21" is a single block.
    for (const Expected& e : {Expected{0, 3, 0}, Expected{1, 3, 12}, Expected{11, 2, 24}, Expected{12, 1, 32}}) {
        const AttributeState state = Attribute(leaves, e.location);
        EXPECT_EQ(state.enabled, GL_TRUE) << e.location;
        EXPECT_EQ(state.size, e.size) << e.location;
        EXPECT_EQ(state.type, GL_FLOAT);
        EXPECT_EQ(state.normalized, GL_FALSE);
        EXPECT_EQ(state.stride, 36);
        EXPECT_EQ(state.offset, e.offset) << e.location;
    }
    // Location 2 is not in the declaration and stays disabled.
    EXPECT_EQ(Attribute(leaves, 2).enabled, GL_FALSE);
}

TEST_F(Buffers, ColourAttributesAndBlocks) {
    testing::internal::CaptureStderr();
    VertexBuffer colours(4, "ccccccccc");
    // The ninth colour only prints an error; the buffer is still built.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: [VertexBuffer::VertexBuffer] Too many 'c' in vertex declaration. The maximum number of color "
              "binding points is 8!\n");
    const AttributeState first = Attribute(colours, 3);
    EXPECT_EQ(first.type, GL_UNSIGNED_BYTE);
    EXPECT_EQ(first.normalized, GL_TRUE);
    EXPECT_EQ(first.size, 4);
    // After eight 4-byte colours the ninth starts at byte 32.
    EXPECT_EQ(Attribute(colours, 11).offset, 32) << "the ninth colour still uses the next location";

    VertexBuffer blocks(100, "pn|2");
    EXPECT_FALSE(blocks.singleBlock);
    EXPECT_EQ(blocks.stride, 32);
    // In a multi-block buffer each attribute's stride is its block's size, and the second block
    // starts after 100 * 24 = 2400 bytes.
    EXPECT_EQ(Attribute(blocks, 1).stride, 24);
    EXPECT_EQ(Attribute(blocks, 11).stride, 8);
    EXPECT_EQ(Attribute(blocks, 11).offset, 2400);
}

TEST_F(Buffers, AddFillsAndUploadSendsOnlyTheFilledPart) {
    VertexBuffer buffer(3, "pn2");
    ASSERT_NE(buffer.staging, nullptr);
    std::vector<float> vertex(8);
    for (int v = 0; v < 2; ++v) {
        for (int i = 0; i < 8; ++i) vertex[i] = static_cast<float>(v * 10 + i);
        buffer.Add(vertex.data());
    }
    EXPECT_EQ(buffer.count, 2);
    buffer.Add(vertex.data());
    testing::internal::CaptureStderr();
    // A fourth Add exceeds the capacity of 3: it prints an error and leaves count at 3.
    buffer.Add(vertex.data());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: [VertexBuffer::Add] Vertex buffer full (capacity: 3). Add has no effect.\n");
    EXPECT_EQ(buffer.count, 3);

    // Upload sends count * stride = 3 * 32 = 96 bytes, frees staging and clears dirty.
    buffer.Upload();
    EXPECT_EQ(buffer.staging, nullptr);
    EXPECT_FALSE(buffer.dirty);
    EXPECT_EQ(BufferSize(GL_ARRAY_BUFFER, buffer.bufferName), 3 * 32);
    float stored[8] = {};
    glBindBuffer(GL_ARRAY_BUFFER, buffer.bufferName);
    // Offset 32 is the second vertex, whose values were 10 to 17.
    glGetBufferSubData(GL_ARRAY_BUFFER, 32, sizeof stored, stored);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_THAT(stored, testing::ElementsAre(10, 11, 12, 13, 14, 15, 16, 17));
    // With staging gone Add has nowhere to write, so count stays at 3.
    buffer.Add(vertex.data());  // after the upload: nothing happens
    EXPECT_EQ(buffer.count, 3);

    // A capacity of 0 allocates no staging, yet Upload still gives a buffer object of size 0.
    VertexBuffer empty(0, "pn2");
    EXPECT_EQ(empty.staging, nullptr);
    empty.Upload();
    EXPECT_EQ(BufferSize(GL_ARRAY_BUFFER, empty.bufferName), 0);
}

TEST_F(Buffers, IndexWidthFollowsTheLargestIndex) {
    struct Case {
        uint32_t maxIndex;
        GLenum type;
        int32_t size;
    };
    // Up to 255 fits a byte and up to 65535 a short; beyond that 32 bits are used. The expected
    // limit maxIndex + 1 is computed in unsigned arithmetic, so it wraps to 0 for 0xFFFFFFFF.
    const Case cases[] = {
        {255, GL_UNSIGNED_BYTE, 1},  {256, GL_UNSIGNED_SHORT, 2},       {65535, GL_UNSIGNED_SHORT, 2},
        {65536, GL_UNSIGNED_INT, 4}, {0xFFFFFFFFu, GL_UNSIGNED_INT, 4},
    };
    for (const Case& c : cases) {
        IndexBuffer buffer(6, c.maxIndex);
        EXPECT_EQ(buffer.indexType, c.type) << c.maxIndex;
        EXPECT_EQ(buffer.indexSize, c.size) << c.maxIndex;
        EXPECT_EQ(buffer.indexLimit, static_cast<int32_t>(c.maxIndex + 1u));
    }
}

TEST_F(Buffers, IndicesAreStoredAtTheirWidth) {
    // A largest index of 300 selects 16-bit indices, 2 bytes each.
    IndexBuffer buffer(3, 300);
    buffer.Add(1);
    buffer.Add(300);
    buffer.Add(0x12345);  // truncated to 16 bits
    testing::internal::CaptureStderr();
    buffer.Add(7);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: [IndexBuffer::Add] Index buffer full (capacity: 3). Add has no effect.\n");
    EXPECT_EQ(buffer.count, 3);
    buffer.Upload();
    EXPECT_EQ(buffer.staging, nullptr);
    // Three 16-bit indices give 6 bytes.
    EXPECT_EQ(BufferSize(GL_ELEMENT_ARRAY_BUFFER, buffer.bufferName), 6);
    uint16_t stored[3] = {};
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer.bufferName);
    glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, sizeof stored, stored);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // 0x12345 keeps only its low 16 bits, 0x2345.
    EXPECT_THAT(stored, testing::ElementsAre(1, 300, 0x2345));
}
