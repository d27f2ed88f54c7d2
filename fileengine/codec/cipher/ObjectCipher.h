#pragma once
// The object cipher with a key stream of its own: the same bytes as
// VyFE_CryptObject, but the process-wide random source is left alone, so
// objects can be encrypted and decrypted on several threads at once.
#include <cstdint>

namespace vyfe::cipher {

void CryptObject(unsigned char* data, const char* password, int32_t length);

}  // namespace vyfe::cipher
