/*
 * Checks the tree data model before any growth happens. A default-constructed Tree has no pool, no
 * meshes and a zeroed root. Each preset fills every TreeParameters field from a fixed table, and
 * presets are found by their exact lower-case name. SetTwistAngle clamps its value at kTwoPi, and
 * the node pool gives out entries in order until maxNodes is reached. Each test builds its own
 * Tree or TreeParameters, so no state carries from one test to the next.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/ScalarMath.h"
#include "tree/Tree.h"
#include "tree/TreePreset.h"

namespace {
TEST(TreeModel, NewTreeIsCreatedWithDefaultsAndZeroRoot) {
    Tree tree;
    EXPECT_EQ(tree.state, TreeState::Created);
    EXPECT_FALSE(tree.IsGenerated());
    EXPECT_EQ(tree.nodePool, nullptr);
    EXPECT_EQ(tree.nodeCount, 0);
    EXPECT_EQ(tree.root.parent, nullptr);
    EXPECT_EQ(tree.root.childCount, 0);
    EXPECT_EQ(tree.root.length, 0.0f);
    EXPECT_EQ(tree.root.thickness, 0.0f);
    EXPECT_EQ(tree.root.birthTime, 0.0f);
    for (TreeNode* child : tree.root.children) EXPECT_EQ(child, nullptr);
    EXPECT_EQ(tree.leafCount, 0);
    EXPECT_EQ(tree.levelCount, 0);
    EXPECT_EQ(tree.barkVertices, nullptr);
    EXPECT_EQ(tree.leafTexture, nullptr);

    const TreeParameters defaults;
    // memcmp compares every byte of the struct, padding included. The tree's parameters must
    // therefore be byte-identical to a freshly default-constructed TreeParameters, not just equal
    // field by field.
    EXPECT_EQ(std::memcmp(&tree.parameters, &defaults, sizeof defaults), 0);
    EXPECT_EQ(defaults.maxChildren, 2);
    EXPECT_EQ(defaults.segmentLength, 0.91f);
    EXPECT_EQ(defaults.growthTime, 65.0f);
    EXPECT_EQ(defaults.seed, 0);
}

TEST(TreeModel, PresetsDifferFromDefaultsAsTabled) {
    // One expected value per TreeParameters field, except maxNodes. The loop checks that every
    // preset sets maxNodes to 100000.
    struct Row {
        TreePreset preset;
        float levelDecay;
        int maxChildren;
        float randomness;
        int maxDepth;
        float twistAngle, bendAngle, branchAngle, flattening, segmentLength, stiffness, radiusFactor, leafSize,
            leafDensity, growthTime;
        int seed;
    };
    const Row rows[] = {
        {TreePreset::Oak, 0.8f, 2, 0.1f, 18, 0.9f, 0.3f, 0.6f, 0.2f, 0.5f, 4.0f, 1.05f, 0.3f, 3.0f, 65.0f, 0},
        {TreePreset::Birch, 0.8f, 3, 0.0f, 14, 1.1f, 0.1f, 1.3f, 0.0f, 0.91f, 0.1f, 1.03f, 0.2f, 2.0f, 30.0f, 2},
        {TreePreset::Beech, 0.8f, 3, 0.0f, 14, 1.1f, 0.1f, 1.3f, 4.0f, 0.8f, 5.0f, 1.02f, 0.3f, 1.5f, 30.0f, 3},
        {TreePreset::Spruce, 0.3f, 8, 0.05f, 10, 0.9f, 0.0f, 0.9f, 0.1f, 0.8f, 1.0f, 1.02f, 0.6f, 1.0f, 15.0f, 5},
    };
    for (const Row& r : rows) {
        const TreeParameters p = MakeTreePresetParameters(r.preset);
        // Adds the preset's name to any failure reported in this iteration of the loop.
        SCOPED_TRACE(GetTreePresetInfo(r.preset).name);
        EXPECT_EQ(p.levelDecay, r.levelDecay);
        EXPECT_EQ(p.maxChildren, r.maxChildren);
        EXPECT_EQ(p.randomness, r.randomness);
        EXPECT_EQ(p.maxNodes, 100000);
        EXPECT_EQ(p.maxDepth, r.maxDepth);
        EXPECT_EQ(p.twistAngle, r.twistAngle);
        EXPECT_EQ(p.bendAngle, r.bendAngle);
        EXPECT_EQ(p.branchAngle, r.branchAngle);
        EXPECT_EQ(p.flattening, r.flattening);
        EXPECT_EQ(p.segmentLength, r.segmentLength);
        EXPECT_EQ(p.stiffness, r.stiffness);
        EXPECT_EQ(p.radiusFactor, r.radiusFactor);
        EXPECT_EQ(p.leafSize, r.leafSize);
        EXPECT_EQ(p.leafDensity, r.leafDensity);
        EXPECT_EQ(p.growthTime, r.growthTime);
        EXPECT_EQ(p.seed, r.seed);
    }
}

TEST(TreeModel, PresetOverwritesEveryFieldOfChangedParameters) {
    for (int i = 0; i < kTreePresetCount; ++i) {
        // Casting 0 to kTreePresetCount - 1 assumes the preset enum values are numbered
        // contiguously from zero.
        const TreePreset preset = static_cast<TreePreset>(i);
        SCOPED_TRACE(GetTreePresetInfo(preset).name);
        // A value no preset uses in any field.
        TreeParameters changed{
            .levelDecay = -7.0f,
            .maxChildren = -7,
            .randomness = -7.0f,
            .maxNodes = -7,
            .maxDepth = -7,
            .twistAngle = -7.0f,
            .bendAngle = -7.0f,
            .branchAngle = -7.0f,
            .flattening = -7.0f,
            .segmentLength = -7.0f,
            .stiffness = -7.0f,
            .radiusFactor = -7.0f,
            .leafSize = -7.0f,
            .leafDensity = -7.0f,
            .growthTime = -7.0f,
            .seed = -7,
        };
        // Any field that ApplyTreePreset does not assign keeps its -7. The byte comparison below
        // then fails.
        ApplyTreePreset(changed, preset);
        const TreeParameters expected = MakeTreePresetParameters(preset);
        // The byte comparison also covers fields that the table in the test above does not list.
        EXPECT_EQ(std::memcmp(&changed, &expected, sizeof expected), 0);
    }
}

TEST(TreeModel, PresetNamesAndTexturePaths) {
    const TreePresetInfo& spruce = GetTreePresetInfo(TreePreset::Spruce);
    EXPECT_STREQ(spruce.name, "spruce");
    EXPECT_STREQ(spruce.barkTexture, "textures\\BarkSpruce.bmp");
    EXPECT_STREQ(spruce.leafTexture, "textures\\LeafSpruce.bmp");
    EXPECT_STREQ(GetTreePresetInfo(TreePreset::Oak).leafTexture, "textures\\LeafOak.bmp");
    TreePreset found = TreePreset::Oak;
    // Lookup is by exact lower-case name. "Beech" with a capital fails, and "default" is not a
    // preset name.
    EXPECT_TRUE(FindTreePreset("beech", found));
    EXPECT_EQ(found, TreePreset::Beech);
    EXPECT_FALSE(FindTreePreset("Beech", found));
    EXPECT_FALSE(FindTreePreset("default", found));
}

TEST(TreeModel, TwistAngleIsLimitedToTwoPi) {
    TreeParameters p;
    // Values up to kTwoPi are stored as given.
    p.SetTwistAngle(1.1f);
    EXPECT_EQ(p.twistAngle, 1.1f);
    // 7.0 is above 2π (about 6.283), so the setter stores kTwoPi instead.
    p.SetTwistAngle(7.0f);
    EXPECT_EQ(p.twistAngle, kTwoPi);
    p.SetTwistAngle(kTwoPi);
    EXPECT_EQ(p.twistAngle, kTwoPi);
}

TEST(TreeModel, AllocationLinksSlotsInOrderAndStopsAtTheLimit) {
    Tree tree;
    // A limit of 10 pool entries: nine children of the root, one parentless node, then the pool is
    // exhausted.
    tree.parameters.maxNodes = 10;
    tree.AllocateNodePool();
    TreeNode* children[9];
    // The ninth call finds all kTreeNodeMaxChildren slots of the root already filled.
    for (TreeNode*& child : children) child = tree.AllocateNode(&tree.root);
    EXPECT_EQ(tree.root.childCount, kTreeNodeMaxChildren);
    // Slots fill in allocation order, and each allocation takes the next pool entry, so slot k
    // holds nodePool[k].
    for (int slot = 0; slot < kTreeNodeMaxChildren; ++slot) EXPECT_EQ(tree.root.children[slot], &tree.nodePool[slot]);
    // A ninth child still belongs to the root but cannot be linked.
    ASSERT_NE(children[8], nullptr);
    EXPECT_EQ(children[8]->parent, &tree.root);
    // A node with no parent still uses up a pool entry. As the tenth, it leaves nothing for the
    // next call, which returns nullptr.
    EXPECT_NE(tree.AllocateNode(nullptr), nullptr);
    EXPECT_EQ(tree.AllocateNode(&tree.root), nullptr);
    EXPECT_EQ(tree.nodeCount, 10);
}
}  // namespace
