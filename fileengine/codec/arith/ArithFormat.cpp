/*
 * Writes and reads the count table at the head of an arithmetic-coded block. Writer and reader
 * take the layout from K, the number of non-zero counts capped at 255. TableHeaderSize gives the
 * number of bytes WriteTableHeader fills. ReadTableHeader works out the same size from byte 0
 * before it reads any count.
 */
#include "fileengine/codec/arith/ArithFormat.h"
#include "fileengine/util/VyByteOrder.h"

#include <cstring>

namespace vyfe::codec::arith {
namespace {

uint32_t StoredValueCount(const uint32_t counts[256]) {
    uint32_t k = 0;
    for (int s = 0; s < 256; ++s) k += counts[s] != 0;
    return k > 255 ? 255 : k;  // one byte: 256 values read as 255
}

// Records take 5 bytes each, so K up to 204 uses them (204 * 5 = 1020 bytes); at K = 205 they
// would take 1025 bytes, more than the full table.
bool IsCompact(uint32_t storedCount) { return 5 * storedCount < kFullTableSize; }

}  // namespace

uint32_t TableHeaderSize(const uint32_t counts[256]) {
    const uint32_t k = StoredValueCount(counts);
    return 1 + (IsCompact(k) ? 5 * k : kFullTableSize);
}

void WriteTableHeader(const uint32_t counts[256], uint8_t* out) {
    const uint32_t k = StoredValueCount(counts);
    *out++ = static_cast<uint8_t>(k);
    if (!IsCompact(k)) {
        for (int s = 0; s < 256; ++s, out += 4) bits::WriteU32(out, counts[s]);
        return;
    }
    for (int s = 0; s < 256; ++s) {
        if (counts[s] == 0) continue;
        *out++ = static_cast<uint8_t>(s);
        bits::WriteU32(out, counts[s]);
        out += 4;
    }
}

bool ReadTableHeader(const uint8_t* block, uint32_t size, uint32_t counts[256], uint32_t& headerSize) {
    if (size < 1) return false;
    const uint32_t k = block[0];
    // The size comes from byte 0 alone, so it is checked against size before any count is read.
    headerSize = 1 + (IsCompact(k) ? 5 * k : kFullTableSize);
    if (size < headerSize) return false;
    // Byte values without a compact record keep count 0; a byte value given twice keeps its last
    // count.
    std::memset(counts, 0, 256 * sizeof(uint32_t));
    const uint8_t* in = block + 1;
    if (!IsCompact(k)) {
        for (int s = 0; s < 256; ++s, in += 4) counts[s] = bits::ReadU32(in);
        return true;
    }
    for (uint32_t i = 0; i < k; ++i, in += 5) counts[in[0]] = bits::ReadU32(in + 1);
    return true;
}

}  // namespace vyfe::codec::arith
