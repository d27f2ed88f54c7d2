#include "fileengine/codec/huffman/ByteHistogram.h"

#include <cstring>

namespace vyfe::codec {

void CountBytes(const uint8_t* data, size_t size, uint32_t counts[256]) {
    // Four interleaved tables keep repeated bytes from stalling on one counter.
    uint32_t partial[4][256];
    std::memset(partial, 0, sizeof partial);
    size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        ++partial[0][data[i]];
        ++partial[1][data[i + 1]];
        ++partial[2][data[i + 2]];
        ++partial[3][data[i + 3]];
    }
    for (; i < size; ++i) ++partial[0][data[i]];
    for (int s = 0; s < 256; ++s) counts[s] = partial[0][s] + partial[1][s] + partial[2][s] + partial[3][s];
}

}  // namespace vyfe::codec
