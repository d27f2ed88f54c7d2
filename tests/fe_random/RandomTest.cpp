/*
 * Tests the seeded random generator through its internal state: how a seed fills the 624 state
 * words, that regeneration and tempering match std::mt19937, and how integer and float draws map a
 * word into their bounds. Every test reseeds with VyFE_MTSRand first, because all draws share the
 * one state.
 */
#include "fileengine/util/VyRandomState.h"

#include <VyFileEngine/VyRandom.h>

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <sstream>

namespace {

// With bounds INT_MIN to INT_MAX the draw is INT_MIN plus the word, so flipping the top bit gives
// back the raw 32-bit word.
uint32_t DrawWord() { return static_cast<uint32_t>(VyFE_MTRandom(INT_MIN, INT_MAX)) ^ 0x80000000u; }

TEST(Random, SeedingScalesTheLinearCongruentialSequence) {
    VyFE_MTSRand(1);
    const uint32_t* words = vyfe_internal::RandomStateWords();
    // 214013 / 2531011 from seed 1 yields 41, 18467, 6334, ...
    EXPECT_EQ(words[0], 41u);
    EXPECT_EQ(words[1], 18467u);
    EXPECT_EQ(words[2], 6334u);
    // Index 624 means the whole state is used up, so the next draw regenerates it first.
    EXPECT_EQ(vyfe_internal::RandomStateIndex(), 624u);
    VyFE_MTSRand(3);
    EXPECT_EQ(words[0], 3u * 48u);  // seed 3: first output 48, scaled by the seed
}

TEST(Random, SeedZeroGivesAnAllZeroStateAndOnlyLowerBounds) {
    VyFE_MTSRand(0);
    const uint32_t* words = vyfe_internal::RandomStateWords();
    for (int i = 0; i < 624; ++i) ASSERT_EQ(words[i], 0u) << i;
    // An all-zero state regenerates to zeros and tempers to 0, so every draw is 0 modulo the span
    // and returns the lower bound.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(VyFE_MTRandom(-5, 17), -5);
        EXPECT_EQ(VyFE_MTRandom(1.5f, 2.5f), 1.5f);
    }
}

TEST(Random, RegenerationAndTemperingAreTheStandardOnes) {
    VyFE_MTSRand(20240503);
    std::stringstream state;
    for (int i = 0; i < 624; ++i) state << vyfe_internal::RandomStateWords()[i] << ' ';
    std::mt19937 standard;
    state >> standard;  // the same 624 words, regenerated at the next draw
    // 2000 draws cross several regenerations of 624 words.
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(DrawWord(), standard()) << i;
}

TEST(Random, EqualBoundsDrawNothing) {
    VyFE_MTSRand(99);
    const int first = VyFE_MTRandom(0, 1000000);
    VyFE_MTSRand(99);
    // Equal bounds return the bound without using a word, so the next draw still gets the first
    // word after seed 99.
    EXPECT_EQ(VyFE_MTRandom(7, 7), 7);
    EXPECT_EQ(VyFE_MTRandom(2.0f, 2.0f), 2.0f);
    EXPECT_EQ(VyFE_MTRandom(0, 1000000), first);
}

TEST(Random, SameSeedSameSequence) {
    std::vector<int> a, b;
    VyFE_MTSRand(-77);
    for (int i = 0; i < 1500; ++i) a.push_back(VyFE_MTRandom(-1000, 1000));
    VyFE_MTSRand(-77);
    for (int i = 0; i < 1500; ++i) b.push_back(VyFE_MTRandom(-1000, 1000));
    EXPECT_EQ(a, b);
}

TEST(Random, IntegerDrawIsWordModuloSpanAndReachesBothBounds) {
    VyFE_MTSRand(5);
    std::vector<uint32_t> words;
    for (int i = 0; i < 1000; ++i) words.push_back(DrawWord());
    VyFE_MTSRand(5);
    bool sawLow = false, sawHigh = false;
    for (uint32_t w : words) {
        // The span of 10 to 13 is 4, so each value is 10 plus the word modulo 4; e.g. a word of 7
        // gives 13.
        const int v = VyFE_MTRandom(10, 13);
        EXPECT_EQ(v, 10 + static_cast<int>(w % 4u));
        sawLow |= v == 10;
        sawHigh |= v == 13;
    }
    EXPECT_TRUE(sawLow && sawHigh);
}

TEST(Random, FloatDrawIsEvaluatedInExtendedPrecisionAndCanReturnHigh) {
    const float low = 0.1f, high = 0.7f;
    VyFE_MTSRand(11);
    std::vector<uint32_t> words;
    for (int i = 0; i < 4000; ++i) words.push_back(DrawWord());
    VyFE_MTSRand(11);
    int differsFromFloatSpan = 0;
    for (uint32_t w : words) {
        // The remainder modulo 1000001 runs from 0 to 1000000, so r / 1000000 reaches 1 and the
        // draw can return high.
        const long double r = w % 1000001u;
        const float expected = static_cast<float>(low + (r / 1000000.0L) * (static_cast<long double>(high) - low));
        // The same formula with the span rounded to float, kept only for comparison.
        const float floatSpan = static_cast<float>(low + (r / 1000000.0L) * static_cast<float>(high - low));
        differsFromFloatSpan += expected != floatSpan;
        ASSERT_EQ(VyFE_MTRandom(low, high), expected);
    }
    EXPECT_GT(differsFromFloatSpan, 0) << "the inputs must tell the two evaluations apart";

    // Find a draw whose remainder is 1000000 and check that it gives high.
    VyFE_MTSRand(1);
    int before = 0;
    while (VyFE_MTRandom(0, 1000000) != 1000000) ++before;
    VyFE_MTSRand(1);
    // Any unequal bounds use up one word per draw, which brings the float draw to that same word.
    for (int i = 0; i < before; ++i) VyFE_MTRandom(0, 1);
    EXPECT_EQ(VyFE_MTRandom(2.5f, 7.25f), 7.25f);
}

}  // namespace
