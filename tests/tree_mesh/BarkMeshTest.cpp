#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "HandBuiltTree.h"
#include "tree/CpuMesh.h"
#include "tree/LevelRangeMerge.h"
#include "tree/MeshVertex.h"
#include "tree/SideCount.h"
#include "tree/Strip.h"
#include "tree/Tree.h"
#include "tree/TreePreset.h"

namespace {

const char* const kMismatchLine =
    "Error: [Tree::TriangulateCylindrical] The generated number of indices and vertices does not match the "
    "expected value.\n";

const CpuVertexSink& Vertices(const Tree& tree) { return *static_cast<const CpuVertexSink*>(tree.barkVertices); }
const CpuIndexSink& Indices(const Tree& tree) { return *static_cast<const CpuIndexSink*>(tree.barkIndices); }

BarkVertex VertexAt(const CpuVertexSink& sink, int i) {
    BarkVertex v;
    std::memcpy(&v, sink.data.data() + static_cast<size_t>(i) * sizeof(BarkVertex), sizeof v);
    return v;
}

TEST(SideCountTest, FollowsThicknessTimesRingScaleWithinFourToEighteen) {
    const struct {
        float thickness;
        int sides;
    } cases[] = {{0.0f, 4}, {0.2499f, 4}, {0.25f, 5}, {0.5f, 10}, {0.8999f, 17}, {0.9f, 18}, {5.0f, 18}, {NAN, 4}};
    for (const auto& c : cases) EXPECT_EQ(SideCount(c.thickness, 20.0f), c.sides) << c.thickness;
}

std::vector<std::vector<uint32_t>> Triangles(const CpuIndexSink& sink) {
    std::vector<std::vector<uint32_t>> out;
    for (size_t i = 0; i + 2 < sink.indices.size(); i += 3)
        out.push_back({sink.indices[i], sink.indices[i + 1], sink.indices[i + 2]});
    return out;
}

TEST(StripTest, ProducesTheTrianglesInOrder) {
    using Tri = std::vector<uint32_t>;
    const struct {
        int a, b;
        uint32_t S, E;
        std::vector<Tri> triangles;
    } cases[] = {
        // A fan onto the apex of a cone.
        {4, 1, 0, 4, {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}}},
        // Equal rings: one triangle of each kind per step.
        {4, 4, 0, 4, {{0, 1, 4}, {4, 1, 5}, {1, 2, 5}, {5, 2, 6}, {2, 3, 6}, {6, 3, 7}}},
        // A smaller end ring advances every other step.
        {5, 3, 10, 20, {{10, 11, 20}, {11, 12, 20}, {20, 12, 21}, {12, 13, 21}, {13, 14, 21}, {21, 14, 22}}},
    };
    for (const auto& c : cases) {
        CpuIndexSink sink(100, 100);
        const int added = Strip(sink, c.a, c.b, c.S, c.E);
        EXPECT_EQ(added, static_cast<int>(c.triangles.size()) * 3) << c.a << "," << c.b;
        EXPECT_EQ(Triangles(sink), c.triangles) << c.a << "," << c.b;
    }
}

TEST(StripTest, TriangleCountIsBothRingsLessTwoWhenTheEndRingIsNotLarger) {
    for (int a = 2; a <= 18; ++a) {
        for (int b = 1; b <= a; ++b) {
            CpuIndexSink sink(1000, 1000);
            const int expected = b == 1 ? a - 1 : (a - 1) + (b - 1);
            EXPECT_EQ(Strip(sink, a, b, 0, 100), expected * 3) << a << "," << b;
        }
    }
    // A larger end ring gets fewer triangles than that.
    CpuIndexSink sink(1000, 1000);
    EXPECT_LT(Strip(sink, 4, 10, 0, 100), (3 + 9) * 3);
}

TEST(LevelRangeMergeTest, MergesAHandMadeTable) {
    LevelRange ranges[] = {{100, 1, 0}, {150, 2, 0}, {260, 3, 0}, {300, 4, 0}, {700, 5, 0}, {720, 6, 0}};
    ASSERT_EQ(MergeLevelRanges(ranges, 6), 4);
    const LevelRange expected[] = {{100, 1, 0}, {300, 9, 3}, {700, 5, 4}, {720, 6, 5}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ranges[i].indexEnd, expected[i].indexEnd) << i;
        EXPECT_EQ(ranges[i].branchCount, expected[i].branchCount) << i;
        EXPECT_EQ(ranges[i].lastLevel, expected[i].lastLevel) << i;
    }
    LevelRange single[] = {{42, 1, 7}};
    EXPECT_EQ(MergeLevelRanges(single, 1), 1);
    EXPECT_EQ(single[0].lastLevel, 0);
}

