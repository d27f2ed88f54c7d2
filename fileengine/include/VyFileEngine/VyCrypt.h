#pragma once
#include <VyFileEngine/VyExport.h>
#include <VyFileEngine/VyResult.h>
#include <cstdint>

// Encrypts or decrypts the first iLength bytes of pData in place under a
// password (applying it twice restores the data). It reseeds the library's
// random source. This is an obfuscation, not strong encryption: the key
// stream depends on a 32-bit seed only. Returns VyResultOk in every case; a
// missing password or missing data leaves the data unchanged.
VYFE_API VyResult VyFE_CryptObject(unsigned char* pData, const char* pcPassword, int32_t iLength);
