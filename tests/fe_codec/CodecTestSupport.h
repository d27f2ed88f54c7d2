#pragma once
// Helpers shared by the coder tests: owning wrappers around the C-style
// coder calls, the log book as a list of messages, and input generators.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace codectest {

using Bytes = std::vector<uint8_t>;

Bytes FromHex(const std::string& hex);
std::string ToHex(const Bytes& bytes);
Bytes FromText(const std::string& text);

// Compressors: nullopt when the input pointer came back (length unchanged).
std::optional<Bytes> HuffmanCompress(Bytes input);
std::optional<Bytes> LZJCompress(Bytes input);
std::optional<Bytes> ArithCompress(Bytes input, const uint32_t* table = nullptr);
// Decompressors: nullopt for a rejected block.
std::optional<Bytes> HuffmanDecompress(const Bytes& block, uint32_t uncompressedLength);
std::optional<Bytes> LZJDecompress(const Bytes& block, uint32_t uncompressedLength);
std::optional<Bytes> ArithDecompress(const Bytes& block, uint32_t uncompressedLength, const uint32_t* table = nullptr);

// Starts the log book in a private scratch directory (once per process) and
// returns the messages written since the previous call, time stamps removed.
std::vector<std::string> TakeLogMessages();

// Deterministic inputs.
Bytes RandomBytes(size_t size, uint32_t seed);
Bytes EnglishLikeText(size_t size, uint32_t seed);
Bytes Runs(size_t size, uint32_t seed);  // long runs of few values
Bytes Periodic(size_t size, size_t period, uint32_t seed);
Bytes Skewed(size_t size);            // Fibonacci-like counts: very long codes
Bytes OwnExecutable(size_t maxSize);  // a real binary

}  // namespace codectest
