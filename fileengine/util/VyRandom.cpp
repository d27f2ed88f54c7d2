// The library's process-wide Mersenne-Twister random source (the generator
// itself is in VyRandomState.h).
#include <VyFileEngine/VyRandom.h>

#include "fileengine/util/VyRandomState.h"

#include <cstdint>

namespace {

vyfe_internal::MersenneSource g_source;

}  // namespace

void VyFE_MTSRand(int iSeed) { g_source.Seed(iSeed); }

int VyFE_MTRandom(int iLow, int iHigh) { return g_source.DrawInRange(iLow, iHigh); }

float VyFE_MTRandom(float fLow, float fHigh) {
    if (fLow == fHigh) return fLow;
    const uint32_t r = g_source.DrawWord() % 1000001u;
    // Evaluated entirely in extended precision and rounded to float once;
    // rounding high - low to float first would change the results.
    const long double low = fLow;
    const long double high = fHigh;
    return static_cast<float>(low + (static_cast<long double>(r) / 1000000.0L) * (high - low));
}

namespace vyfe_internal {
MersenneSource& ProcessWideSource() { return g_source; }

// Read access for white-box tests of the generator state.
const uint32_t* RandomStateWords() { return g_source.words; }
uint32_t RandomStateIndex() { return g_source.index; }
}  // namespace vyfe_internal
