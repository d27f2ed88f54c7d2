/*
 * Collects indices in a CPU-side array whose element width is fixed at construction, then hands
 * the filled part to UploadStaging. The writer stored in writeIndex matches the chosen width, so
 * Add needs no branch on the type.
 */
#include "engine/graphics/IndexBuffer.h"

#include "engine/core/Log.h"
#include "engine/graphics/StagingUpload.h"

#include <GL/glew.h>

#include <new>

namespace {

void WriteByteIndex(IndexBuffer& buffer, int32_t position, uint32_t index) {
    buffer.staging[position] = static_cast<uint8_t>(index);
    buffer.dirty = true;
}

void WriteShortIndex(IndexBuffer& buffer, int32_t position, uint32_t index) {
    reinterpret_cast<uint16_t*>(buffer.staging)[position] = static_cast<uint16_t>(index);
    buffer.dirty = true;
}

void WriteIntIndex(IndexBuffer& buffer, int32_t position, uint32_t index) {
    reinterpret_cast<uint32_t*>(buffer.staging)[position] = index;
    buffer.dirty = true;
}

}  // namespace

IndexBuffer::IndexBuffer(int32_t indexCapacity, uint32_t maxIndex)
    : capacity(indexCapacity < 0 ? 0 : indexCapacity), indexLimit(static_cast<int32_t>(maxIndex + 1u)) {
    // The narrowest type that holds maxIndex wins: 200 gives bytes, 300 gives 2-byte shorts and
    // 70000 gives 4-byte ints.
    if (maxIndex <= 255) {
        indexType = GL_UNSIGNED_BYTE;
        indexSize = 1;
        writeIndex = WriteByteIndex;
    } else if (maxIndex <= 65535) {
        indexType = GL_UNSIGNED_SHORT;
        indexSize = 2;
        writeIndex = WriteShortIndex;
    } else {
        indexType = GL_UNSIGNED_INT;
        indexSize = 4;
        writeIndex = WriteIntIndex;
    }
    glGenBuffers(1, &bufferName);
    const int64_t bytes = static_cast<int64_t>(indexSize) * capacity;
    // On failure staging stays null, the byte count is logged, and every later Add returns without
    // storing.
    staging = new (std::nothrow) uint8_t[static_cast<size_t>(bytes)];
    if (!staging) LogOutOfMemory(static_cast<int>(bytes));
}

IndexBuffer::~IndexBuffer() {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(1, &bufferName);
    delete[] staging;
}

void IndexBuffer::Add(uint32_t index) {
    // The capacity check runs before the staging check, so a full buffer still logs even after its
    // CPU copy is gone.
    if (count == capacity) {
        LogError("[IndexBuffer::Add] Index buffer full (capacity: %d). Add has no effect.", capacity);
        return;
    }
    if (!staging) return;  // uploaded already, or the CPU copy could not be made
    // The count grows first, so the new index lands at position count - 1.
    ++count;
    writeIndex(*this, count - 1, index);
}

void IndexBuffer::Upload() {
    // Only the filled part, indexSize × count bytes, is passed, together with the dirty flag the
    // writers set.
    UploadStaging(GL_ELEMENT_ARRAY_BUFFER, bufferName, static_cast<int64_t>(indexSize) * count, staging, dirty);
}
