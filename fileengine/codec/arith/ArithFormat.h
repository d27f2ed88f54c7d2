#pragma once
// Arithmetic-coded blocks. Without a caller table the block starts with the
// coder's table: byte 0 = K, the number of byte values that occur (at most
// 255), then either K records (byte value, 32-bit little-endian count) in
// ascending byte value when 5 K < 1024, or all 256 counts as 32-bit
// little-endian numbers. The coded bytes follow.
#include <cstdint>

namespace vyfe::codec::arith {

constexpr uint32_t kTopValue = 1u << 31;
constexpr uint32_t kBottomValue = 1u << 23;
constexpr uint32_t kShiftBits = 23;
constexpr uint32_t kExtraBits = 7;
constexpr uint32_t kFullTableSize = 1024;

// Header size for a table of counts.
uint32_t TableHeaderSize(const uint32_t counts[256]);

void WriteTableHeader(const uint32_t counts[256], uint8_t* out);

// Reads the table at the head of a block; false when the block is too short
// for it. headerSize receives the number of bytes the table takes.
bool ReadTableHeader(const uint8_t* block, uint32_t size, uint32_t counts[256], uint32_t& headerSize);

}  // namespace vyfe::codec::arith
