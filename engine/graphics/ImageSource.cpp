/*
 * Reads copy whole blocks from memory and advance the position, and a request past the end moves
 * nothing; Skip instead clamps to the end.
 */
#include "engine/graphics/ImageSource.h"

#include <cstring>

bool MemoryImageSource::Read(void* destination, uint32_t byteCount) {
    // A zero-byte read counts as failure; size - position cannot underflow because position never
    // passes size.
    if (byteCount == 0 || byteCount > size - position) return false;
    std::memcpy(destination, bytes + position, byteCount);
    position += byteCount;
    return true;
}

bool MemoryImageSource::Skip(uint32_t byteCount) {
    if (byteCount > size - position) {
        position = size;
        return false;
    }
    position += byteCount;
    return true;
}
