// FNV-1a over bytes. The offset basis is the published 64-bit basis with its
// two 32-bit halves exchanged; stored checksums depend on exactly this value.
#include <VyFileEngine/VyHash.h>
#include <cstring>

namespace {

constexpr uint64_t kOffsetBasis = 0x84222325CBF29CE4ull;
constexpr uint64_t kPrime = 0x100000001B3ull;

uint64_t Fnv1a(const unsigned char* p, size_t n) {
    uint64_t h = kOffsetBasis;
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= kPrime;
    }
    return h;
}

}  // namespace

uint64_t VyFE_CreateHash64(const void* pData, int iLength) {
    if (!pData || iLength <= 0) return kOffsetBasis;
    return Fnv1a(static_cast<const unsigned char*>(pData), static_cast<size_t>(iLength));
}

uint64_t VyFE_CreateHash64(const void* pcText) {
    if (!pcText) return kOffsetBasis;
    const char* text = static_cast<const char*>(pcText);
    return Fnv1a(reinterpret_cast<const unsigned char*>(text), std::strlen(text));
}

uint32_t VyFE_CreateHash32(const void* pData, int iLength) {
    const uint64_t h = VyFE_CreateHash64(pData, iLength);
    return static_cast<uint32_t>(h >> 32) ^ static_cast<uint32_t>(h);
}

uint32_t VyFE_CreateHash32(const void* pcText) { return static_cast<uint32_t>(VyFE_CreateHash64(pcText)); }
