#include "fileengine/codec/common/CodedBlockHeader.h"

#include "fileengine/codec/common/CodecMessages.h"
#include "fileengine/codec/common/OutputBlock.h"
#include "fileengine/util/VyFailIf.h"

#include <VyFileEngine/VyResult.h>

#include <cstring>

namespace vyfe::codec {

bool CheckCodedBlockHeader(const uint8_t* block, uint32_t compressedLength, uint32_t headerSize, uint8_t compressionId,
                           const char* idMessage) {
    // Each header byte is checked, in order, as far as the block holds it; a
    // block that passes those checks but ends inside its header is too short.
    const uint32_t available = block ? compressedLength : 0;
    auto tooShort = [&](uint32_t needed) {
        if (available >= needed) return false;
        VyFE_WriteLogEntry(msg::kBlockTooShort);
        return true;
    };
    if (tooShort(1)) return false;
    VYFE_FAIL_IF(block[0] != kFileId, false, msg::kWrongFileId);
    if (tooShort(2)) return false;
    VYFE_FAIL_IF(block[1] != compressionId, false, idMessage, static_cast<int>(block[1]));
    if (tooShort(3)) return false;
    VYFE_FAIL_IF(block[2] != static_cast<uint8_t>(compressedLength), false, msg::kWrongSize);
    return !tooShort(headerSize);
}

uint8_t* StartCodedBlock(uint32_t blockSize, uint8_t compressionId, uint32_t treeStart, uint32_t dataStart) {
    constexpr size_t kBitWriterSlack = 8;  // the writer stores whole 64-bit words
    uint8_t* block = AllocateOutputBlock(blockSize, kBitWriterSlack);
    if (!block) return nullptr;
    block[0] = kFileId;
    block[1] = compressionId;
    block[2] = static_cast<uint8_t>(blockSize);
    std::memset(block + treeStart, 0, dataStart - treeStart);
    return block;
}

}  // namespace vyfe::codec