TEST(TriangulateTest, AnUngeneratedTreeIsRefusedWithTheMessage) {
    CpuMeshFactory sinks;
    Tree tree;
    tree.meshSinks = &sinks;
    testing::internal::CaptureStderr();
    tree.TriangulateCylindrical(20.0f);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: [Tree::TriangulateCylindrical] Tree is not generated - triangualtion not possible.\n");
    EXPECT_EQ(tree.barkVertices, nullptr);
    EXPECT_EQ(tree.barkIndices, nullptr);
    EXPECT_EQ(tree.levelRanges, nullptr);
}

TEST(TriangulateTest, ATreeGrownForNoTimeIsOneConeOfFiveVerticesAndNineIndices) {
    CpuMeshFactory sinks;
    Tree tree;
    tree.meshSinks = &sinks;
    tree.parameters.growthTime = 0.0f;
    tree.Generate();
    testing::internal::CaptureStderr();
    tree.TriangulateCylindrical(20.0f);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(tree.barkVertices, nullptr);
    EXPECT_EQ(tree.barkVertices->Count(), 5);
    EXPECT_EQ(tree.barkIndices->Count(), 9);
    for (int i = 0; i < 5; ++i) {
        const BarkVertex v = VertexAt(Vertices(tree), i);
        EXPECT_EQ(v.position.x, 0.0f);
        EXPECT_EQ(v.position.y, 0.0f);
        EXPECT_EQ(v.position.z, 0.0f);
    }
    EXPECT_EQ(Indices(tree).indices, (std::vector<uint32_t>{0, 1, 4, 1, 2, 4, 2, 3, 4}));
    EXPECT_EQ(tree.levelRangeCount, 1);
    EXPECT_EQ(tree.levelRanges[0].indexEnd, 9);
}

TEST(TriangulateTest, ATrunkWithoutSideBranchesIsOneLevelRange) {
    CpuMeshFactory sinks;
    Tree tree;
    tree.meshSinks = &sinks;
    tree.parameters.maxChildren = 1;  // continuation only
    tree.parameters.growthTime = 20.0f;
    tree.Generate();
    ASSERT_GT(tree.nodeCount, 1);
    ASSERT_EQ(tree.levelCount, 1);
    tree.TriangulateCylindrical(20.0f);
    ASSERT_NE(tree.barkIndices, nullptr);
    EXPECT_EQ(tree.levelRangeCount, 1);
    EXPECT_EQ(tree.levelRanges[0].indexEnd, tree.barkIndices->Count());
    EXPECT_EQ(tree.levelRanges[0].branchCount, 1);
    EXPECT_EQ(tree.levelRanges[0].lastLevel, 0);
}

TEST(TriangulateTest, ASideTipOnAThickParentGetsItsOwnBaseRingAndAnApex) {
    CpuMeshFactory sinks;
    HandBuiltTree hand;
    hand.tree.meshSinks = &sinks;
    TreeNode* root = hand.Root(1.0f);            // 18 sides, own ring
    hand.Child(root, 0.5f, 0);                   // continuation, shares, tip: 1 vertex, 3 * 17 indices
    TreeNode* side = hand.Child(root, 0.1f, 1);  // side tip on a thick parent: own ring of 4 + apex
    Tree& tree = hand.Finish();
    tree.TriangulateCylindrical(20.0f);
    ASSERT_NE(tree.barkVertices, nullptr);
    // root 2 * 18, continuation 1, side 4 + 1
    EXPECT_EQ(tree.barkVertices->Count(), 36 + 1 + 5);
    EXPECT_EQ(tree.barkIndices->Count(), 3 * 34 + 3 * 17 + 3 * 3);
    // The side branch's end ring (the apex) follows its own 4-vertex base ring.
    EXPECT_EQ(side->ringInfo & 0xFFFFFF, 37 + 4);
    const BarkVertex apex = VertexAt(Vertices(tree), 41);
    EXPECT_EQ(apex.u, 0.0f);
    EXPECT_FLOAT_EQ(apex.position.y, 2.0f);  // tip of the side segment
    // Level 0 ends after the root and its continuation, level 1 after the
    // side; level 1 is not merged because level 0 already reached the
    // threshold its own size sets.
    ASSERT_EQ(tree.levelRangeCount, 2);
    EXPECT_EQ(tree.levelRanges[0].indexEnd, 153);
    EXPECT_EQ(tree.levelRanges[0].branchCount, 1);
    EXPECT_EQ(tree.levelRanges[1].indexEnd, 162);
    EXPECT_EQ(tree.levelRanges[1].branchCount, 1);
    EXPECT_EQ(tree.levelRanges[1].lastLevel, 1);
}

