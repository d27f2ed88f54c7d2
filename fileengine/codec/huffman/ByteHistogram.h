#pragma once
// Counts the occurrences of every byte value.
#include <cstddef>
#include <cstdint>

namespace vyfe::codec {

void CountBytes(const uint8_t* data, size_t size, uint32_t counts[256]);

}  // namespace vyfe::codec
