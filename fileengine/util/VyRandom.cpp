// The library's Mersenne-Twister random source. The seeding is the library's
// own (a 214013/2531011 linear congruential generator scaled by the seed);
// regeneration and tempering are the published MT19937 ones. The object
// cipher's key stream comes from here, so every step is bit-exact.
#include <VyFileEngine/VyRandom.h>

#include "fileengine/util/VyRandomState.h"

#include <cstdint>

namespace {

constexpr int kStateWords = 624;
constexpr int kShift = 397;

struct MersenneState {
    uint32_t words[kStateWords] = {};
    uint32_t index = 0;  // kStateWords: regenerate before the next draw
};

MersenneState g_state;

void Regenerate(MersenneState& st) {
    for (int i = 0; i < kStateWords; ++i) {
        const uint32_t y = (st.words[i] & 0x80000000u) | (st.words[(i + 1) % kStateWords] & 0x7FFFFFFFu);
        st.words[i] = st.words[(i + kShift) % kStateWords] ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
    }
    st.index = 0;
}

uint32_t DrawWord() {
    if (g_state.index >= kStateWords) Regenerate(g_state);
    uint32_t y = g_state.words[g_state.index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

}  // namespace

void VyFE_MTSRand(int iSeed) {
    const uint32_t seed = static_cast<uint32_t>(iSeed);
    uint32_t lcg = seed;
    for (int i = 0; i < kStateWords; ++i) {
        lcg = lcg * 214013u + 2531011u;
        g_state.words[i] = seed * ((lcg >> 16) & 0x7FFFu);
    }
    g_state.index = kStateWords;
}

int VyFE_MTRandom(int iLow, int iHigh) {
    if (iLow == iHigh) return iLow;
    const uint32_t span = static_cast<uint32_t>(iHigh) - static_cast<uint32_t>(iLow) + 1u;
    const uint32_t y = DrawWord();
    // span 0 means the whole 32-bit range (or low > high): no modulus then.
    const uint32_t offset = span ? y % span : y;
    return static_cast<int>(static_cast<uint32_t>(iLow) + offset);
}

float VyFE_MTRandom(float fLow, float fHigh) {
    if (fLow == fHigh) return fLow;
    const uint32_t r = DrawWord() % 1000001u;
    // Evaluated entirely in extended precision and rounded to float once;
    // rounding high - low to float first would change the results.
    const long double low = fLow;
    const long double high = fHigh;
    return static_cast<float>(low + (static_cast<long double>(r) / 1000000.0L) * (high - low));
}

namespace vyfe_internal {
// Read access for white-box tests of the generator state.
const uint32_t* RandomStateWords() { return g_state.words; }
uint32_t RandomStateIndex() { return g_state.index; }
}  // namespace vyfe_internal
