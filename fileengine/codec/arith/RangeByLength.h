#pragma once
// range / length for the range coder, where range never exceeds 2^31: one
// 64-bit multiplication and shift. With k = ceil(log2 length) and
// m = floor(2^(32+k) / length) + 1 (at most 33 bits), range * m stays below
// 2^64 and (range * m) >> (32 + k) is exact: the error is below
// range / 2^(32+k) <= 2^-(k+1) < 1 / length.
#include <bit>
#include <cstdint>

namespace vyfe::codec::arith {

class RangeByLength {
public:
    explicit RangeByLength(uint32_t length) {
        const unsigned k = static_cast<unsigned>(std::bit_width(length - 1));
        huge_ = length > (1u << 31);  // then range / length is 0
        shift_ = huge_ ? 0 : 32 + k;
        // k <= 31 whenever length <= 2^31, so 2^(32+k) fits in 64 bits
        magic_ = huge_ ? 0 : (uint64_t{1} << shift_) / length + 1;
    }

    uint32_t Divide(uint32_t range) const { return static_cast<uint32_t>((range * magic_) >> shift_); }

private:
    uint64_t magic_ = 0;
    unsigned shift_ = 0;
    bool huge_ = false;
};

}  // namespace vyfe::codec::arith
