#pragma once

#include <cstdint>

#include "engine/core/Vec3.h"

// A segment has at most this many child slots.
inline constexpr int kTreeNodeMaxChildren = 8;

// One straight branch segment. The base point of a child is the tip of its
// parent; child slot 0 is the continuation of the same branch whenever the
// segment has children, further slots start side branches one level higher.
struct TreeNode {
    Vec3 position;       // base point, tree space (root at the origin, y up)
    Vec3 direction;      // growth direction after the gravity bend
    Vec3 restDirection;  // growth direction before the gravity bend
    Vec3 sideAxis;       // reference axis across the segment; not always unit length
    float length;
    float thickness;  // pipe-model thickness; the bark radius is half of it
    float birthTime;  // tree age at which the segment was created
    std::int32_t childCount;
    std::int32_t level;  // 0 for the trunk, +1 per side branch
    // Set by the bark mesh builder: low 24 bits first vertex of the end ring,
    // high 8 bits its signed rotation in ring steps.
    std::int32_t ringInfo;
    TreeNode* parent;
    TreeNode* children[kTreeNodeMaxChildren];
};
