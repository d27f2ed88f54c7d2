// LZJ block reader (compression id 4).
#include "fileengine/codec/common/CodecMessages.h"
#include "fileengine/codec/common/CodedBlockHeader.h"
#include "fileengine/codec/common/CodedBlockLayout.h"
#include "fileengine/codec/common/DecodedBlock.h"
#include "fileengine/codec/common/LsbBitReader.h"
#include "fileengine/codec/huffman/CodeTreeFormat.h"
#include "fileengine/codec/huffman/HuffmanDecodeTable.h"
#include "fileengine/codec/lzj/LzjFormat.h"
#include "fileengine/util/VyFailIf.h"

#include <VyFileEngine/VyLZJ.h>
#include <VyFileEngine/VyResult.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vyfe::codec::lzj {
namespace {

// Copies run in 8-byte steps and may write up to 7 bytes beyond the
// reference; the output block has this much room behind its end.
constexpr size_t kCopySlack = 16;

enum class DecodeStatus { Ok, Truncated, TooLong, BeforeStart };

// Copies `length` bytes from `distance` back; the source may overlap the
// bytes being produced.
inline void CopyReference(uint8_t* out, uint32_t distance, uint32_t length) {
    const uint8_t* src = out - distance;
    if (distance >= 8) {
        for (uint32_t i = 0; i < length; i += 8) std::memcpy(out + i, src + i, 8);
    } else if (distance == 1) {
        std::memset(out, *src, length);
    } else {
        for (uint32_t i = 0; i < length; ++i) out[i] = src[i];
    }
}

DecodeStatus DecodeItems(const HuffmanDecodeTable& table, LsbBitReader& reader, uint32_t lengthBits,
                         uint32_t distanceBits, uint8_t* begin, uint32_t size) {
    uint8_t* out = begin;
    uint8_t* const end = begin + size;
    while (out < end) {
        reader.Refill();
        const unsigned symbol = table.Decode(reader);
        if (symbol < kBackReferenceSymbol) {
            if (reader.Exhausted()) return DecodeStatus::Truncated;
            *out++ = static_cast<uint8_t>(symbol);
            continue;
        }
        reader.Refill();
        const uint32_t length = reader.Take(lengthBits) + kLengthBias;
        const uint32_t field = reader.Take(distanceBits);
        const uint32_t distance = field ? field : 1u << distanceBits;
        if (reader.Exhausted()) return DecodeStatus::Truncated;
        if (length > static_cast<size_t>(end - out)) return DecodeStatus::TooLong;
        if (distance > static_cast<size_t>(out - begin)) return DecodeStatus::BeforeStart;
        CopyReference(out, distance, length);
        out += length;
    }
    return DecodeStatus::Ok;
}

// The most bytes the data bits can give, checked before the output block is
// allocated. A literal gives one byte for at least the shortest byte code; a
// reference gives at most 2^L + 1 bytes for its code and both fields.
bool LengthFitsData(const DecodeTree& tree, uint64_t dataBits, uint32_t lengthBits, uint32_t distanceBits,
                    uint32_t length) {
    const ShortestCodes codes = FindShortestCodes(tree);
    uint64_t most = codes.byteValue != 0 ? dataBits / codes.byteValue : 0;
    if (codes.backReference != 0) {
        const uint64_t referenceBytes = (uint64_t{1} << lengthBits) + 1;
        const uint64_t referenceBits = codes.backReference + lengthBits + distanceBits;
        most = std::max(most, dataBits * referenceBytes / referenceBits);
    }
    return length <= most;
}

}  // namespace
}  // namespace vyfe::codec::lzj

using namespace vyfe::codec;
using namespace vyfe::codec::lzj;

unsigned char* VyLZJDecompress(const unsigned char* pIn, uint32_t uCompressedLength, uint32_t uUncompressedLength) {
    if (!CheckCodedBlockHeader(pIn, uCompressedLength, kTreeStart, kCompressionIdLZJ, msg::kWrongLZJId)) return nullptr;
    const uint32_t lengthBits = (pIn[3] & 0x0Fu) + 1;
    const uint32_t distanceBits = (pIn[3] >> 4) + 1;

    auto tree = std::make_unique<DecodeTree>();
    uint32_t treeBits = 0;
    VYFE_FAIL_IF(!ReadCodeTree(pIn + kTreeStart, uCompressedLength - kTreeStart, CodeTreeStyle::LZJ, *tree, treeBits),
                 nullptr, msg::kBrokenTree);
    if (uUncompressedLength == 0) return AllocateDecodedBlock(0, kCopySlack);
    VYFE_FAIL_IF(tree->leafCount < 2, nullptr, msg::kBrokenTree);
    if (!LengthFitsData(*tree, CodedDataBits(uCompressedLength, kTreeStart, treeBits), lengthBits, distanceBits,
                        uUncompressedLength)) {
        VYFE_FAIL(nullptr, msg::kDataTruncated);
    }
    uint8_t* out = AllocateDecodedBlock(uUncompressedLength, kCopySlack);
    if (!out) return nullptr;

    LsbBitReader reader(CodedDataBegin(pIn, uCompressedLength, kTreeStart, treeBits), pIn + uCompressedLength);
    const HuffmanDecodeTable table(*tree);
    switch (DecodeItems(table, reader, lengthBits, distanceBits, out, uUncompressedLength)) {
        case DecodeStatus::Ok:
            return out;
        case DecodeStatus::TooLong:  // a reference beyond the expected length: broken, no message
            break;
        case DecodeStatus::Truncated:
            VyFE_WriteLogEntry(msg::kDataTruncated);
            break;
        case DecodeStatus::BeforeStart:
            VyFE_WriteLogEntry(msg::kReferenceBeforeStart);
            break;
    }
    std::free(out);
    return nullptr;
}
