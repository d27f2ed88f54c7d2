// The range coder replaces its divisions by multiplications; they must give
// exactly the quotient of the integer division for every range it can hold.
#include "fileengine/codec/arith/RangeByLength.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Lengths mix edge values around 2^8, 2^16, 2^23 and 2^31 with 200 random ones; gen() >> (gen() %
// 32) spreads the random lengths over all magnitudes.
TEST(RangeDivision, MatchesIntegerDivisionForAllRanges) {
    std::mt19937 gen(4);
    std::vector<uint32_t> lengths = {1,
                                     2,
                                     3,
                                     7,
                                     255,
                                     256,
                                     257,
                                     1000,
                                     65535,
                                     65536,
                                     1u << 19,
                                     (1u << 23) - 1,
                                     1u << 23,
                                     (1u << 23) + 1,
                                     12345677,
                                     1u << 31,
                                     (1u << 31) + 1,
                                     0xFFFFFFFFu};
    for (int i = 0; i < 200; ++i) lengths.push_back(gen() >> (gen() % 32));
    for (uint32_t length : lengths) {
        // A shift by up to 31 can yield 0, and division by zero is undefined.
        if (length == 0) continue;
        const vyfe::codec::arith::RangeByLength divider(length);
        std::vector<uint32_t> ranges = {1, 2, (1u << 23), (1u << 23) + 1, (1u << 31) - 1, 1u << 31, length - 1, length};
        // Near each multiple of the length the quotient steps by one, so k * length and the value
        // just below it are checked, for up to 64 multiples within 2^31.
        for (uint32_t k = 1; k <= 64 && uint64_t{k} * length <= (1u << 31); ++k) {
            ranges.push_back(k * length);
            ranges.push_back(k * length - 1);
        }
        for (int i = 0; i < 2000; ++i) ranges.push_back(gen() % (1u << 31) + 1);
        for (uint32_t range : ranges) {
            // The coder's range starts at 2^31 and never grows past it, so larger values such as
            // length itself are skipped.
            if (range > (1u << 31)) continue;
            ASSERT_EQ(divider.Divide(range), range / length) << range << " / " << length;
        }
    }
}

}  // namespace
