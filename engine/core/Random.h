#pragma once

#include <cstdint>

// The demo's one process-wide random source: an MT19937 generator (standard
// twist and tempering) with a seeding of its own. Not thread-safe; only the
// main thread draws from it. The tree generator depends on the exact order
// of its draws.
class Random
{
public:
    // Fills the state from the seed, twists it once and marks it used up,
    // so the first draw twists again.
    static void Seed(std::uint32_t seed);

    // Next tempered 32-bit word.
    static std::uint32_t NextWord();

    // Next word scaled by 2.328306437e-10 in double and rounded to float:
    // a value in [0, 1], where the 128 largest words give exactly 1.
    static float NextFloat();

private:
    static constexpr int kStateSize = 624;

    static void Twist();

    static std::uint32_t state[kStateSize];
    static int position;
};
