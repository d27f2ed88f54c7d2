#pragma once
// Straightforward compressors written directly from the block format rules:
// bit-at-a-time output, the per-byte give-up test, the tree built by the
// plain scan, LZJ candidates from one chain per byte value in a pool of 4095
// entries scanned in full. Slow on purpose; the library's compressors must
// produce exactly the same bytes.
#include <cstdint>
#include <optional>
#include <vector>

namespace reference {

using Bytes = std::vector<uint8_t>;

// nullopt: the compressor gives the input back unchanged.
std::optional<Bytes> HuffmanCompress(const Bytes& input);
std::optional<Bytes> LZJCompress(const Bytes& input);
std::optional<Bytes> ArithCompress(const Bytes& input, const uint32_t* table);

}  // namespace reference
