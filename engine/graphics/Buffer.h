#pragma once
// A heap block counted in 4-byte elements. The program keeps one static
// instance with room for 1024 elements for the lifetime of the process.
#include <cstdint>

namespace VyE::ADT {

class Buffer {
public:
    explicit Buffer(uint32_t elementCount);
    virtual ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    uint32_t* data = nullptr;
    uint32_t capacity = 0;
};

// The process-wide scratch buffer (1024 elements).
Buffer& SharedBuffer();

}  // namespace VyE::ADT
