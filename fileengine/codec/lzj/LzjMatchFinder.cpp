#include "fileengine/codec/lzj/LzjMatchFinder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace vyfe::codec::lzj {

namespace {

unsigned HashBitsFor(uint32_t size, unsigned maxBits) {
    constexpr unsigned kMinHashBits = 4;
    const unsigned bits = static_cast<unsigned>(std::bit_width(size));
    return std::clamp(bits, kMinHashBits, maxBits);
}

}  // namespace

LzjMatchFinder::LzjMatchFinder(const uint8_t* data, uint32_t size)
    : data_(data),
      size_(size),
      hashBits_(HashBitsFor(size, kMaxHashBits)),
      head_(new uint32_t[1u << hashBits_]),
      tail_(new uint32_t[1u << hashBits_]) {
    std::fill_n(head_.get(), 1u << hashBits_, kNone);
    runLength_.reset(new uint16_t[size > 0 ? size : 1]);
    uint32_t run = 1;
    if (size > 0) runLength_[size - 1] = 1;
    for (uint32_t i = size > 1 ? size - 1 : 0; i-- > 0;) {
        run = data[i] == data[i + 1] ? std::min<uint32_t>(run + 1, 0xFFFF) : 1;
        runLength_[i] = static_cast<uint16_t>(run);
    }
}

uint32_t LzjMatchFinder::Hash(uint32_t pos) const {
    const uint32_t key = data_[pos] | (uint32_t{data_[pos + 1]} << 8) | (uint32_t{data_[pos + 2]} << 16);
    return (key * 2654435761u) >> (32 - hashBits_);
}

void LzjMatchFinder::Insert(uint32_t pos) {
    if (pos >= kWindow) {
        // The leaving position is the oldest of its chain, hence its head.
        const uint32_t old = pos - kWindow;
        if (uint64_t{old} + kMinMatch <= size_) head_[hashOf_[old % kRing]] = next_[old % kRing];
    }
    if (uint64_t{pos} + kMinMatch > size_) return;  // too close to the end to start a match
    const uint32_t h = Hash(pos);
    hashOf_[pos % kRing] = static_cast<uint16_t>(h);
    next_[pos % kRing] = kNone;
    if (head_[h] == kNone)
        head_[h] = pos;
    else
        next_[tail_[h] % kRing] = pos;
    tail_[h] = pos;
}

uint32_t LzjMatchFinder::CommonLength(uint32_t q, uint32_t p, uint32_t cap) const {
    constexpr uint64_t kEveryByte = 0x0101010101010101ull;
    uint32_t n = 0;
    while (n + 8 <= cap) {
        uint64_t a, b;
        std::memcpy(&a, data_ + q + n, 8);
        std::memcpy(&b, data_ + p + n, 8);
        const uint64_t diff = a ^ b;
        if (diff) return n + static_cast<uint32_t>(__builtin_ctzll(diff) >> 3);
        if (a == (a & 0xFF) * kEveryByte) {
            // Both sides stand in a run of the same byte: they agree up to
            // the shorter run's end, and beyond it when both end together.
            const uint32_t runQ = runLength_[q + n];
            const uint32_t runP = runLength_[p + n];
            if (runQ != runP) return std::min(n + std::min(runQ, runP), cap);
            n += runQ;
            continue;
        }
        n += 8;
    }
    while (n < cap && data_[q + n] == data_[p + n]) ++n;
    return std::min(n, cap);
}

Match LzjMatchFinder::FindBest(uint32_t p) const {
    Match best;
    if (uint64_t{p} + kMinMatch > size_) return best;
    const uint32_t remaining = size_ - p;
    uint32_t need = kMinMatch;  // a candidate must reach this length to win
    for (uint32_t q = head_[Hash(p)]; q != kNone; q = next_[q % kRing]) {
        const uint32_t distance = p - q;
        const uint32_t cap = std::min(distance, remaining);
        // Later candidates are closer, so their caps only shrink.
        if (cap < need) break;
        if (data_[q + need - 1] != data_[p + need - 1]) continue;
        const uint32_t length = CommonLength(q, p, cap);
        if (length >= need) {
            best = {distance, length};
            need = length;  // ties go to the closer candidate that follows
        }
    }
    return best;
}

}  // namespace vyfe::codec::lzj
