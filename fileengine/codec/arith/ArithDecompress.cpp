// Arithmetic decoder: inverts VyArithCompress symbol by symbol.
#include "fileengine/codec/arith/ArithFormat.h"
#include "fileengine/codec/arith/RangeDecoder.h"
#include "fileengine/codec/arith/SymbolLookup.h"
#include "fileengine/codec/common/CodecMessages.h"
#include "fileengine/codec/common/InvariantDivider.h"
#include "fileengine/codec/common/OutputBlock.h"

#include <VyFileEngine/VyArith.h>
#include <VyFileEngine/VyResult.h>

#include <cstdlib>
#include <memory>

namespace vyfe::codec::arith {
namespace {

// A usable table has a non-zero total no larger than the output length (the
// coder divides its range by the output length, so larger totals overflow).
bool TableIsUsable(const uint32_t counts[256], uint32_t outputLength) {
    uint64_t sum = 0;
    for (int s = 0; s < 256; ++s) sum += counts[s];
    return sum != 0 && sum <= outputLength;
}

bool DecodeBytes(RangeDecoder& decoder, const SymbolLookup& model, uint8_t* out, uint32_t size) {
    const InvariantDivider byTotal(size);
    const uint32_t total = model.Total();
    for (uint32_t i = 0; i < size; ++i) {
        const uint32_t unit = byTotal.Divide(decoder.Range());
        if (unit == 0) return false;
        const uint32_t target = decoder.Low() / unit;
        if (target >= total) return false;
        const unsigned s = model.Find(target);
        out[i] = static_cast<uint8_t>(s);
        decoder.Consume(model.Cumulative(s), model.Count(s), unit);
    }
    return true;
}

}  // namespace
}  // namespace vyfe::codec::arith

using namespace vyfe::codec;
using namespace vyfe::codec::arith;

unsigned char* VyArithDecompress(const uint32_t* pTable, const unsigned char* pIn, uint32_t uCompressedLength,
                                 uint32_t uUncompressedLength) {
    if (!pIn && uCompressedLength > 0) {
        VyFE_WriteLogEntry(msg::kBlockTooShort);
        return nullptr;
    }
    uint32_t counts[256];
    uint32_t headerSize = 0;
    if (pTable) {
        for (int s = 0; s < 256; ++s) counts[s] = pTable[s];
    } else if (!ReadTableHeader(pIn, uCompressedLength, counts, headerSize)) {
        VyFE_WriteLogEntry(msg::kBlockTooShort);
        return nullptr;
    }
    uint8_t* out = AllocateOutputBlock(uUncompressedLength);
    if (!out) {
        VyFE_WriteLogEntry(msg::kOutOfMemory);
        return nullptr;
    }
    if (uUncompressedLength == 0) return out;
    if (!TableIsUsable(counts, uUncompressedLength)) {
        VyFE_WriteLogEntry(msg::kUnusableTable);
        std::free(out);
        return nullptr;
    }
    auto model = std::make_unique<SymbolLookup>(counts);
    RangeDecoder decoder(pIn + headerSize, pIn + uCompressedLength);
    if (!DecodeBytes(decoder, *model, out, uUncompressedLength)) {
        VyFE_WriteLogEntry(msg::kBrokenArithData);
        std::free(out);
        return nullptr;
    }
    return out;
}
