// Arithmetic decoder on arbitrary blocks, with the table in the block or,
// when flag bit 1 is set, a caller table made from the block's first bytes.
#include "FuzzDecodedBlock.h"

#include <VyFileEngine/VyArith.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzBlockInput in;
    if (!SplitFuzzInput(data, size, 0, in)) return 0;
    uint32_t table[256] = {};
    const uint32_t* tableArg = nullptr;
    if (in.flags & 2) {
        for (size_t i = 0; i < in.block.size() && i < 256; ++i) table[i] = in.block[i] * (in.flags >> 2);
        tableArg = table;
    }
    unsigned char* out =
        VyArithDecompress(tableArg, in.block.data(), static_cast<uint32_t>(in.block.size()), in.uncompressedLength);
    ReadAllAndFree(out, in.uncompressedLength);
    return 0;
}
