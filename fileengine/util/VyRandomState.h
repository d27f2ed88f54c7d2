#pragma once
#include <cstdint>

// White-box view of the library's random source (tests only).
namespace vyfe_internal {
const uint32_t* RandomStateWords();  // 624 words
uint32_t RandomStateIndex();
}  // namespace vyfe_internal
