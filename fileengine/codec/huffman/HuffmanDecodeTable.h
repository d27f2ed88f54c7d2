#pragma once
// Table-driven decoding of root-to-leaf codes read least significant bit
// first. The next kLookupBits bits index a table: codes that short resolve in
// one step; longer codes (up to 256 bits for skewed inputs) continue bit by
// bit from the inner node reached after kLookupBits steps. A tree whose codes
// are all shorter uses only as many bits as its longest code, so the table of
// a small block costs a few entries instead of 2048.
#include "fileengine/codec/common/LsbBitReader.h"
#include "fileengine/codec/huffman/CodeTreeFormat.h"

#include <cstdint>

namespace vyfe::codec {

class HuffmanDecodeTable {
public:
    static constexpr unsigned kLookupBits = 11;

    // The tree must have at least two leaves.
    explicit HuffmanDecodeTable(const DecodeTree& tree);

    // Decodes one symbol; the reader must hold at least kLookupBits bits.
    // After a long code the reader is refilled, so four symbols can always be
    // decoded after one Refill.
    unsigned Decode(LsbBitReader& reader) const {
        const uint32_t entry = table_[reader.Peek() & mask_];
        if (!(entry & kLongCode)) {
            reader.Consume(entry >> kLengthShift);
            return entry & kSymbolMask;
        }
        return DecodeLong(reader, entry & kSymbolMask);
    }

private:
    static constexpr uint32_t kSymbolMask = 0x3FF;
    static constexpr unsigned kLengthShift = 16;
    static constexpr uint32_t kLongCode = 0x8000;

    unsigned LongestCodeUpTo(unsigned limit) const;
    void Fill(int node, uint32_t code, unsigned depth);
    unsigned DecodeLong(LsbBitReader& reader, int node) const;

    const DecodeTree& tree_;
    unsigned lookupBits_;  // at most kLookupBits
    uint32_t mask_;
    uint32_t table_[1u << kLookupBits];
};

}  // namespace vyfe::codec
