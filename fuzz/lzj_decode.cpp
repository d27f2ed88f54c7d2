// LZJ decoder on arbitrary blocks: never reads or writes outside its
// buffers, never hangs, and a result always has the expected length.
#include "FuzzDecodedBlock.h"

#include <VyFileEngine/VyLZJ.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzBlockDecoder(data, size, 4, VyLZJDecompress);
}
