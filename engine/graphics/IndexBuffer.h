#pragma once
// A fixed-capacity index container whose index width (1, 2 or 4 bytes) is
// chosen from the largest index it will hold. Filled with Add, sent to OpenGL
// once with Upload, which frees the CPU copy.
#include <cstdint>

class IndexBuffer {
public:
    IndexBuffer(int32_t capacity, uint32_t maxIndex);
    ~IndexBuffer();
    IndexBuffer(const IndexBuffer&) = delete;
    IndexBuffer& operator=(const IndexBuffer&) = delete;

    void Add(uint32_t index);
    void Upload();

    uint32_t bufferName = 0;
    int32_t capacity = 0;
    int32_t count = 0;
    uint32_t indexType = 0;  // GL_UNSIGNED_BYTE, GL_UNSIGNED_SHORT or GL_UNSIGNED_INT
    int32_t indexSize = 0;
    int32_t indexLimit = 0;
    uint8_t* staging = nullptr;  // none after Upload
    bool dirty = true;
    // Stores one index at a position, truncated to the width, and sets dirty.
    void (*writeIndex)(IndexBuffer& buffer, int32_t position, uint32_t index) = nullptr;
};
