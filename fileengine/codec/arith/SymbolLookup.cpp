/*
 * Builds the prefix sums and the coarse slot table that FindInSlot reads.
 */
#include "fileengine/codec/arith/SymbolLookup.h"

#include <bit>

namespace vyfe::codec::arith {

SymbolLookup::SymbolLookup(const uint32_t counts[256]) {
    cumulative_[0] = 0;
    for (int s = 0; s < 256; ++s) cumulative_[s + 1] = cumulative_[s] + counts[s];
    const unsigned width = static_cast<unsigned>(std::bit_width(cumulative_[256] - 1));
    // Example: total 100000 has bit width 17, so shift 6 and targets 0 to 63 share slot 0; totals
    // up to 2048 give shift 0.
    shift_ = width > kCoarseBits ? width - kCoarseBits : 0;
    unsigned s = 0;
    for (uint32_t slot = 0; slot < (1u << kCoarseBits); ++slot) {
        const uint64_t first = uint64_t{slot} << shift_;  // smallest target of this slot
        while (s < 255 && cumulative_[s + 1] <= first) ++s;
        slots_[slot] = {cumulative_[s], cumulative_[s + 1] - cumulative_[s]};
        symbols_[slot] = static_cast<uint8_t>(s);
    }
}

}  // namespace vyfe::codec::arith
