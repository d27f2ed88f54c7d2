/*
 * Pins the shared Random generator: the first words and floats after Seed for two seeds, that
 * NextFloat is each word scaled in double and rounded once to float, that reseeding replays the
 * stream, and where the scaling first reaches exactly 1.0f. Every test seeds before drawing
 * because the generator state is shared by all tests.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/Random.h"

namespace {
// The first two NextWord results and, from a fresh Seed, the first two NextFloat results for one
// seed.
struct SeedCase {
    std::uint32_t seed;
    std::uint32_t firstWords[2];
    float firstFloats[2];
};

const SeedCase kSeedCases[] = {
    {1u, {1153612023u, 2368021668u}, {0.26859623f, 0.55134803f}},
    {0u, {1753375543u, 947936829u}, {0.40823954f, 0.22070874f}},
};

TEST(Random, FirstTemperedWordsAfterSeeding) {
    for (const SeedCase& c : kSeedCases) {
        // Seeding inside the loop makes each case start from its own seed, not from where the
        // previous case stopped.
        Random::Seed(c.seed);
        EXPECT_EQ(Random::NextWord(), c.firstWords[0]) << "seed " << c.seed;
        EXPECT_EQ(Random::NextWord(), c.firstWords[1]) << "seed " << c.seed;
    }
}

TEST(Random, FirstFloatsAfterSeeding) {
    for (const SeedCase& c : kSeedCases) {
        Random::Seed(c.seed);
        EXPECT_FLOAT_EQ(Random::NextFloat(), c.firstFloats[0]) << "seed " << c.seed;
        EXPECT_FLOAT_EQ(Random::NextFloat(), c.firstFloats[1]) << "seed " << c.seed;
    }
}

TEST(Random, FloatIsWordTimesDecimalMultiplierInDouble) {
    Random::Seed(1234u);
    std::uint32_t words[700];
    for (std::uint32_t& word : words) word = Random::NextWord();
    // The same seed replays the same words, so each float can be checked against the word recorded
    // at that position.
    Random::Seed(1234u);
    // 700 draws cross the twist at position 624.
    for (std::uint32_t word : words)
        ASSERT_EQ(Random::NextFloat(), static_cast<float>(static_cast<double>(word) * 2.328306437e-10));
}

TEST(Random, ReseedingRepeatsTheSequence) {
    Random::Seed(77u);
    const float a = Random::NextFloat();
    Random::NextFloat();
    Random::Seed(77u);
    EXPECT_EQ(Random::NextFloat(), a);
}

TEST(Random, LargestWordsGiveExactlyOne) {
    // The multiplier lies slightly above 2^-32.
    EXPECT_EQ(static_cast<float>(4294967295.0 * 2.328306437e-10), 1.0f);
    // Every word from 4294967168 up rounds to 1.0f, so the top of NextFloat's range is reached
    // when such a word is drawn; one word lower stays below 1.
    EXPECT_EQ(static_cast<float>(4294967168.0 * 2.328306437e-10), 1.0f);
    EXPECT_LT(static_cast<float>(4294967167.0 * 2.328306437e-10), 1.0f);
}
}  // namespace
