#pragma once
#include <VyFileEngine/VyExport.h>

// The library's process-wide pseudo-random source (a Mersenne Twister with a
// seeding of its own). Its exact sequence is part of the encrypted data
// format. No lock: use it from one thread at a time.

VYFE_API void VyFE_MTSRand(int iSeed);
// A number from iLow to iHigh, both included; iLow without a draw when equal.
VYFE_API int VyFE_MTRandom(int iLow, int iHigh);
// A float from fLow to fHigh, both included; fLow without a draw when equal.
VYFE_API float VyFE_MTRandom(float fLow, float fHigh);
