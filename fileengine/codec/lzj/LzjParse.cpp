/*
 * Builds a greedy parse, counting literal byte values and references, then picks the distance and
 * length field widths and reshapes references to fit them. ParseGreedy comes first. FitReferences
 * reads its reference list, adds to its counts and replaces the list.
 */
#include "fileengine/codec/lzj/LzjParse.h"

#include "fileengine/codec/lzj/LzjMatchFinder.h"

#include <bit>

namespace vyfe::codec::lzj {
namespace {

constexpr int kReferenceSymbol = 256;

// Smallest width of at least 1 bit with 2^bits >= largestDistance: 4095 gives 12, and 0 or 1 give
// 1.
uint32_t DistanceBits(uint32_t largestDistance) {
    uint32_t bits = 1;
    while ((uint64_t{1} << bits) < largestDistance) ++bits;
    return bits;
}

// Starts from the width of the largest length code and narrows it while the
// bytes that would have to be split off stay below one per eight references.
uint32_t LengthBits(const std::vector<BackReference>& refs, uint32_t largestCode) {
    uint32_t bits = static_cast<uint32_t>(std::bit_width(largestCode));
    // With fewer than eight references this is 0, so excess always reaches it and the width never
    // narrows.
    const uint64_t tolerated = refs.size() / 8;
    while (bits >= 1) {
        const uint32_t narrower = bits - 1;
        const uint64_t limit = (uint64_t{1} << narrower) - 1;
        uint64_t excess = 0;
        for (const BackReference& r : refs)
            if (r.lengthCode > limit) excess += r.lengthCode - limit;
        if (excess >= tolerated) break;
        bits = narrower;
        // One bit is the narrowest width tried.
        if (narrower <= 1) break;
    }
    return bits;
}

}  // namespace

LzjParse ParseGreedy(const uint8_t* data, uint32_t size) {
    LzjParse parse;
    auto finder = std::make_unique<LzjMatchFinder>(data, size);
    uint32_t largestDistance = 0;
    uint32_t p = 0;
    while (p < size) {
        const Match m = finder->FindBest(p);
        if (m.distance == 0) {
            ++parse.counts[data[p]];
            finder->Insert(p);
            ++p;
            continue;
        }
        parse.references.push_back({p, m.distance, m.length - kLengthBias});
        ++parse.counts[kReferenceSymbol];
        if (m.distance > largestDistance) largestDistance = m.distance;
        // Every covered position is inserted, so the finder's window stays in step with p.
        for (uint32_t end = p + m.length; p < end; ++p) finder->Insert(p);
    }
    parse.distanceBits = DistanceBits(largestDistance);
    return parse;
}

void FitReferences(const uint8_t* data, LzjParse& parse) {
    uint32_t largestCode = 0;
    for (const BackReference& r : parse.references)
        if (r.lengthCode > largestCode) largestCode = r.lengthCode;
    // L stays 0 without references, and the early return leaves the empty list and the counts
    // untouched.
    parse.lengthBits = parse.references.empty() ? 0 : LengthBits(parse.references, largestCode);
    if (parse.references.empty()) return;

    const uint32_t top = 1u << parse.lengthBits;
    const uint32_t limit = top - 1;
    std::vector<BackReference> fitted;
    fitted.reserve(parse.references.size());
    for (BackReference r : parse.references) {
        // Each split piece is coded as limit and advances top + 1 bytes. With L = 3 (top 8), code
        // 20 becomes pieces 7 and 7, and the rest is coded 2.
        while (r.lengthCode > top + 1) {
            fitted.push_back({r.position, r.distance, limit});
            r.position += top + 1;
            r.lengthCode -= limit + 2;
            // Every extra piece is one more reference symbol.
            ++parse.counts[kReferenceSymbol];
        }
        if (r.lengthCode > limit) {
            // The last one or two bytes are coded as literals instead.
            for (uint32_t i = limit + kLengthBias; i < r.lengthCode + kLengthBias; ++i)
                ++parse.counts[data[r.position + i]];
            r.lengthCode = limit;
        }
        fitted.push_back(r);
    }
    parse.references.swap(fitted);
}

}  // namespace vyfe::codec::lzj
