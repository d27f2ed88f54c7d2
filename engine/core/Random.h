#pragma once

#include <cstdint>

// The demo's one process-wide random source: an MT19937 generator (standard
// twist and tempering) with a seeding of its own. Not thread-safe; only the
// main thread draws from it. The tree generator depends on the exact order
// of its draws.
class Random {
public:
    // Fills the state from the seed, twists it once and marks it used up,
    // so the first draw twists again.
    static void Seed(std::uint32_t seed);

    // Next tempered 32-bit word.
    static std::uint32_t NextWord() {
        if (position >= kStateSize) {
            Twist();
            position = 0;
        }
        std::uint32_t y = state[position++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        y ^= y >> 18;
        return y;
    }

    // Next word scaled by 2.328306437e-10 in double and rounded to float:
    // a value in [0, 1], where the 128 largest words give exactly 1.
    static float NextFloat() { return static_cast<float>(static_cast<double>(NextWord()) * 2.328306437e-10); }

private:
    static constexpr int kStateSize = 624;

    static void Twist();
    static std::uint32_t TwistedWord(std::uint32_t current, std::uint32_t following, std::uint32_t distant);

    static std::uint32_t state[kStateSize];
    static int position;
};
