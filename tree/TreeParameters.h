#pragma once

#include <cstdint>

// Species description of a tree: sixteen 32-bit fields in a fixed order.
// Angles are radians, lengths world units, times growth steps. The member
// initialisers are the defaults every new Tree starts from.
struct TreeParameters {
    // Sprouting probability is multiplied by levelDecay^level.
    float levelDecay = 0.8f;
    // Children a segment may get (continuation plus side branches); at most
    // eight can be linked.
    std::int32_t maxChildren = 2;
    // Width of the random jitter of bend and branch angles and of the
    // number of new continuation segments.
    float randomness = 0.1f;
    // Capacity of the node pool.
    std::int32_t maxNodes = 100000;
    // A segment sprouts only while its weighted distance from the root is
    // below this value.
    std::int32_t maxDepth = 18;
    // Side-axis twist per continuation segment; set it with SetTwistAngle.
    float twistAngle = 0.9f;
    // Bend of each continuation segment; the root leans by half of it.
    float bendAngle = 0.3f;
    // Angle between a side branch and its parent.
    float branchAngle = 0.6f;
    // Higher-order branches grow flatter by 1 / (1 + level * flattening).
    float flattening = 0.2f;
    float segmentLength = 0.91f;
    // Resistance to gravity (and leaf droop).
    float stiffness = 4.0f;
    // Pipe-model factor of the thickness.
    float radiusFactor = 1.05f;
    float leafSize = 0.3f;
    // Leaves per thin segment.
    float leafDensity = 3.0f;
    // Requested number of growth steps; while a tree grows it holds the
    // current age, afterwards the final age.
    float growthTime = 65.0f;
    // Seed of the random source for growing.
    std::int32_t seed = 0;

    // Stores the smaller of the requested angle and 2 pi.
    void SetTwistAngle(float angle);
};

static_assert(sizeof(TreeParameters) == 16 * 4, "TreeParameters holds sixteen 32-bit fields");
