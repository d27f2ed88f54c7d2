/*
 * Checks Tree::Generate against the literal reference growth, comparing every segment bit for bit,
 * the leaf and level figures, and how many random values each consumed, across presets and
 * parameter variants. Further tests pin the step schedule and final age, the zero-time, pool-limit
 * and seed cases, child-slot rules, and the figures and digests of the four presets. Growth seeds
 * the shared Random source itself, so a tree does not depend on draws made before it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ReferenceGrowth.h"
#include "engine/core/Random.h"
#include "tools/common/TreeDigest.h"
#include "tree/Tree.h"
#include "tree/TreePreset.h"

namespace {
// The presets every per-preset test loops over.
const TreePreset kPresets[] = {TreePreset::Oak, TreePreset::Birch, TreePreset::Beech, TreePreset::Spruce};

void Grow(Tree& tree, TreePreset preset) {
    ApplyTreePreset(tree.parameters, preset);
    tree.Generate();
}

// Unlike ==, comparing bits tells 0.0 from -0.0 and matches identical NaNs, which the Spruce first
// step produces.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameBits(const Vec3& a, const Vec3& b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }

// Index of a segment: -1 for the root, its pool entry otherwise.
int IndexOf(const Tree& tree, const TreeNode* node) {
    // -2 marks an empty link, kept apart from the root's -1 so an empty slot never matches the
    // root.
    if (node == nullptr) return -2;
    // Pointer difference into the pool, so links in two separate trees compare by position, not
    // address.
    return node == &tree.root ? -1 : static_cast<int>(node - tree.nodePool);
}

void ExpectSameNode(const Tree& a, const TreeNode& x, const Tree& b, const TreeNode& y, int index) {
    ASSERT_TRUE(SameBits(x.position, y.position)) << "segment " << index;
    ASSERT_TRUE(SameBits(x.direction, y.direction)) << "segment " << index;
    ASSERT_TRUE(SameBits(x.restDirection, y.restDirection)) << "segment " << index;
    ASSERT_TRUE(SameBits(x.sideAxis, y.sideAxis)) << "segment " << index;
    ASSERT_TRUE(SameBits(x.length, y.length)) << "segment " << index;
    ASSERT_TRUE(SameBits(x.thickness, y.thickness)) << "segment " << index;
    ASSERT_TRUE(SameBits(x.birthTime, y.birthTime)) << "segment " << index;
    ASSERT_EQ(x.level, y.level) << "segment " << index;
    ASSERT_EQ(x.childCount, y.childCount) << "segment " << index;
    ASSERT_EQ(IndexOf(a, x.parent), IndexOf(b, y.parent)) << "segment " << index;
    for (int slot = 0; slot < kTreeNodeMaxChildren; ++slot)
        ASSERT_EQ(IndexOf(a, x.children[slot]), IndexOf(b, y.children[slot])) << "segment " << index;
}

// Grows with the generator and with the literal reference, then compares
// every segment bit for bit, the figures, and where the random source stands.
void ExpectMatchesReference(const TreeParameters& parameters, int generateCalls = 1) {
    Tree grown;
    Tree reference;
    grown.parameters = parameters;
    reference.parameters = parameters;
    float nextAfterGrown = 0.0f;
    float nextAfterReference = 0.0f;
    // The two growths alternate and each is followed by one draw; since each seeds before drawing,
    // equal follow-up draws show both consumed the same number of values.
    for (int call = 0; call < generateCalls; ++call) {
        grown.Generate();
        nextAfterGrown = Random::NextFloat();
        GrowByTheBook(reference);
        nextAfterReference = Random::NextFloat();
    }
    // Counts must match before both pools are indexed with the same range.
    ASSERT_EQ(grown.nodeCount, reference.nodeCount);
    ExpectSameNode(grown, grown.root, reference, reference.root, -1);
    for (int i = 0; i < grown.nodeCount; ++i)
        ExpectSameNode(grown, grown.nodePool[i], reference, reference.nodePool[i], i);
    EXPECT_EQ(grown.leafCount, reference.leafCount);
    EXPECT_EQ(grown.levelCount, reference.levelCount);
    // Both leave the accumulated age in parameters.growthTime, which the next call takes as its
    // request.
    EXPECT_TRUE(SameBits(grown.parameters.growthTime, reference.parameters.growthTime));
    EXPECT_EQ(nextAfterGrown, nextAfterReference) << "the two growths drew a different number of values";
}

TEST(TreeGrowth, PresetsMatchTheLiteralReference) {
    for (TreePreset preset : kPresets) {
        SCOPED_TRACE(GetTreePresetInfo(preset).name);
        ExpectMatchesReference(MakeTreePresetParameters(preset));
    }
}

TEST(TreeGrowth, VariantsMatchTheLiteralReference) {
    struct Variant {
        const char* what;
        TreePreset preset;
        void (*change)(TreeParameters&);
        int generateCalls;
    };
    // Each variant reaches a case the presets may not: default parameters, another seed, a pool
    // that fills, an early depth cut, a partial last step, ages clamped at 500, wide random
    // angles, maxChildren 11, and a second Generate starting from the age the first left behind.
    const Variant variants[] = {
        {"defaults", TreePreset::Oak, [](TreeParameters& p) { p = TreeParameters(); }, 1},
        {"other seed", TreePreset::Birch, [](TreeParameters& p) { p.seed = 1234; }, 1},
        {"full pool", TreePreset::Spruce, [](TreeParameters& p) { p.maxNodes = 777; }, 1},
        {"deep limit reached early", TreePreset::Beech, [](TreeParameters& p) { p.maxDepth = 3; }, 1},
        {"partial last step", TreePreset::Oak, [](TreeParameters& p) { p.growthTime = 12.37f; }, 1},
        {"long run at the age limit", TreePreset::Oak,
         [](TreeParameters& p) {
             // 520 steps carry the age past 500, so later steps are clamped.
             p.growthTime = 520.0f;
             p.maxNodes = 3000;
         },
         1},
        {"high randomness", TreePreset::Oak,
         [](TreeParameters& p) {
             p.randomness = 3.0f;
             p.growthTime = 20.0f;
         },
         1},
        {"more children than slots", TreePreset::Spruce,
         [](TreeParameters& p) {
             p.maxChildren = 11;
             p.growthTime = 8.0f;
         },
         1},
        {"second Generate continues", TreePreset::Birch, [](TreeParameters& p) { p.growthTime = 6.0f; }, 2},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.what);
        TreeParameters parameters = MakeTreePresetParameters(v.preset);
        v.change(parameters);
        ExpectMatchesReference(parameters, v.generateCalls);
    }
}

TEST(TreeGrowth, StepScheduleAndFinalAge) {
    struct Case {
        float requested;
        float finalAge;
    };
    // 0 gives no step, 0.5 one step to 0.6, 30 thirty full steps, 30.5
    // thirty-one steps with the last one adding 0.5.
    const Case cases[] = {
        {0.0f, 0.1f},
        {0.5f, 0.1f + 0.5f},
        {30.0f, 30.1f},
        {30.5f, 30.6f},
    };
    for (const Case& c : cases) {
        Tree tree;
        ApplyTreePreset(tree.parameters, TreePreset::Birch);
        tree.parameters.growthTime = c.requested;
        tree.Generate();
        EXPECT_NEAR(tree.parameters.growthTime, c.finalAge, 1e-4f) << "requested " << c.requested;
    }

    // The final age is the float sum of the step times, starting at 0.1.
    Tree tree;
    ApplyTreePreset(tree.parameters, TreePreset::Birch);
    tree.parameters.growthTime = 30.5f;
    tree.Generate();
    float age = 0.1f;
    // Summing the step times the same way in float gives the exact bits, which the literal 30.6f
    // need not match.
    for (int i = 0; i < 31; ++i) age = age + (i < 30 ? 1.0f : 0.5f);
    EXPECT_EQ(tree.parameters.growthTime, age);
}

TEST(TreeGrowth, OakFinalAgeIsRequestedPlusOneTenth) {
    Tree tree;
    Grow(tree, TreePreset::Oak);
    float expected = 0.1f;
    // Oak asks for 65 whole steps; the float sum from 0.1 is compared exactly and 65.1 only within
    // a tolerance.
    for (int i = 0; i < 65; ++i) expected += 1.0f;
    EXPECT_EQ(tree.parameters.growthTime, expected);
    EXPECT_NEAR(tree.parameters.growthTime, 65.1f, 1e-4f);
}

TEST(TreeGrowth, ZeroGrowthTimeLeavesTheRootAlone) {
    for (TreePreset preset : kPresets) {
        Tree tree;
        ApplyTreePreset(tree.parameters, preset);
        tree.parameters.growthTime = 0.0f;
        tree.Generate();
        SCOPED_TRACE(GetTreePresetInfo(preset).name);
        EXPECT_TRUE(tree.IsGenerated());
        EXPECT_EQ(tree.nodeCount, 0);
        EXPECT_EQ(tree.root.childCount, 0);
        EXPECT_EQ(tree.root.length, 0.0f);
        EXPECT_EQ(tree.root.thickness, 0.0f);
        // With zero thickness the root gets the full leafDensity truncated to int, and a single
        // level.
        EXPECT_EQ(tree.leafCount, static_cast<int>(tree.parameters.leafDensity));
        EXPECT_EQ(tree.levelCount, 1);
        // Even with no step, the age is reset to 0.1.
        EXPECT_EQ(tree.parameters.growthTime, 0.1f);
    }
}

TEST(TreeGrowth, SpruceFirstGeometryPassIsNotFiniteButFinalTreeIs) {
    Tree firstStep;
    ApplyTreePreset(firstStep.parameters, TreePreset::Spruce);
    firstStep.parameters.growthTime = 1.0f;
    firstStep.Generate();
    ASSERT_GT(firstStep.nodeCount, 0);
    // The root's bent direction normalises the zero vector.
    EXPECT_TRUE(std::isnan(firstStep.root.direction.y));
    // Positions chain from the root's direction, so every segment inherits the NaN.
    for (int i = 0; i < firstStep.nodeCount; ++i)
        EXPECT_TRUE(std::isnan(firstStep.nodePool[i].position.x)) << "segment " << i;

    Tree grown;
    Grow(grown, TreePreset::Spruce);
    auto finite = [](const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    // Directions and positions are recomputed every step, so the first step's NaN does not last; i
    // = -1 covers the root.
    for (int i = -1; i < grown.nodeCount; ++i) {
        const TreeNode& node = i < 0 ? grown.root : grown.nodePool[i];
        ASSERT_TRUE(finite(node.position) && finite(node.direction) && finite(node.sideAxis)) << "segment " << i;
        ASSERT_TRUE(std::isfinite(node.length) && std::isfinite(node.thickness)) << "segment " << i;
    }
}

TEST(TreeGrowth, SlotZeroIsAlwaysTheContinuation) {
    // The first attempt at a childless segment extends, never sprouts.
    for (TreePreset preset : kPresets) {
        Tree tree;
        Grow(tree, preset);
        SCOPED_TRACE(GetTreePresetInfo(preset).name);
        for (int i = -1; i < tree.nodeCount; ++i) {
            const TreeNode& node = i < 0 ? tree.root : tree.nodePool[i];
            for (int slot = 0; slot < node.childCount; ++slot) {
                // Slot 0 keeps the parent's level; every later slot is one level up.
                const int expectedLevel = slot == 0 ? node.level : node.level + 1;
                ASSERT_EQ(node.children[slot]->level, expectedLevel) << "segment " << i << " slot " << slot;
                ASSERT_EQ(node.children[slot]->parent, &node);
            }
            // attempts = maxChildren - childCount keeps childCount from passing maxChildren.
            ASSERT_LE(node.childCount, tree.parameters.maxChildren);
        }
    }
}

TEST(TreeGrowth, SpruceFillsAllEightSlotsAndNoMore) {
    Tree tree;
    Grow(tree, TreePreset::Spruce);
    int fullSegments = 0;
    for (int i = -1; i < tree.nodeCount; ++i) {
        const TreeNode& node = i < 0 ? tree.root : tree.nodePool[i];
        ASSERT_LE(node.childCount, kTreeNodeMaxChildren);
        if (node.childCount == kTreeNodeMaxChildren) ++fullSegments;
    }
    // At least one segment uses every slot, and no segment exceeds kTreeNodeMaxChildren.
    EXPECT_GT(fullSegments, 0);
}

TEST(TreeGrowth, MaxNodesIsAHardLimit) {
    for (int limit : {1, 50, 500}) {
        Tree tree;
        ApplyTreePreset(tree.parameters, TreePreset::Oak);
        tree.parameters.maxNodes = limit;
        tree.Generate();
        // Oak reaches each limit exactly, and the pool is sized to exactly maxNodes.
        EXPECT_EQ(tree.nodeCount, limit);
        EXPECT_EQ(tree.nodePoolCapacity, limit);
        EXPECT_TRUE(tree.IsGenerated());
    }
}

TEST(TreeGrowth, PoolKeepsItsCapacityWhenMaxNodesGrowsLater) {
    Tree tree;
    ApplyTreePreset(tree.parameters, TreePreset::Oak);
    tree.parameters.maxNodes = 40;
    tree.parameters.growthTime = 10.0f;
    tree.Generate();
    ASSERT_EQ(tree.nodeCount, 40);
    tree.parameters.maxNodes = 100000;
    tree.parameters.growthTime = 10.0f;
    tree.Generate();
    // The pool from the first Generate keeps its capacity of 40, so the higher limit adds no
    // segments.
    EXPECT_EQ(tree.nodeCount, 40);
}

TEST(TreeGrowth, NoPoolMeansARootAlone) {
    Tree tree;
    tree.parameters.maxNodes = 0;
    tree.Generate();
    // With no pool there are no segments, yet the root still gets a positive length.
    EXPECT_EQ(tree.nodePool, nullptr);
    EXPECT_EQ(tree.nodeCount, 0);
    EXPECT_TRUE(tree.IsGenerated());
    EXPECT_GT(tree.root.length, 0.0f);
}

TEST(TreeGrowth, TwoRunsGiveTheSameDigestAndSeedsDiffer) {
    for (TreePreset preset : kPresets) {
        Tree first;
        Tree second;
        Grow(first, preset);
        Random::Seed(99u);  // whatever drew in between must not matter
        Random::NextFloat();
        Grow(second, preset);
        EXPECT_EQ(TreeDigestHex(first), TreeDigestHex(second)) << GetTreePresetInfo(preset).name;

        Tree reseeded;
        ApplyTreePreset(reseeded.parameters, preset);
        // Seed plus one must change the digest.
        reseeded.parameters.seed += 1;
        reseeded.Generate();
        EXPECT_NE(TreeDigestHex(first), TreeDigestHex(reseeded)) << GetTreePresetInfo(preset).name;
    }
}

// Pinned results of the four presets; growth changes that move any of them
// change every tree the demo shows.
TEST(TreeGrowth, PresetFiguresAndDigestsArePinned) {
    struct Expected {
        TreePreset preset;
        int nodeCount;
        int leafCount;
        int levelCount;
        const char* digest;
    };
    const Expected expected[] = {
        {TreePreset::Oak, 2061, 6090, 8, "cbc264eb4ed1c672be3e662a77df6ceaa1371bfc3482887c1608a190261f436b"},
        {TreePreset::Birch, 5228, 10291, 7, "0202effd1f2e4525d240907118b5169d2d7ab3a8a60e46b355b28a54e1505a24"},
        {TreePreset::Beech, 6207, 6152, 7, "2fa31b091cd6de5330cd44ef896516d9f61f4774ced237a35bb2e5b24fe2c7d4"},
        {TreePreset::Spruce, 5208, 5123, 6, "1d5d1307066a219bc29cfcc483bfee6b25d5d402bd31a67e8cc78145e86dd9df"},
    };
    // Any change to draw order, rounding or walk order moves these counts and digests.
    for (const Expected& e : expected) {
        Tree tree;
        Grow(tree, e.preset);
        SCOPED_TRACE(GetTreePresetInfo(e.preset).name);
        EXPECT_EQ(tree.nodeCount, e.nodeCount);
        EXPECT_EQ(tree.leafCount, e.leafCount);
        EXPECT_EQ(tree.levelCount, e.levelCount);
        EXPECT_EQ(TreeDigestHex(tree), e.digest);
    }
}

}  // namespace
