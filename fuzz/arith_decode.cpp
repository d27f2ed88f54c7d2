// Arithmetic decoder on arbitrary blocks, with the table in the block or,
// when flag bit 1 is set, a caller table made from the block's first bytes.
#include "FuzzBlockInput.h"

#include <VyFileEngine/VyArith.h>
#include <VyFileEngine/VyResult.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzBlockInput in;
    if (!SplitFuzzInput(data, size, 0, in)) return 0;
    uint32_t table[256] = {};
    const uint32_t* tableArg = nullptr;
    if (in.flags & 2) {
        for (size_t i = 0; i < in.block.size() && i < 256; ++i) table[i] = in.block[i] * (in.flags >> 2);
        tableArg = table;
    }
    unsigned char* out = VyArithDecompress(tableArg, in.block.data(), static_cast<uint32_t>(in.block.size()),
                                           in.uncompressedLength);
    if (out) {
        volatile unsigned char sink = 0;
        for (uint32_t i = 0; i < in.uncompressedLength; ++i) sink = sink ^ out[i];
        _VyFE_Free(out);
    }
    return 0;
}
