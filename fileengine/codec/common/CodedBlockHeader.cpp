#include "fileengine/codec/common/CodedBlockHeader.h"

#include "fileengine/codec/common/CodecMessages.h"

#include <VyFileEngine/VyResult.h>

namespace vyfe::codec {

bool CheckCodedBlockHeader(const uint8_t* block, uint32_t compressedLength, uint32_t headerSize,
                           uint8_t compressionId, const char* idMessage) {
    if (!block || compressedLength < headerSize) {
        VyFE_WriteLogEntry(msg::kBlockTooShort);
        return false;
    }
    if (block[0] != kFileId) {
        VyFE_WriteLogEntry(msg::kWrongFileId);
        return false;
    }
    if (block[1] != compressionId) {
        VyFE_WriteLogEntry(idMessage, static_cast<int>(block[1]));
        return false;
    }
    if (block[2] != static_cast<uint8_t>(compressedLength)) {
        VyFE_WriteLogEntry(msg::kWrongSize);
        return false;
    }
    return true;
}

}  // namespace vyfe::codec
