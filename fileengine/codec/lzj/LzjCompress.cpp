// LZJ block writer (compression id 4).
#include "fileengine/codec/common/CodedBlockHeader.h"
#include "fileengine/codec/common/CodedBlockLayout.h"
#include "fileengine/codec/common/LsbBitWriter.h"
#include "fileengine/codec/huffman/CodeTreeFormat.h"
#include "fileengine/codec/huffman/HuffmanCodeTable.h"
#include "fileengine/codec/lzj/LzjFormat.h"
#include "fileengine/codec/lzj/LzjParse.h"

#include <VyFileEngine/VyLZJ.h>
#include <VyFileEngine/VyResult.h>

#include <cstdint>
#include <memory>

namespace vyfe::codec::lzj {
namespace {

// Counts times code lengths for byte values, plus the back-reference code and both fixed-width
// fields for each reference. For example, a 5-bit reference code with L = 4 and D = 12 costs 21
// bits per reference.
uint64_t TotalDataBits(const LzjParse& parse, const HuffmanCodeTable& codes) {
    uint64_t bits = 0;
    for (int s = 0; s < 256; ++s) bits += uint64_t{parse.counts[s]} * static_cast<uint64_t>(codes.codes[s].length);
    const uint64_t referenceBits =
        static_cast<uint64_t>(codes.codes[kBackReferenceSymbol].length) + parse.lengthBits + parse.distanceBits;
    return bits + uint64_t{parse.counts[kBackReferenceSymbol]} * referenceBits;
}

// Uses the same split as the byte path: up to 56 bits in one masked Put, longer codes word by word
// through PutLong.
void PutCode(const HuffmanCode& code, LsbBitWriter& writer) {
    if (code.length <= 56)
        writer.Put(code.bits[0] & ((uint64_t{1} << code.length) - 1), code.length);
    else
        writer.PutLong(code.bits, code.length);
}

void EncodeItems(const uint8_t* data, uint32_t size, const LzjParse& parse, const HuffmanCodeTable& codes,
                 LsbBitWriter& writer) {
    const HuffmanCode& refCode = codes.codes[kBackReferenceSymbol];
    // With D = 12, a distance of 4096 masks to field 0, and the reader maps 0 back to 4096.
    const uint32_t distanceMask = (1u << parse.distanceBits) - 1;  // 2^D is written as 0
    // When the code and both fields total at most 56 bits, a reference goes out in one Put. The
    // code sits in the low bits, then the length field, then the distance field, which is the
    // order the reader takes them.
    const bool fieldsFitOnePut = refCode.length + parse.lengthBits + parse.distanceBits <= 56;
    auto nextRef = parse.references.begin();
    const auto refsEnd = parse.references.end();
    uint32_t p = 0;
    while (p < size) {
        // References are walked in their stored order alongside the input position. Each position
        // is either a literal or the start of the current reference.
        if (nextRef == refsEnd || nextRef->position != p) {
            // Literals up to the next reference.
            const uint32_t stop = nextRef == refsEnd ? size : nextRef->position;
            for (; p < stop; ++p) PutCode(codes.codes[data[p]], writer);
            continue;
        }
        // The length field takes the low L bits and the distance field sits above it.
        const uint64_t fields = nextRef->lengthCode | (uint64_t{nextRef->distance & distanceMask} << parse.lengthBits);
        if (fieldsFitOnePut) {
            const uint64_t code = refCode.bits[0] & ((uint64_t{1} << refCode.length) - 1);
            writer.Put(code | (fields << refCode.length), refCode.length + parse.lengthBits + parse.distanceBits);
        } else {
            PutCode(refCode, writer);
            writer.Put(fields, parse.lengthBits + parse.distanceBits);
        }
        // A reference covers lengthCode + kLengthBias bytes, so a field of 1 skips 3 input bytes.
        p += nextRef->lengthCode + kLengthBias;
        ++nextRef;
    }
}

}  // namespace
}  // namespace vyfe::codec::lzj

using namespace vyfe::codec;
using namespace vyfe::codec::lzj;

// Returns pData unchanged, with *pLength untouched, on null or empty input, a lone symbol, a block
// that does not pay, or a failed allocation.
unsigned char* VyLZJCompress(unsigned char* pData, uint32_t* pLength) {
    if (!pData || !pLength || *pLength == 0) return pData;
    const uint32_t inputLength = *pLength;

    LzjParse parse = ParseGreedy(pData, inputLength);
    FitReferences(pData, parse);
    // There are 257 symbols: the byte values plus symbol 256, whose count is the number of
    // references.
    const HuffmanTree tree = BuildHuffmanTree(parse.counts, 257);
    // One symbol alone (a one- or two-byte input of one value) has no code.
    if (tree.leafCount < 2) return pData;

    const uint32_t treeBits = CodeTreeBitCount(tree, CodeTreeStyle::LZJ);
    const uint32_t dataStart = CodedDataStart(kTreeStart, treeBits);
    auto codes = std::make_unique<HuffmanCodeTable>();
    BuildCodeTable(tree, *codes);
    const uint64_t dataBits = TotalDataBits(parse, *codes);

    const CodedBlockSize size = MeasureCodedBlock(dataStart, dataBits);
    if (!CodedBlockPays(size, inputLength)) return pData;
    const uint32_t finalSize = static_cast<uint32_t>(size.total);

    uint8_t* out = StartCodedBlock(finalSize, kCompressionIdLZJ, kTreeStart, dataStart);
    if (!out) return pData;
    // Byte 3 stores both field widths, which the reader takes from the header before reading any
    // reference.
    out[3] = FieldWidthByte(parse.distanceBits, parse.lengthBits);
    WriteCodeTree(tree, CodeTreeStyle::LZJ, out + kTreeStart);

    LsbBitWriter writer(out + dataStart);
    EncodeItems(pData, inputLength, parse, *codes, writer);
    writer.Finish();

    VyFE_WriteLogEntry("INFO: Datenkompression (LZJ) vollständig (%u/%u)\t\t\tVyLZJ.VyLZJCompress",
                       static_cast<unsigned>(size.running), inputLength);
    *pLength = finalSize;
    return out;
}
