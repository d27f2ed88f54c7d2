#pragma once
#include <VyFileEngine/VyExport.h>
#include <cstdint>

// FNV-1a hashes; the 64-bit form is the checksum of archive objects and
// compressed single files.

VYFE_API uint64_t VyFE_CreateHash64(const void* pData, int iLength);
// Hash of a zero-terminated byte string, terminator excluded.
VYFE_API uint64_t VyFE_CreateHash64(const void* pcText);
// High half XOR low half of the 64-bit hash.
VYFE_API uint32_t VyFE_CreateHash32(const void* pData, int iLength);
// Low half of the text's 64-bit hash (not folded).
VYFE_API uint32_t VyFE_CreateHash32(const void* pcText);
