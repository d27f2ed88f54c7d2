#pragma once
// Finds the byte value whose cumulative interval holds a target value: a
// coarse table of the target's upper bits gives a starting symbol, a short
// forward scan the exact one.
#include <cstdint>

namespace vyfe::codec::arith {

class SymbolLookup {
public:
    // counts: 256 counts with a non-zero sum that fits in 32 bits.
    explicit SymbolLookup(const uint32_t counts[256]);

    uint32_t Total() const { return cumulative_[256]; }
    uint32_t Cumulative(unsigned s) const { return cumulative_[s]; }
    uint32_t Count(unsigned s) const { return cumulative_[s + 1] - cumulative_[s]; }

    // The s with Cumulative(s) <= target < Cumulative(s + 1); target < Total().
    unsigned Find(uint32_t target) const {
        unsigned s = start_[target >> shift_];
        while (cumulative_[s + 1] <= target) ++s;
        return s;
    }

private:
    static constexpr unsigned kCoarseBits = 12;
    uint32_t cumulative_[257];
    unsigned shift_ = 0;
    uint8_t start_[1u << kCoarseBits];
};

}  // namespace vyfe::codec::arith
