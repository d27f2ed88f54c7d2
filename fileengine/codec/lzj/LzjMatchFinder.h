#pragma once
// Finds, for a position p, the earlier position q within the last 4095 that
// gives the longest match of at least 3 bytes, where a match may not reach
// into p (q + length <= p) nor past the input; among equal lengths the closer
// q wins. Candidates are kept per 3-byte hash in chains ordered oldest first,
// so the scan can stop as soon as the distance alone rules out a better match.
// Comparisons inside runs of one byte value jump from run end to run end, so
// long runs with many equally good candidates stay cheap.
#include "fileengine/codec/lzj/LzjFormat.h"

#include <cstdint>
#include <memory>

namespace vyfe::codec::lzj {

struct Match {
    uint32_t distance = 0;  // 0: no match of kMinMatch bytes or more
    uint32_t length = 0;
};

class LzjMatchFinder {
public:
    LzjMatchFinder(const uint8_t* data, uint32_t size);

    // Positions enter one by one in increasing order; entering position x
    // drops position x - 4095 from the window.
    void Insert(uint32_t pos);

    // Best match for p; every position before p must have been inserted.
    Match FindBest(uint32_t p) const;

private:
    static constexpr unsigned kMaxHashBits = 13;
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    static constexpr uint32_t kRing = 4096;

    uint32_t Hash(uint32_t pos) const;
    uint32_t CommonLength(uint32_t q, uint32_t p, uint32_t cap) const;

    const uint8_t* data_;
    uint32_t size_;
    // Short inputs get a smaller table: filling 8192 heads would cost more
    // than the whole parse of a few dozen bytes. The table only groups the
    // candidates; every one is compared byte by byte, so its size never
    // changes which match is found.
    unsigned hashBits_;
    // Length of the run of equal bytes starting at each position, capped at
    // 65535: comparing two places inside runs skips the runs at once.
    std::unique_ptr<uint16_t[]> runLength_;
    std::unique_ptr<uint32_t[]> head_;  // oldest position per hash
    std::unique_ptr<uint32_t[]> tail_;  // newest position per hash
    uint32_t next_[kRing];              // next newer position of the same hash
    uint16_t hashOf_[kRing];            // hash of each window position
};

}  // namespace vyfe::codec::lzj
