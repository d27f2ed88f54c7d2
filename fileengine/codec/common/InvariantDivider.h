#pragma once
// Divides 32-bit numbers by a divisor fixed for a whole block with one
// multiplication: q = (x * m) >> 64 with m = floor(2^64 / d) + 1 is exact
// for every 32-bit x and 1 < d < 2^32.
#include <cstdint>

namespace vyfe::codec {

class InvariantDivider {
public:
    explicit InvariantDivider(uint32_t divisor)
        : divisor_(divisor), magic_(divisor > 1 ? ~uint64_t{0} / divisor + 1 : 0) {}

    uint32_t Divide(uint32_t x) const {
        // divisor 1: magic 0 would give 0, so it takes the plain path
        const uint32_t q = static_cast<uint32_t>((static_cast<unsigned __int128>(x) * magic_) >> 64);
        return divisor_ > 1 ? q : x;
    }

private:
    uint32_t divisor_;
    uint64_t magic_;
};

}  // namespace vyfe::codec
