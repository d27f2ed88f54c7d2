#pragma once
// The one-time upload shared by the index and vertex buffers: both fill a
// CPU copy first and hand it to OpenGL once.
#include <GL/glew.h>

#include <cstdint>

// When the copy has changed since the last upload, binds the buffer object
// to `target` and stores the first `byteCount` bytes of the copy in it; then
// frees the copy. Calls after the first find no copy and do nothing.
inline void UploadStaging(GLenum target, GLuint bufferName, int64_t byteCount, uint8_t*& staging, bool& dirty) {
    if (dirty && staging) {
        glBindBuffer(target, bufferName);
        glBufferData(target, static_cast<GLsizeiptr>(byteCount), staging, GL_STATIC_DRAW);
        dirty = false;
    }
    delete[] staging;
    staging = nullptr;
}
