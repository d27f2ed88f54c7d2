#pragma once
// Finds the byte value whose cumulative interval holds a target value. A
// coarse table indexed by the target's upper bits holds, per slot, the
// symbol at the slot's first target together with its cumulative count and
// count, so the common case needs one dependent load; a target beyond that symbol's
// interval continues with a short forward scan.
#include <cstdint>

namespace vyfe::codec::arith {

struct SymbolInterval {
    uint32_t symbol;
    uint32_t cumulative;
    uint32_t count;
};

class SymbolLookup {
public:
    // counts: 256 counts with a non-zero sum that fits in 32 bits.
    explicit SymbolLookup(const uint32_t counts[256]);

    uint32_t Total() const { return cumulative_[256]; }

    // The interval with cumulative <= target < cumulative + count, for a
    // target below Total().
    SymbolInterval Find(uint32_t target) const { return FindInSlot(target >> SlotShift(), target); }

    // Targets share a slot when they agree above their lowest SlotShift()
    // bits; a caller that already knows target >> SlotShift() passes it.
    unsigned SlotShift() const { return shift_; }

    SymbolInterval FindInSlot(uint32_t index, uint32_t target) const {
        const Slot& slot = slots_[index];
        const uint32_t symbol = symbols_[index];
        if (target - slot.cumulative < slot.count) [[likely]]
            return {symbol, slot.cumulative, slot.count};
        uint32_t s = symbol;
        while (cumulative_[s + 1] <= target) ++s;
        return {s, cumulative_[s], cumulative_[s + 1] - cumulative_[s]};
    }

private:
    static constexpr unsigned kCoarseBits = 11;

    // Eight bytes, so that the slot's address is one scaled index; the
    // symbol sits in a table of its own, as only the output needs it.
    struct Slot {
        uint32_t cumulative;
        uint32_t count;
    };

    uint32_t cumulative_[257];
    unsigned shift_ = 0;
    Slot slots_[1u << kCoarseBits];
    uint8_t symbols_[1u << kCoarseBits];
};

}  // namespace vyfe::codec::arith
