#pragma once
// Splits a fuzz input into the decoder's arguments: a 3-byte expected length
// (kept small so runs stay fast), a flag byte, and the block itself. Flag
// bit 0 repairs the three header bytes so that mutations reach the tree and
// data instead of stopping at the header checks.
#include <cstddef>
#include <cstdint>
#include <vector>

struct FuzzBlockInput {
    uint32_t uncompressedLength = 0;
    uint8_t flags = 0;
    std::vector<uint8_t> block;
};

inline bool SplitFuzzInput(const uint8_t* data, size_t size, uint8_t compressionId, FuzzBlockInput& out) {
    if (size < 4) return false;
    out.uncompressedLength = (data[0] | (data[1] << 8) | (uint32_t{data[2]} << 16)) % (1u << 20);
    out.flags = data[3];
    out.block.assign(data + 4, data + size);
    if ((out.flags & 1) && out.block.size() >= 3 && compressionId != 0) {
        out.block[0] = 0x2A;
        out.block[1] = compressionId;
        out.block[2] = static_cast<uint8_t>(out.block.size());
    }
    return true;
}
