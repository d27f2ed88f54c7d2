#include "engine/core/Random.h"

namespace {
constexpr int kShift = 397;
constexpr std::uint32_t kMatrixA = 0x9908b0dfu;
constexpr std::uint32_t kUpperMask = 0x80000000u;
constexpr std::uint32_t kLowerMask = 0x7fffffffu;
}  // namespace

std::uint32_t Random::state[Random::kStateSize] = {};
// Unseeded, the state is all zeros and the first draw twists it.
int Random::position = Random::kStateSize;

void Random::Seed(std::uint32_t seed) {
    for (std::uint32_t i = 0; i < kStateSize; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, as the seeding requires.
        if (i % 2 == 1)
            state[i] = seed + 527u * i;
        else
            state[i] = i * (seed * 74111u + 2135u);
    }
    Twist();
    position = kStateSize;
}

// Mixes word i with words i + 1 and i + 397 (wrapping around the state).
std::uint32_t Random::TwistedWord(std::uint32_t current, std::uint32_t following, std::uint32_t distant) {
    const std::uint32_t y = (current & kUpperMask) | (following & kLowerMask);
    // The matrix term applies when the low bit of y is set; a mask instead of
    // a branch, since that bit is as good as random.
    return distant ^ (y >> 1) ^ ((0u - (y & 1u)) & kMatrixA);
}

// Updates the words in place in index order, so from word 227 on the distant
// word is one already twisted, and the last word mixes with the new word 0.
// The three ranges spare the wrap-around arithmetic.
void Random::Twist() {
    constexpr int kWrapped = kStateSize - kShift;
    for (int i = 0; i < kWrapped; ++i) state[i] = TwistedWord(state[i], state[i + 1], state[i + kShift]);
    for (int i = kWrapped; i < kStateSize - 1; ++i) state[i] = TwistedWord(state[i], state[i + 1], state[i - kWrapped]);
    state[kStateSize - 1] = TwistedWord(state[kStateSize - 1], state[0], state[kShift - 1]);
}
