// Huffman block writer (compression id 2).
#include "fileengine/codec/common/CodedBlockHeader.h"
#include "fileengine/codec/common/CodedBlockLayout.h"
#include "fileengine/codec/common/LsbBitWriter.h"
#include "fileengine/codec/huffman/ByteHistogram.h"
#include "fileengine/codec/huffman/CodeTreeFormat.h"
#include "fileengine/codec/huffman/HuffmanCodeTable.h"

#include <VyFileEngine/VyHuffman.h>
#include <VyFileEngine/VyResult.h>

#include <cstdint>

namespace vyfe::codec {
namespace {

// The code tree is written from byte 3 of the block. CodedDataStart places the data after it.
constexpr uint32_t kHuffmanTreeStart = 3;

// Exact size of the coded data: each byte value's count times its code length. For example, 10
// bytes with a 3-bit code add 30 bits. This lets the block be measured before any bit is written.
uint64_t TotalCodeBits(const uint32_t counts[256], const HuffmanCodeTable& codes) {
    uint64_t bits = 0;
    for (int s = 0; s < 256; ++s) bits += uint64_t{counts[s]} * static_cast<uint64_t>(codes.codes[s].length);
    return bits;
}

void EncodeBytes(const uint8_t* data, uint32_t size, const HuffmanCodeTable& codes, LsbBitWriter& writer) {
    struct ShortCode {
        uint64_t bits;
        uint32_t length;
    };
    // Holds the first word and the length of each code in one small entry per byte value, so the
    // common case reads a single compact record.
    ShortCode fast[256];
    for (int s = 0; s < 256; ++s) fast[s] = {codes.codes[s].bits[0], static_cast<uint32_t>(codes.codes[s].length)};
    for (uint32_t i = 0; i < size; ++i) {
        const ShortCode& code = fast[data[i]];
        // Codes of up to 56 bits go out in one Put, masked to their own length. Longer codes, up
        // to 256 bits for skewed counts, go through PutLong with all four words.
        if (code.length <= 56)
            writer.Put(code.bits & ((uint64_t{1} << code.length) - 1), code.length);
        else
            writer.PutLong(codes.codes[data[i]].bits, code.length);
    }
}

}  // namespace
}  // namespace vyfe::codec

using namespace vyfe::codec;

// Returns pData unchanged, with *pLength untouched, when coding is skipped: null or empty input,
// one distinct byte value, a block that does not pay, or a failed allocation. Otherwise it returns
// the new block and stores its size in *pLength.
unsigned char* VyHuffmanCompress(unsigned char* pData, uint32_t* pLength) {
    if (!pData || !pLength || *pLength == 0) return pData;
    const uint32_t inputLength = *pLength;

    uint32_t counts[256];
    CountBytes(pData, inputLength, counts);
    const HuffmanTree tree = BuildHuffmanTree(counts, 256);
    // A single byte value gives a one-leaf tree and no code bits: such a block
    // could not be decoded, so the input is stored as it is.
    if (tree.leafCount < 2) return pData;

    const uint32_t treeBits = CodeTreeBitCount(tree, CodeTreeStyle::Huffman);
    const uint32_t dataStart = CodedDataStart(kHuffmanTreeStart, treeBits);
    HuffmanCodeTable codes;
    BuildCodeTable(tree, codes);
    const uint64_t dataBits = TotalCodeBits(counts, codes);

    const CodedBlockSize size = MeasureCodedBlock(dataStart, dataBits);
    // Gives up before allocating when the measured size does not pay against the input length.
    if (!CodedBlockPays(size, inputLength)) return pData;
    const uint32_t finalSize = static_cast<uint32_t>(size.total);

    uint8_t* out = StartCodedBlock(finalSize, kCompressionIdHuffman, kHuffmanTreeStart, dataStart);
    if (!out) return pData;
    // The tree bits fill the gap between the header and dataStart, which was derived from the same
    // treeBits.
    WriteCodeTree(tree, CodeTreeStyle::Huffman, out + kHuffmanTreeStart);

    LsbBitWriter writer(out + dataStart);
    EncodeBytes(pData, inputLength, codes, writer);
    writer.Finish();

    // Logs the running size measured for the block against the input length.
    VyFE_WriteLogEntry("INFO: Datenkompression (Huffman) vollständig (%u/%u)\t\t\tVyHuffman.VyHuffmanCommpress",
                       static_cast<unsigned>(size.running), inputLength);
    *pLength = finalSize;
    return out;
}
