/*
 * Creates a vertex array and buffer whose attribute pointers come from a parsed declaration, and
 * keeps a CPU staging copy that Add appends whole vertices to until Upload hands it to
 * UploadStaging with the byte count of the vertices added. Of the parsed layout only the
 * declaration text, the stride and the single-block flag are kept.
 */
#include "engine/graphics/VertexBuffer.h"

#include "engine/core/Log.h"
#include "engine/graphics/StagingUpload.h"
#include "engine/graphics/VertexDeclaration.h"

#include <GL/glew.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace {

void SetUpAttribute(const VertexAttribute& attribute, const VertexLayout& layout, int32_t capacity) {
    // Pointers are byte offsets into the bound GL_ARRAY_BUFFER: for "pn|2" with capacity 100,
    // block 0 takes 24 bytes per vertex, so '2' starts at 2400 with stride 8.
    const int64_t start = layout.BlockStart(attribute.block, capacity) + attribute.offset;
    const GLsizei blockStride = layout.blockSizes[attribute.block];
    const void* pointer = reinterpret_cast<const void*>(static_cast<intptr_t>(start));
    if (attribute.normalisedBytes)
        glVertexAttribPointer(attribute.location, attribute.components, GL_UNSIGNED_BYTE, GL_TRUE, blockStride,
                              pointer);
    else
        glVertexAttribPointer(attribute.location, attribute.components, GL_FLOAT, GL_FALSE, blockStride, pointer);
    glEnableVertexAttribArray(attribute.location);
}

char* CopyDeclaration(const char* declaration) {
    const char* text = declaration ? declaration : "";
    const size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

}  // namespace

VertexBuffer::VertexBuffer(int32_t vertexCapacity, const char* vertexDeclaration)
    : capacity(vertexCapacity < 0 ? 0 : vertexCapacity) {
    const VertexLayout layout = ParseVertexDeclaration(vertexDeclaration);
    declaration = CopyDeclaration(vertexDeclaration);
    stride = layout.stride;
    singleBlock = layout.singleBlock;

    glGenVertexArrays(1, &vertexArrayName);
    glBindVertexArray(vertexArrayName);
    glGenBuffers(1, &bufferName);
    // The buffer must be bound while the attributes are set so that each attribute records it in
    // the vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, bufferName);
    int32_t colours = 0;
    for (const VertexAttribute& attribute : layout.attributes) {
        if (attribute.normalisedBytes && ++colours > VertexLayout::MaxColourAttributes)
            LogError(
                "[VertexBuffer::VertexBuffer] Too many 'c' in vertex declaration. The maximum number of color binding "
                "points is 8!");
        SetUpAttribute(attribute, layout, capacity);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    // Zero capacity or a declaration without attributes gives no staging copy, and Add then stores
    // nothing.
    const int64_t bytes = static_cast<int64_t>(stride) * capacity;
    if (bytes != 0) {
        staging = new (std::nothrow) uint8_t[static_cast<size_t>(bytes)];
        if (!staging) LogOutOfMemory(static_cast<int>(bytes));
    }
}

VertexBuffer::~VertexBuffer() {
    glBindVertexArray(vertexArrayName);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &bufferName);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vertexArrayName);
    delete[] declaration;
    delete[] staging;
}

void VertexBuffer::Add(const void* vertex) {
    if (count == capacity) {
        LogError("[VertexBuffer::Add] Vertex buffer full (capacity: %d). Add has no effect.", capacity);
        return;
    }
    if (!staging) return;  // uploaded already, or the CPU copy could not be made
    // Vertices are packed at count * stride, so the copy fills them in order without gaps.
    std::memcpy(staging + static_cast<size_t>(count) * stride, vertex, static_cast<size_t>(stride));
    ++count;
    dirty = true;
}

void VertexBuffer::Upload() {
    // Only stride * count bytes are passed, so unused capacity is not sent.
    UploadStaging(GL_ARRAY_BUFFER, bufferName, static_cast<int64_t>(stride) * count, staging, dirty);
}
