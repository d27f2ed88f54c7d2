#include "engine/core/Random.h"

namespace
{
constexpr int kShift = 397;
constexpr std::uint32_t kMatrixA = 0x9908b0dfu;
constexpr std::uint32_t kUpperMask = 0x80000000u;
constexpr std::uint32_t kLowerMask = 0x7fffffffu;
}  // namespace

std::uint32_t Random::state[Random::kStateSize] = {};
// Unseeded, the state is all zeros and the first draw twists it.
int Random::position = Random::kStateSize;

void Random::Seed(std::uint32_t seed)
{
    for (std::uint32_t i = 0; i < kStateSize; ++i)
    {
        // Unsigned arithmetic wraps modulo 2^32, as the seeding requires.
        if (i % 2 == 1)
            state[i] = seed + 527u * i;
        else
            state[i] = i * (seed * 74111u + 2135u);
    }
    Twist();
    position = kStateSize;
}

void Random::Twist()
{
    for (int i = 0; i < kStateSize; ++i)
    {
        const std::uint32_t y = (state[i] & kUpperMask) | (state[(i + 1) % kStateSize] & kLowerMask);
        std::uint32_t next = state[(i + kShift) % kStateSize] ^ (y >> 1);
        if (y & 1u)
            next ^= kMatrixA;
        state[i] = next;
    }
}
