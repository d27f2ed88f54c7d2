/*
 * Tests Tree::BuildLeaves against the CPU sinks of a CpuMeshFactory. Each tree fills its own leaf
 * vertex sink with four LeafVertex records per leaf. It also takes a use of one index buffer that
 * the factory shares, which is sized in blocks of 25000 quads and released when its last user goes
 * away. The helpers below read that shared buffer and unpack vertices from raw bytes. Later tests
 * pin down how many random draws BuildLeaves consumes, and rebuild one leaf from those draws to
 * check its exact geometry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "HandBuiltTree.h"
#include "engine/core/Random.h"
#include "tree/CpuMesh.h"
#include "tree/MeshVertex.h"
#include "tree/Tree.h"
#include "tree/TreePreset.h"

namespace {

// Casts the factory's shared index sink to its CPU type; callers assert or rely on a prior
// BuildLeaves having set it, since the factory holds null once no tree uses it.
const CpuIndexSink& Shared(const CpuMeshFactory& sinks) {
    return *static_cast<const CpuIndexSink*>(sinks.sharedLeafIndices);
}

LeafVertex LeafVertexAt(const VertexSink* sink, int i) {
    LeafVertex v;
    // Vertex i starts at byte i * sizeof(LeafVertex) in the sink's byte vector; memcpy copies it
    // out without assuming the bytes are aligned for LeafVertex.
    std::memcpy(&v, static_cast<const CpuVertexSink*>(sink)->data.data() + static_cast<size_t>(i) * sizeof v, sizeof v);
    return v;
}

TEST(LeafMeshTest, SharedIndicesGrowInStepsOf25000Quads) {
    const struct {
        int leafCount;
        int quads;
    } cases[] = {{0, 25000}, {1, 25000}, {25000, 25000}, {25001, 50000}, {50000, 50000}, {50001, 75000}};
    for (const auto& c : cases) {
        CpuMeshFactory sinks;
        Tree tree;  // a bare root: BuildLeaves only needs the counts
        tree.meshSinks = &sinks;
        tree.leafCount = c.leafCount;
        tree.BuildLeaves();
        // Asserted first so that Shared below never dereferences null.
        ASSERT_NE(sinks.sharedLeafIndices, nullptr);
        EXPECT_EQ(Shared(sinks).Count(), c.quads * 6) << c.leafCount;
        // Four vertices per quad, so the highest index is 4 * quads - 1, e.g. 99999 for 25000
        // quads.
        EXPECT_EQ(Shared(sinks).maxIndex, static_cast<uint32_t>(c.quads * 4 - 1)) << c.leafCount;
        EXPECT_EQ(sinks.sharedLeafIndexUsers, 1);
    }
}

TEST(LeafMeshTest, ATreeWithoutSinksBuildsIntoTheProcessWideCpuMeshAndGivesItBack) {
    // With meshSinks left unset, the tree builds into this process-wide factory. Leaving the inner
    // scope destroys the tree, which must drop its use and free the shared buffer.
    MeshSinkFactory& fallback = DefaultCpuMeshSinks();
    {
        Tree tree;
        ApplyTreePreset(tree.parameters, TreePreset::Birch);
        tree.Generate();
        tree.BuildLeaves();
        ASSERT_NE(dynamic_cast<CpuVertexSink*>(tree.leafVertices), nullptr);
        EXPECT_GT(tree.leafCount, 0);
        EXPECT_EQ(tree.leafVertices->Count(), tree.leafCount * 4);
        EXPECT_EQ(fallback.sharedLeafIndexUsers, 1);
    }
    EXPECT_EQ(fallback.sharedLeafIndexUsers, 0);
    EXPECT_EQ(fallback.sharedLeafIndices, nullptr);
}

TEST(LeafMeshTest, EveryQuadUsesTheSameSixIndexPattern) {
    CpuMeshFactory sinks;
    Tree tree;
    tree.meshSinks = &sinks;
    tree.BuildLeaves();
    const std::vector<uint32_t>& indices = Shared(sinks).indices;
    // Quad k uses vertices 4k to 4k+3 as the triangles (0,2,1) and (1,2,3), offset by 4k; the last
    // entry is vertex 3 of quad 24999.
    const uint32_t firstQuads[] = {0, 2, 1, 1, 2, 3, 4, 6, 5, 5, 6, 7};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(indices[i], firstQuads[i]);
    EXPECT_EQ(indices.back(), 4u * 24999u + 3u);
}

TEST(LeafMeshTest, ASmallerTreeReusesTheSharedBufferAndTheLastTreeReleasesIt) {
    CpuMeshFactory sinks;
    auto first = std::make_unique<Tree>();
    first->meshSinks = &sinks;
    // 30000 leaves round up to a 50000-quad buffer, so the second tree's 100 leaves fit in it. The
    // factory keeps the same pointer and only the use count moves.
    first->leafCount = 30000;
    first->BuildLeaves();
    const IndexSink* shared = sinks.sharedLeafIndices;
    {
        Tree second;
        second.meshSinks = &sinks;
        second.leafCount = 100;
        second.BuildLeaves();
        EXPECT_EQ(sinks.sharedLeafIndices, shared);
        EXPECT_EQ(sinks.sharedLeafIndexUsers, 2);
    }
    EXPECT_EQ(sinks.sharedLeafIndexUsers, 1);
    EXPECT_EQ(sinks.sharedLeafIndices, shared);
    // The buffer survives until the count reaches zero, and only then is the pointer cleared.
    first.reset();
    EXPECT_EQ(sinks.sharedLeafIndexUsers, 0);
    EXPECT_EQ(sinks.sharedLeafIndices, nullptr);
}

TEST(LeafMeshTest, ATreeWithoutLeavesStillTakesAUseAndGetsAnEmptyBuffer) {
    CpuMeshFactory sinks;
    HandBuiltTree hand;
    hand.tree.meshSinks = &sinks;
    hand.Root(1.0f);  // thicker than 0.05 * density: no leaf
    Tree& tree = hand.Finish();
    tree.parameters.leafDensity = 3.0f;
    tree.leafCount = 0;
    // No quad is emitted, yet the call still registers a user and is handed the minimum one-block
    // buffer.
    tree.BuildLeaves();
    EXPECT_EQ(tree.leafVertices->Count(), 0);
    EXPECT_EQ(sinks.sharedLeafIndexUsers, 1);
    EXPECT_EQ(Shared(sinks).Count(), 25000 * 6);
}

// One draw per segment and seven per leaf, continuing the random source.
TEST(LeafMeshTest, DrawsOncePerSegmentAndSevenTimesPerLeaf) {
    CpuMeshFactory sinks;
    Tree tree;
    tree.meshSinks = &sinks;
    ApplyTreePreset(tree.parameters, TreePreset::Beech);
    tree.Generate();
    // Seeding after Generate isolates the draws made by BuildLeaves from those used for growth.
    Random::Seed(77);
    tree.BuildLeaves();
    const float next = Random::NextFloat();

    Random::Seed(77);
    // nodeCount + 1 counts the root together with the pool nodes. Replaying exactly this many
    // draws from the same seed must leave the generator at the same point, so one draw too many or
    // too few breaks the equality.
    const int draws = (tree.nodeCount + 1) + 7 * tree.leafCount;
    for (int i = 0; i < draws; ++i) Random::NextFloat();
    EXPECT_EQ(Random::NextFloat(), next);
}

TEST(LeafMeshTest, QuadsHangFromTheirSegmentWithAnUpwardNormal) {
    CpuMeshFactory sinks;
    HandBuiltTree hand;
    hand.tree.meshSinks = &sinks;
    hand.Root(0.01f, 2.0f);  // thin: leafDensity leaves
    Tree& tree = hand.Finish();
    tree.parameters.leafDensity = 4.0f;
    tree.parameters.leafSize = 0.5f;
    // A length-2 root standing at the origin and pointing up puts every attachment point on the y
    // axis, between 0 and 2.
    tree.leafCount = 4;
    tree.BuildLeaves();
    ASSERT_EQ(tree.leafVertices->Count(), 16);
    for (int q = 0; q < 4; ++q) {
        const LeafVertex v0 = LeafVertexAt(tree.leafVertices, 4 * q);
        const LeafVertex v2 = LeafVertexAt(tree.leafVertices, 4 * q + 2);
        // V0 and V2 straddle the attachment point on the segment (x = z = 0).
        EXPECT_NEAR((v0.position.x + v2.position.x) * 0.5f, 0.0f, 1e-5f);
        EXPECT_NEAR((v0.position.z + v2.position.z) * 0.5f, 0.0f, 1e-5f);
        const float y = (v0.position.y + v2.position.y) * 0.5f;
        EXPECT_GE(y, 0.0f);
        EXPECT_LE(y, 2.0f);
        EXPECT_GE(v0.normal.y, 0.0f);
        EXPECT_GE(v0.shade, 0.5f);
        EXPECT_LE(v0.shade, 1.0f);
        // The texture coordinates are fixed per corner: V0 gets (1, 0) and V3 gets (0, 1).
        EXPECT_EQ(v0.u, 1.0f);
        EXPECT_EQ(v0.v, 0.0f);
        EXPECT_EQ(LeafVertexAt(tree.leafVertices, 4 * q + 3).u, 0.0f);
        EXPECT_EQ(LeafVertexAt(tree.leafVertices, 4 * q + 3).v, 1.0f);
    }
}

}  // namespace

namespace {

// The seven draws of a leaf come in a fixed order: attachment, jitter x, y,
// z, shade, then the lift of V1 and of V3. One leaf built by hand from the
// same draws must land exactly where BuildLeaves puts it.
TEST(LeafMeshTest, OneLeafUsesItsSevenDrawsInOrder) {
    CpuMeshFactory sinks;
    HandBuiltTree hand;
    hand.tree.meshSinks = &sinks;
    TreeNode* root = hand.Root(0.05f, 2.0f);  // thin enough for leafDensity leaves
    root->restDirection.y = -0.3f;            // keeps the shade inside 0.5 ... 1
    Tree& tree = hand.Finish();
    tree.parameters.leafDensity = 1.0f;
    tree.parameters.leafSize = 0.5f;
    tree.parameters.stiffness = 2.0f;
    tree.leafCount = 1;

    Random::Seed(1234);
    float r[8];
    // Eight draws are read. The first is the segment's own draw, used below as the turn angle; the
    // remaining seven are the leaf's, in the order the comment above lists.
    for (float& value : r) value = Random::NextFloat();
    const float r0 = r[0], r1 = r[1], jx = r[2] * 0.4f - 0.2f, jy = r[3] * 0.4f - 0.2f, jz = r[4] * 0.4f - 0.2f;
    const float r2 = r[5], r3 = r[6], r4 = r[7];

    Random::Seed(1234);
    tree.BuildLeaves();
    ASSERT_EQ(tree.leafVertices->Count(), 4);

    const float half = 0.25f;
    const Vec3 attach = root->direction * (r1 * root->length) + root->position;
    const Vec3 up = Normalized(Vec3(jx, 1.0f + jy, jz));
    // theta = 2π · r0; for example, r0 = 0.25 gives out = (1, 0, 0).
    const float theta = 6.28318530717958647692f * (0.0f + r0);
    const Vec3 out = Normalized(Vec3(std::sin(theta), 0.0f, std::cos(theta)));
    // b spans the leaf's width, across out and the jittered up vector. nrm is perpendicular to
    // both and is flipped so that it points upward.
    Vec3 b = Cross(out, up);
    Vec3 nrm = Cross(out, b);
    if (nrm.y < 0.0f) nrm = -nrm;
    // The length axis leans outward and down: out with 0.5 taken off y, normalised, then scaled to
    // the full leaf size of 2 * half = 0.5.
    const Vec3 a = Normalized(Vec3(out.x, out.y - 0.5f, out.z)) * (half * 2.0f);
    b = b * half;
    // shade = 0.25 · r2 + restDirection.y + 1; with y = -0.3 and r2 between 0 and 1, it lies
    // between 0.7 and 0.95.
    const float shade = r2 * 0.25f + -0.3f + 1.0f;

    // V0 and V2 sit at attach ∓ b, and V1 and V3 at the far end attach ∓ b + a. Each far corner is
    // lifted along nrm by its own draw times half.
    const Vec3 expected[4] = {attach - b, (attach - b + a) + (nrm * r3) * half, attach + b,
                              (attach + b + a) + (nrm * r4) * half};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const LeafVertex v = LeafVertexAt(tree.leafVertices, i);
        EXPECT_NEAR(v.position.x, expected[i].x, 1e-5f);
        EXPECT_NEAR(v.position.y, expected[i].y, 1e-5f);
        EXPECT_NEAR(v.position.z, expected[i].z, 1e-5f);
        EXPECT_NEAR(v.normal.x, nrm.x, 1e-5f);
        EXPECT_NEAR(v.normal.y, nrm.y, 1e-5f);
        EXPECT_NEAR(v.normal.z, nrm.z, 1e-5f);
        EXPECT_NEAR(v.shade, shade, 1e-6f);
    }
}

}  // namespace
