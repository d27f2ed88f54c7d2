#pragma once
// The output block of a decoder and the two ways a decoder gives it up:
// no memory for it, or damaged input found while filling it. Both are
// written to the log book.
#include "fileengine/codec/common/CodecMessages.h"
#include "fileengine/codec/common/OutputBlock.h"

#include <VyFileEngine/VyResult.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace vyfe::codec {

inline uint8_t* AllocateDecodedBlock(uint32_t length, size_t slack = 0) {
    uint8_t* out = AllocateOutputBlock(length, slack);
    if (!out) VyFE_WriteLogEntry(msg::kOutOfMemory);
    return out;
}

// Logs `message`, frees the partly filled block and returns nullptr.
inline unsigned char* DiscardDecodedBlock(uint8_t* out, const char* message) {
    VyFE_WriteLogEntry(message);
    std::free(out);
    return nullptr;
}

}  // namespace vyfe::codec
