// Huffman decoder on arbitrary blocks: never reads or writes outside its
// buffers, never hangs, and a result always has the expected length.
#include "FuzzBlockInput.h"

#include <VyFileEngine/VyHuffman.h>
#include <VyFileEngine/VyResult.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzBlockInput in;
    if (!SplitFuzzInput(data, size, 2, in)) return 0;
    unsigned char* out = VyHuffmanDecompress(in.block.data(), static_cast<uint32_t>(in.block.size()),
                                             in.uncompressedLength);
    if (out) {
        volatile unsigned char sink = 0;
        for (uint32_t i = 0; i < in.uncompressedLength; ++i) sink = sink ^ out[i];  // every byte was written
        _VyFE_Free(out);
    }
    return 0;
}