TEST(TriangulateTest, RingsCloseWithATextureSeam) {
    CpuMeshFactory sinks;
    HandBuiltTree hand;
    hand.tree.meshSinks = &sinks;
    TreeNode* root = hand.Root(0.4f);  // 8 sides
    hand.Child(root, 0.3f, 0);
    Tree& tree = hand.Finish();
    tree.TriangulateCylindrical(20.0f);
    ASSERT_NE(tree.barkVertices, nullptr);
    const CpuVertexSink& v = Vertices(tree);
    const BarkVertex first = VertexAt(v, 0), last = VertexAt(v, 7);
    EXPECT_NEAR(first.position.x, last.position.x, 1e-5f);
    EXPECT_NEAR(first.position.z, last.position.z, 1e-5f);
    EXPECT_EQ(first.u, 0.0f);
    EXPECT_FLOAT_EQ(last.u, std::max(1.0f, 3.0f * std::sqrt(0.4f)));
    EXPECT_EQ(first.v, 0.0f);           // base ring
    EXPECT_GT(VertexAt(v, 8).v, 0.0f);  // end ring
    EXPECT_NEAR(VertexAt(v, 1).position.y, 0.0f, 1e-6f);
    const float radius = std::hypot(first.position.x, first.position.z);
    EXPECT_NEAR(radius, 0.2f, 1e-6f);  // half the thickness
}

// The ring rotation travels from parent to child in the high byte of
// ringInfo as a signed step count: a continuation turns back by the twist
// growth gave it, a side branch out of a thin ring starts a quarter turn on.
TEST(TriangulateTest, RingRotationIsPackedAsASignedByteAndCarriedToTheChildren) {
    CpuMeshFactory sinks;
    HandBuiltTree hand;
    hand.tree.meshSinks = &sinks;
    hand.tree.parameters.twistAngle = 10.0f;  // trunc(4 * 10 / 2 pi) = 6 steps back per continuation
    TreeNode* root = hand.Root(0.2f);         // 4 sides everywhere
    TreeNode* a = hand.Child(root, 0.2f, 0);
    TreeNode* c = hand.Child(a, 0.2f, 0);
    hand.Child(c, 0.2f, 0);
    TreeNode* side = hand.Child(a, 0.2f, 1);
    hand.Child(side, 0.2f, 1);
    Tree& tree = hand.Finish();
    tree.TriangulateCylindrical(20.0f);
    ASSERT_NE(tree.barkVertices, nullptr);

    // root: own ring, rot 0, (0 + 4) rem 3 = 1; end ring at 4
    EXPECT_EQ(static_cast<uint32_t>(root->ringInfo), 0x01000004u);
    // a: 1 * 4 / 4 - 6 = -5, (-5 + 4) rem 3 = -1 -> 0xFF; end ring at 8
    EXPECT_EQ(static_cast<uint32_t>(a->ringInfo), 0xFF000008u);
    // c: -1 * 4 / 4 - 6 = -7, (-7 + 4) rem 3 = 0; end ring at 12
    EXPECT_EQ(static_cast<uint32_t>(c->ringInfo), 0x0000000Cu);
    // side (level 1, built after the trunk's apex at 16): -1 * 4 / 4 + 4 / 4 = 0, (0 + 4) rem 3 = 1
    EXPECT_EQ(static_cast<uint32_t>(side->ringInfo), 0x01000011u);

    // The end ring of c starts at fraction (-7 rem 3) / 3 = -1/3, the same
    // place as the root's base-ring vertex 2 (fraction 2/3).
    const CpuVertexSink& v = Vertices(tree);
    const BarkVertex cFirst = VertexAt(v, 12), rootBase2 = VertexAt(v, 2);
    EXPECT_NEAR(cFirst.position.x, rootBase2.position.x, 1e-5f);
    EXPECT_NEAR(cFirst.position.z, rootBase2.position.z, 1e-5f);
    // ... and a's end ring at fraction -2/3, where the root's vertex 1 lies.
    const BarkVertex aFirst = VertexAt(v, 8), rootBase1 = VertexAt(v, 1);
    EXPECT_NEAR(aFirst.position.x, rootBase1.position.x, 1e-5f);
    EXPECT_NEAR(aFirst.position.z, rootBase1.position.z, 1e-5f);
    // u follows k, not the rotated fraction.
    EXPECT_EQ(cFirst.u, 0.0f);
}

