#pragma once
// What every decoder target checks of a result: each of its bytes can be
// read (a short write shows up under the sanitizers) and it goes back the
// library's way. Decoders called as (block, size, expected length) run whole
// through FuzzBlockDecoder.
#include "FuzzBlockInput.h"

#include <VyFileEngine/VyResult.h>

inline void ReadAllAndFree(unsigned char* out, uint32_t length) {
    if (!out) return;
    volatile unsigned char sink = 0;
    for (uint32_t i = 0; i < length; ++i) sink = sink ^ out[i];  // every byte was written
    _VyFE_Free(out);
}

template <class Decoder>
int FuzzBlockDecoder(const uint8_t* data, size_t size, uint8_t compressionId, Decoder decode) {
    FuzzBlockInput in;
    if (!SplitFuzzInput(data, size, compressionId, in)) return 0;
    ReadAllAndFree(decode(in.block.data(), static_cast<uint32_t>(in.block.size()), in.uncompressedLength),
                   in.uncompressedLength);
    return 0;
}
