/*
 * The allocation uses nothrow new, so on failure the buffer stays usable but empty, with capacity
 * 0.
 */
#include "engine/graphics/Buffer.h"

#include <new>

namespace VyE::ADT {

Buffer::Buffer(uint32_t elementCount) {
    data = new (std::nothrow) uint32_t[elementCount];
    capacity = data ? elementCount : 0;
}

Buffer::~Buffer() { delete[] data; }

namespace {
Buffer sharedBuffer(1024);
}

Buffer& SharedBuffer() { return sharedBuffer; }

}  // namespace VyE::ADT
