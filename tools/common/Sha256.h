#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// SHA-256 (FIPS 180-4), fed incrementally.
class Sha256 {
public:
    static constexpr std::size_t kDigestSize = 32;

    Sha256();
    void Update(const void* data, std::size_t size);
    // Finishes the message; the object must not be updated afterwards.
    void Finish(std::uint8_t (&digest)[kDigestSize]);
    // Finishes and returns the digest as 64 lower-case hex digits.
    std::string FinishHex();

private:
    void ProcessBlock(const std::uint8_t* block);

    std::uint32_t state[8];
    std::uint8_t buffer[64];
    std::size_t buffered;
    std::uint64_t totalBytes;
};
