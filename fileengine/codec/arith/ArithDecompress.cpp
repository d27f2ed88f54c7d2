// Arithmetic decoder: inverts VyArithCompress symbol by symbol.
#include "fileengine/codec/arith/ArithFormat.h"
#include "fileengine/codec/arith/RangeDecoder.h"
#include "fileengine/codec/arith/SymbolLookup.h"
#include "fileengine/codec/common/CodecMessages.h"
#include "fileengine/codec/arith/RangeByLength.h"
#include "fileengine/codec/common/DecodedBlock.h"
#include "fileengine/util/VyFailIf.h"

#include <VyFileEngine/VyArith.h>
#include <VyFileEngine/VyResult.h>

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

// With at most 2^23 output bytes, range / length is at least 1 after every
// renormalisation (range > 2^23); only longer outputs need the zero check.
template <bool kLongOutput>
bool DecodeBytes(RangeDecoder decoder, const SymbolLookup& model, uint8_t* __restrict out, uint32_t size) {
    const RangeByLength byTotal(size);
    const uint32_t total = model.Total();
    for (uint32_t i = 0; i < size; ++i) {
        const uint32_t unit = byTotal.Divide(decoder.Range());
        if (kLongOutput && unit == 0) return false;
        const uint32_t target = decoder.Low() / unit;
        if (target >= total) return false;
        const SymbolInterval hit = model.Find(target);
        out[i] = static_cast<uint8_t>(hit.symbol);
        decoder.Consume(hit.cumulative, hit.count, unit);
    }
    return true;
}

// For long outputs the unit (range / length) stays small: at most 2^31
// divided by the length. Dividing by it through a table of reciprocals,
// q = (x * m) >> 63 with m = floor(2^63 / d) + 1, takes the division off the
// critical path of the decoding loop. It is exact for x < 2^32 and d < 2^31:
// m d = 2^63 + r with 0 < r <= d, so x m / 2^63 exceeds x / d by
// x r / (d 2^63) < 1 / d, too little to reach the next integer. The quotient
// is taken as the upper half of (2 x) * m, the same number: doubling x
// happens while the unit is still being computed, and the upper half of the
// product needs no further shift. A second table divides by the unit times
// the lookup's slot width, which gives the target's slot directly
// (floor(floor(x / u) / 2^k) = floor(x / (u 2^k))), in parallel with the
// target instead of after it.
class UnitReciprocals {
public:
    static constexpr uint32_t kMinOutput = 1u << 19;  // at most 4096 units

    // slotShift: the lookup's slot width in bits. The lookup has at least
    // 2^10 slots over a total of at most size, so 2^slotShift < 2 size / 2^10
    // and unit << slotShift stays below (2^31 / size) (2 size / 2^10) = 2^22.
    UnitReciprocals(uint32_t size, unsigned slotShift)
        : count_(kTopValue / size + 1), target_(new uint64_t[count_]), slot_(new uint64_t[count_]) {
        target_[0] = slot_[0] = 0;
        for (uint32_t u = 1; u < count_; ++u) {
            target_[u] = Reciprocal(u);
            slot_[u] = Reciprocal(uint64_t{u} << slotShift);
        }
    }

    // x / unit
    uint32_t Target(uint32_t x, uint32_t unit) const { return Divide(x, target_[unit]); }

    // x / unit >> slotShift
    uint32_t Slot(uint32_t x, uint32_t unit) const { return Divide(x, slot_[unit]); }

private:
    static uint64_t Reciprocal(uint64_t d) { return (uint64_t{1} << 63) / d + 1; }

    static uint32_t Divide(uint32_t x, uint64_t magic) {
        const uint64_t doubled = uint64_t{x} << 1;
        return static_cast<uint32_t>(HighProduct(doubled, magic));
    }

    // The upper 64 bits of a * b. 32-bit targets have no 128-bit integer;
    // there the product is put together from 32-bit halves (same result).
    static uint64_t HighProduct(uint64_t a, uint64_t b) {
#if defined(__SIZEOF_INT128__)
        return static_cast<uint64_t>((static_cast<unsigned __int128>(a) * b) >> 64);
#else
        const uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
        const uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
        const uint64_t lowLow = aLow * bLow;
        const uint64_t highLow = aHigh * bLow;
        const uint64_t lowHigh = aLow * bHigh;
        const uint64_t middle = (lowLow >> 32) + (highLow & 0xFFFFFFFFu) + (lowHigh & 0xFFFFFFFFu);
        return aHigh * bHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32);
#endif
    }

    uint32_t count_;
    std::unique_ptr<uint64_t[]> target_;
    std::unique_ptr<uint64_t[]> slot_;
};

bool DecodeLongBytes(RangeDecoder decoder, const SymbolLookup& model, uint8_t* __restrict out, uint32_t size) {
    const RangeByLength byTotal(size);
    const UnitReciprocals reciprocals(size, model.SlotShift());
    const uint32_t total = model.Total();
    for (uint8_t* const end = out + size; out != end; ++out) {
        const uint32_t unit = byTotal.Divide(decoder.Range());
        const uint32_t target = reciprocals.Target(decoder.Low(), unit);
        const uint32_t slot = reciprocals.Slot(decoder.Low(), unit);
        if (target >= total) return false;
        const SymbolInterval hit = model.FindInSlot(slot, target);
        *out = static_cast<uint8_t>(hit.symbol);
        decoder.Consume(hit.cumulative, hit.count, unit);
    }
    return true;
}

// The decoder is taken by value so that its state lives in registers.
bool DecodeBytes(const RangeDecoder& decoder, const SymbolLookup& model, uint8_t* out, uint32_t size) {
    if (size > kBottomValue) return DecodeBytes<true>(decoder, model, out, size);
    if (size >= UnitReciprocals::kMinOutput) return DecodeLongBytes(decoder, model, out, size);
    return DecodeBytes<false>(decoder, model, out, size);
}

}  // namespace
}  // namespace vyfe::codec::arith

using namespace vyfe::codec;
using namespace vyfe::codec::arith;

unsigned char* VyArithDecompress(const uint32_t* pTable, const unsigned char* pIn, uint32_t uCompressedLength,
                                 uint32_t uUncompressedLength) {
    VYFE_FAIL_IF(!pIn && uCompressedLength > 0, nullptr, msg::kBlockTooShort);
    uint32_t counts[256];
    uint32_t headerSize = 0;
    if (pTable) {
        for (int s = 0; s < 256; ++s) counts[s] = pTable[s];
    } else if (!ReadTableHeader(pIn, uCompressedLength, counts, headerSize)) {
        VYFE_FAIL(nullptr, msg::kBlockTooShort);
    }
    uint8_t* out = AllocateDecodedBlock(uUncompressedLength);
    if (!out) return nullptr;
    if (uUncompressedLength == 0) return out;
    if (!TableIsUsable(counts, uUncompressedLength)) return DiscardDecodedBlock(out, msg::kUnusableTable);
    auto model = std::make_unique<SymbolLookup>(counts);
    RangeDecoder decoder(pIn + headerSize, pIn + uCompressedLength);
    if (!DecodeBytes(decoder, *model, out, uUncompressedLength)) return DiscardDecodedBlock(out, msg::kBrokenArithData);
    return out;
}
