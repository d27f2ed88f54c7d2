#pragma once
// Merges the per-level entries of the bark mesh in place into a short list of
// ranges and returns how many are in use. Level 0 always forms the first
// range; a later range absorbs levels while its index count is below a
// threshold that doubles with every new range, so the last range's indexEnd
// is the total index count.
#include <cstdint>

#include "tree/LevelRange.h"

std::int32_t MergeLevelRanges(LevelRange* ranges, std::int32_t levelCount);
