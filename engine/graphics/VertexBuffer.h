#pragma once
// A fixed-capacity vertex container: filled on the CPU with Add, sent to
// OpenGL once with Upload (which frees the CPU copy), then only bound for
// drawing. The attribute layout comes from a declaration string (see
// VertexDeclaration.h); the trees use "pn2" and "pn21".
#include <cstdint>

class VertexBuffer {
public:
    VertexBuffer(int32_t capacity, const char* declaration);
    ~VertexBuffer();
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    // Copies one vertex of `stride` bytes; only for single-block declarations
    // and only before Upload.
    void Add(const void* vertex);
    void Upload();

    uint32_t bufferName = 0;
    uint32_t vertexArrayName = 0;
    int32_t capacity = 0;
    int32_t count = 0;
    char* declaration = nullptr;
    int32_t stride = 0;
    uint8_t* staging = nullptr;  // none after Upload
    bool singleBlock = true;
    bool dirty = true;
};
