// Arithmetic coder: static order-0 model over the byte values.
#include "fileengine/codec/arith/ArithFormat.h"
#include "fileengine/codec/arith/RangeEncoder.h"
#include "fileengine/codec/arith/RangeByLength.h"
#include "fileengine/codec/common/OutputBlock.h"
#include "fileengine/codec/huffman/ByteHistogram.h"

#include <VyFileEngine/VyArith.h>

#include <cstdlib>

namespace vyfe::codec::arith {
namespace {

// A caller table must leave room for every symbol: counts summing beyond
// the input length would overflow the coder's range.
bool TableFitsInput(const uint32_t counts[256], uint32_t inputLength) {
    uint64_t sum = 0;
    for (int s = 0; s < 256; ++s) sum += counts[s];
    return sum <= inputLength;
}

bool EncodeBytes(const uint8_t* data, uint32_t size, const uint32_t counts[256], RangeEncoder& encoder) {
    uint32_t cumulative[257];
    cumulative[0] = 0;
    for (int s = 0; s < 256; ++s) cumulative[s + 1] = cumulative[s] + counts[s];
    const RangeByLength byTotal(size);  // the total is taken to be the input length
    for (uint32_t i = 0; i < size; ++i) {
        const uint32_t unit = byTotal.Divide(encoder.Range());
        const uint8_t s = data[i];
        if (!encoder.Encode(cumulative[s], counts[s], unit)) return false;
    }
    return encoder.Flush();
}

}  // namespace
}  // namespace vyfe::codec::arith

using namespace vyfe::codec;
using namespace vyfe::codec::arith;

unsigned char* VyArithCompress(const uint32_t* pTable, unsigned char* pData, uint32_t* pLength) {
    if (!pData || !pLength || *pLength == 0) return pData;
    const uint32_t inputLength = *pLength;

    uint32_t counts[256];
    uint32_t headerSize = 0;
    if (pTable) {
        for (int s = 0; s < 256; ++s) counts[s] = pTable[s];
        if (!TableFitsInput(counts, inputLength)) return pData;
    } else {
        CountBytes(pData, inputLength, counts);
        headerSize = TableHeaderSize(counts);
        if (headerSize >= inputLength) return pData;
    }

    // The block is only worth keeping while shorter than the input.
    uint8_t* out = AllocateOutputBlock(inputLength);
    if (!out) return pData;
    if (!pTable) WriteTableHeader(counts, out);
    RangeEncoder encoder(out, headerSize, inputLength);
    if (!EncodeBytes(pData, inputLength, counts, encoder)) {
        std::free(out);
        return pData;
    }
    *pLength = encoder.Written();
    return out;
}
