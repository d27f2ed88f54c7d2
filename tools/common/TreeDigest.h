#pragma once

#include <string>

class Tree;

// SHA-256 (hex) over the root and then the pool's segments in pool order,
// each as position, direction, restDirection, sideAxis (x, y, z), length,
// thickness and birthTime in little-endian float32 (every NaN as the bits
// 0x7fc00000), then level and childCount in little-endian int32. The exact
// definition is in docs/tree-digest.md.
std::string TreeDigestHex(const Tree& tree);

// Largest weighted distance from the root over all linked segments: the
// sum of level / 2 + 1 over a segment and its ancestors below the root (the
// measure that maxDepth limits).
int TreeMaxDepthLevel(const Tree& tree);
