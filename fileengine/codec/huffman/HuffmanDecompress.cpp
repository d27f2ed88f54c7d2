// Huffman block reader (compression id 2).
#include "fileengine/codec/common/CodecMessages.h"
#include "fileengine/codec/common/CodedBlockHeader.h"
#include "fileengine/codec/common/CodedBlockLayout.h"
#include "fileengine/codec/common/DecodedBlock.h"
#include "fileengine/codec/common/LsbBitReader.h"
#include "fileengine/codec/huffman/CodeTreeFormat.h"
#include "fileengine/codec/huffman/HuffmanDecodeTable.h"
#include "fileengine/util/VyFailIf.h"

#include <VyFileEngine/VyHuffman.h>
#include <VyFileEngine/VyResult.h>

#include <memory>

namespace vyfe::codec {
namespace {

constexpr uint32_t kHuffmanTreeStart = 3;

// Decodes `size` bytes; false when the data ends before all are decoded.
bool DecodeBytes(const HuffmanDecodeTable& table, LsbBitReader& reader, uint8_t* out, uint32_t size) {
    uint8_t* const end = out + size;
    while (end - out >= 4 && reader.HasFastInput()) {
        reader.Refill();
        out[0] = static_cast<uint8_t>(table.Decode(reader));
        out[1] = static_cast<uint8_t>(table.Decode(reader));
        out[2] = static_cast<uint8_t>(table.Decode(reader));
        out[3] = static_cast<uint8_t>(table.Decode(reader));
        out += 4;
    }
    while (out < end) {
        if (reader.Exhausted()) return false;
        reader.Refill();
        *out++ = static_cast<uint8_t>(table.Decode(reader));
    }
    return !reader.Exhausted();
}

// Every byte takes at least the shortest code, so the data bits bound the
// length a block can give. Checked before the output block is allocated: a
// header cannot make the decoder reserve memory its data could never fill.
bool LengthFitsData(const DecodeTree& tree, uint64_t dataBits, uint32_t length) {
    return length <= dataBits / FindShortestCodes(tree).byteValue;
}

}  // namespace
}  // namespace vyfe::codec

using namespace vyfe::codec;

unsigned char* VyHuffmanDecompress(const unsigned char* pIn, uint32_t uCompressedLength, uint32_t uUncompressedLength) {
    if (!CheckCodedBlockHeader(pIn, uCompressedLength, kHuffmanTreeStart, kCompressionIdHuffman, msg::kWrongHuffmanId))
        return nullptr;

    auto tree = std::make_unique<DecodeTree>();
    uint32_t treeBits = 0;
    if (!ReadCodeTree(pIn + kHuffmanTreeStart, uCompressedLength - kHuffmanTreeStart, CodeTreeStyle::Huffman, *tree,
                      treeBits)) {
        VYFE_FAIL(nullptr, msg::kBrokenTree);
    }
    if (uUncompressedLength == 0) return AllocateDecodedBlock(0);
    if (tree->leafCount < 2) {  // a lone leaf has no code to read
        VYFE_FAIL(nullptr, msg::kBrokenTree);
    }
    VYFE_FAIL_IF(
        !LengthFitsData(*tree, CodedDataBits(uCompressedLength, kHuffmanTreeStart, treeBits), uUncompressedLength),
        nullptr, msg::kDataTruncated);
    uint8_t* out = AllocateDecodedBlock(uUncompressedLength);
    if (!out) return nullptr;
    LsbBitReader reader(CodedDataBegin(pIn, uCompressedLength, kHuffmanTreeStart, treeBits), pIn + uCompressedLength);
    const HuffmanDecodeTable table(*tree);
    if (!DecodeBytes(table, reader, out, uUncompressedLength)) return DiscardDecodedBlock(out, msg::kDataTruncated);
    return out;
}
