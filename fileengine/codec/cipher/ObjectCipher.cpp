// Password stream cipher for stored objects: every byte is XORed with a key
// byte drawn from the library's random source, seeded from the password.
// Applying it twice with the same password restores the data. The key stream
// depends on a 32-bit seed only, so this hides data from casual reading and
// no more; the stored format fixes it.
#include <VyFileEngine/VyCrypt.h>
#include <VyFileEngine/VyRandom.h>
#include <VyFileEngine/VyResult.h>

#include <cstring>

namespace {

// p0 + sum of p(i-1) * p(i) for i = 1 .. m-1 over the password bytes read as
// signed 8-bit values, wrapping in 32 bits.
int SeedFromPassword(const char* password, size_t m) {
    auto at = [&](size_t i) { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(password[i]))); };
    uint32_t seed = at(0);
    for (size_t i = 1; i < m; ++i) seed += at(i - 1) * at(i);
    return static_cast<int>(seed);
}

}  // namespace

VyResult VyFE_CryptObject(unsigned char* pData, const char* pcPassword, int32_t iLength) {
    if (!pcPassword) {
        VyFE_WriteLogEntry("FEHLER: Ohne Passwort kann nicht verschlüsselt werden.");
        return VyResultOk;
    }
    if (!pData) {
        VyFE_WriteLogEntry("FEHLER: Keine Daten zum Verschlüsseln.");
        return VyResultOk;
    }
    VyFE_WriteLogEntry("INFO: Daten werden verschlüsselt.\t\t\tVyFile.VyFE_CryptObject");

    // Key positions run from 0 to m, the password length modulo 256; for
    // long passwords position m is an ordinary character.
    const size_t m = std::strlen(pcPassword) % 256;
    VyFE_MTSRand(SeedFromPassword(pcPassword, m));
    const int highestPosition = static_cast<int>(m);
    for (int32_t i = 0; i < iLength; ++i) {
        const int j = VyFE_MTRandom(0, highestPosition);
        const int k = VyFE_MTRandom(0, 255);
        pData[i] ^= static_cast<unsigned char>(k ^ static_cast<unsigned char>(pcPassword[j]));
    }
    return VyResultOk;
}
