#pragma once
// The library's Mersenne-Twister source as a value: the process-wide source
// behind VyFE_MTSRand/VyFE_MTRandom is one instance, and the object cipher
// draws its key stream from a private instance, so that objects can be
// encrypted on several threads at once. The seeding is the library's own (a
// 214013/2531011 linear congruential generator scaled by the seed);
// regeneration and tempering are the published MT19937 ones. Every step is
// bit-exact: stored objects depend on it.
#include <cstdint>

namespace vyfe_internal {

class MersenneSource {
public:
    static constexpr int kStateWords = 624;

    void Seed(int seedValue) {
        const uint32_t seed = static_cast<uint32_t>(seedValue);
        uint32_t lcg = seed;
        for (int i = 0; i < kStateWords; ++i) {
            lcg = lcg * 214013u + 2531011u;
            words[i] = seed * ((lcg >> 16) & 0x7FFFu);
        }
        index = kStateWords;
    }

    uint32_t DrawWord() {
        if (index >= kStateWords) Regenerate();
        uint32_t y = words[index++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9D2C5680u;
        y ^= (y << 15) & 0xEFC60000u;
        y ^= y >> 18;
        return y;
    }

    // low + a draw modulo the span; a span of 0 (the whole 32-bit range, or
    // low > high) takes the draw as it is.
    int DrawInRange(int low, int high) {
        if (low == high) return low;
        const uint32_t span = static_cast<uint32_t>(high) - static_cast<uint32_t>(low) + 1u;
        const uint32_t y = DrawWord();
        const uint32_t offset = span ? y % span : y;
        return static_cast<int>(static_cast<uint32_t>(low) + offset);
    }

    uint32_t words[kStateWords] = {};
    uint32_t index = 0;  // kStateWords: regenerate before the next draw

private:
    void Regenerate() {
        constexpr int kShift = 397;
        for (int i = 0; i < kStateWords; ++i) {
            const uint32_t y = (words[i] & 0x80000000u) | (words[(i + 1) % kStateWords] & 0x7FFFFFFFu);
            words[i] = words[(i + kShift) % kStateWords] ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
        }
        index = 0;
    }
};

// The source behind VyFE_MTSRand and VyFE_MTRandom.
MersenneSource& ProcessWideSource();

// White-box view of the process-wide source (tests only).
const uint32_t* RandomStateWords();  // 624 words
uint32_t RandomStateIndex();

}  // namespace vyfe_internal
