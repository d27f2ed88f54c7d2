#pragma once
// Constants of the LZJ block: header bytes 0-3 (file id, compression id,
// length modulo 256, field widths), the code tree from byte 4, then the data.
#include <cstdint>

namespace vyfe::codec::lzj {

constexpr uint32_t kTreeStart = 4;
constexpr uint32_t kWindow = 4095;   // references reach at most this far back
constexpr uint32_t kMinMatch = 3;    // shorter repeats stay literals
constexpr uint32_t kLengthBias = 2;  // a length field holds copied bytes - 2

// Byte 3: high nibble D - 1, low nibble L - 1, modulo 256 (a block without
// references has L = 0 and so carries 0xFF there).
inline uint8_t FieldWidthByte(uint32_t distanceBits, uint32_t lengthBits) {
    return static_cast<uint8_t>((distanceBits - 1) * 16 + (lengthBits - 1));
}

}  // namespace vyfe::codec::lzj