// v sums length * 0.5 * repeat / sqrt(thickness) from the segment to the
// root, with the repeat of the segment's own level for every term.
TEST(TriangulateTest, EndRingVRepeatsLessOnHigherLevels) {
    CpuMeshFactory sinks;
    HandBuiltTree hand;
    hand.tree.meshSinks = &sinks;
    TreeNode* root = hand.Root(3.0f, 2.0f);            // repeat base trunc(3) = 3
    hand.Child(root, 2.0f, 0, 1.0f);                   // continuation tip, shares
    TreeNode* side = hand.Child(root, 0.2f, 1, 0.5f);  // own base ring (parent thicker than 0.3)
    Tree& tree = hand.Finish();
    tree.TriangulateCylindrical(20.0f);
    ASSERT_NE(tree.barkVertices, nullptr);
    const CpuVertexSink& v = Vertices(tree);
    // root: base 18 + end 18; continuation apex at 36; side base 4 at 37, apex at 41
    EXPECT_FLOAT_EQ(VertexAt(v, 18).v, 2.0f * 0.5f * 3.0f / std::sqrt(3.0f));
    EXPECT_FLOAT_EQ(VertexAt(v, 36).v, 1.0f * 0.5f * 3.0f / std::sqrt(2.0f) + 2.0f * 0.5f * 3.0f / std::sqrt(3.0f));
    EXPECT_EQ(side->ringInfo & 0xFFFFFF, 41);
    EXPECT_EQ(VertexAt(v, 37).v, 0.0f);
    EXPECT_FLOAT_EQ(VertexAt(v, 41).v, 0.5f * 0.5f * 1.0f / std::sqrt(0.2f) + 2.0f * 0.5f * 1.0f / std::sqrt(3.0f));
}

TEST(TriangulateTest, AnEndRingLargerThanItsStartRingIsRejected) {
    CpuMeshFactory sinks;
    HandBuiltTree hand;
    hand.tree.meshSinks = &sinks;
    TreeNode* root = hand.Root(0.2f);             // 4 sides, thin
    TreeNode* thick = hand.Child(root, 0.5f, 0);  // 10 sides on a 4-sided shared ring
    hand.Child(thick, 0.1f, 0);
    Tree& tree = hand.Finish();
    testing::internal::CaptureStderr();
    tree.TriangulateCylindrical(20.0f);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), kMismatchLine);
    EXPECT_EQ(tree.barkVertices, nullptr);
    EXPECT_EQ(tree.barkIndices, nullptr);
    ASSERT_NE(tree.levelRanges, nullptr);
    EXPECT_EQ(tree.levelRangeCount, 1);  // still merged
}

TEST(TriangulateTest, EveryPresetBuildsExactlyTheCountedMesh) {
    for (TreePreset preset : {TreePreset::Oak, TreePreset::Birch, TreePreset::Beech, TreePreset::Spruce}) {
        SCOPED_TRACE(GetTreePresetInfo(preset).name);
        CpuMeshFactory sinks;
        Tree tree;
        tree.meshSinks = &sinks;
        ApplyTreePreset(tree.parameters, preset);
        tree.Generate();
        testing::internal::CaptureStderr();
        tree.TriangulateCylindrical(20.0f);
        tree.BuildLeaves();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        ASSERT_NE(tree.barkVertices, nullptr);
        const CpuVertexSink& v = Vertices(tree);
        const CpuIndexSink& i = Indices(tree);
        EXPECT_EQ(v.count, v.capacity);
        EXPECT_EQ(i.Count(), i.capacity);
        EXPECT_EQ(tree.levelRanges[tree.levelRangeCount - 1].indexEnd, i.Count());
        for (uint32_t index : i.indices) ASSERT_LT(index, static_cast<uint32_t>(v.count));
        EXPECT_GT(tree.leafCount, 0);
        EXPECT_EQ(tree.leafVertices->Count(), tree.leafCount * 4);
        EXPECT_EQ(static_cast<const CpuVertexSink*>(tree.leafVertices)->capacity, tree.leafCount * 4);
    }
}

TEST(TriangulateTest, RebuildingReplacesTheMeshWithAnIdenticalOne) {
    CpuMeshFactory sinks;
    Tree tree;
    tree.meshSinks = &sinks;
    ApplyTreePreset(tree.parameters, TreePreset::Birch);
    tree.Generate();
    tree.TriangulateCylindrical(20.0f);
    const std::vector<uint8_t> first = Vertices(tree).data;
    const std::vector<uint32_t> firstIndices = Indices(tree).indices;
    tree.TriangulateCylindrical(20.0f);
    EXPECT_EQ(Vertices(tree).data, first);
    EXPECT_EQ(Indices(tree).indices, firstIndices);
}

}  // namespace
