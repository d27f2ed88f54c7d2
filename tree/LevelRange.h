#pragma once

#include <cstdint>

// One run of branch levels in the bark index buffer.
struct LevelRange {
    std::int32_t indexEnd;     // bark indices from the buffer start through this range
    std::int32_t branchCount;  // segments in the range that start a branch
    std::int32_t lastLevel;    // last level contained in the range
};
