// Password stream cipher for stored objects: every byte is XORed with a key
// byte drawn from a Mersenne-Twister source seeded from the password.
// Applying it twice with the same password restores the data. The key stream
// depends on a 32-bit seed only, so this hides data from casual reading and
// no more; the stored format fixes it.
#include <VyFileEngine/VyCrypt.h>
#include <VyFileEngine/VyRandom.h>
#include <VyFileEngine/VyResult.h>

#include "fileengine/codec/cipher/ObjectCipher.h"
#include "fileengine/util/VyFailIf.h"
#include "fileengine/util/VyRandomState.h"

#include <cstring>

namespace {

// p0 + sum of p(i-1) * p(i) for i = 1 .. m-1 over the password bytes read as
// signed 8-bit values, wrapping in 32 bits.
int SeedFromPassword(const char* password, size_t m) {
    auto at = [&](size_t i) {
        return static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(password[i])));
    };
    uint32_t seed = at(0);
    for (size_t i = 1; i < m; ++i) seed += at(i - 1) * at(i);
    return static_cast<int>(seed);
}

// Key positions run from 0 to m, the password length modulo 256; for long
// passwords position m is an ordinary character.
void ApplyKeyStream(vyfe_internal::MersenneSource& source, unsigned char* data, const char* password, int32_t length) {
    const size_t m = std::strlen(password) % 256;
    source.Seed(SeedFromPassword(password, m));
    const int highestPosition = static_cast<int>(m);
    for (int32_t i = 0; i < length; ++i) {
        const int j = source.DrawInRange(0, highestPosition);
        const int k = source.DrawInRange(0, 255);
        data[i] ^= static_cast<unsigned char>(k ^ static_cast<unsigned char>(password[j]));
    }
}

bool CheckArguments(const unsigned char* data, const char* password) {
    VYFE_FAIL_IF(!password, false, "FEHLER: Ohne Passwort kann nicht verschlüsselt werden.");
    VYFE_FAIL_IF(!data, false, "FEHLER: Keine Daten zum Verschlüsseln.");
    VyFE_WriteLogEntry("INFO: Daten werden verschlüsselt.\t\t\tVyFile.VyFE_CryptObject");
    return true;
}

}  // namespace

// The public call draws from the process-wide source, which it leaves
// seeded from the password as it always did.
VyResult VyFE_CryptObject(unsigned char* pData, const char* pcPassword, int32_t iLength) {
    if (CheckArguments(pData, pcPassword))
        ApplyKeyStream(vyfe_internal::ProcessWideSource(), pData, pcPassword, iLength);
    return VyResultOk;
}

namespace vyfe::cipher {

void CryptObject(unsigned char* data, const char* password, int32_t length) {
    if (!CheckArguments(data, password)) return;
    vyfe_internal::MersenneSource source;
    ApplyKeyStream(source, data, password, length);
}

}  // namespace vyfe::cipher
