#pragma once
// The compressor's parse: greedy matching, then the choice of the field
// widths and the fitting of every reference to them.
#include <cstdint>
#include <vector>

namespace vyfe::codec::lzj {

struct BackReference {
    uint32_t position;    // first input byte it covers
    uint32_t distance;    // 1 .. 4095
    uint32_t lengthCode;  // copied bytes - 2
};

struct LzjParse {
    std::vector<BackReference> references;  // in input order
    uint32_t counts[257] = {};              // literal byte values, and 256: references
    uint32_t distanceBits = 1;              // D
    uint32_t lengthBits = 0;                // L (0 only without references)
};

// Greedy parse: at each position the best match of at least 3 bytes becomes
// a reference, otherwise the byte is a literal.
LzjParse ParseGreedy(const uint8_t* data, uint32_t size);

// Chooses D and L from the references and fits them to L bits: too long
// references are split, and a remainder of 1 or 2 bytes becomes literals.
void FitReferences(const uint8_t* data, LzjParse& parse);

}  // namespace vyfe::codec::lzj
