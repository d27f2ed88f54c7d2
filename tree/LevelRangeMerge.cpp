/*
 * Folds the per-level entries into ranges in place, writing each new range right after the last
 * one kept, at index i - merged + 1, which never passes i.
 */
#include "tree/LevelRangeMerge.h"

std::int32_t MergeLevelRanges(LevelRange* R, std::int32_t levelCount) {
    if (levelCount <= 0) return 0;
    R[0].lastLevel = 0;
    std::int32_t merged = 1;
    std::int32_t group = R[0].indexEnd;
    std::int32_t threshold = R[0].indexEnd;
    for (std::int32_t i = 1; i < levelCount; ++i) {
        const std::int32_t j = i - merged;  // the last range so far
        if (group < threshold) {
            group += R[i].indexEnd - R[j].indexEnd;
            R[j].indexEnd = R[i].indexEnd;
            R[j].branchCount += R[i].branchCount;
            R[j].lastLevel = i;
            merged += 1;
        } else {
            threshold = threshold * 2;
            group = R[i].indexEnd - R[j].indexEnd;
            R[j + 1] = LevelRange{R[i].indexEnd, R[i].branchCount, i};
        }
    }
    // The variable merged counts absorbed levels plus one; for example, 5 levels with 2 absorbed
    // give 5 + 1 - 3 = 3 ranges.
    return levelCount + 1 - merged;
}
