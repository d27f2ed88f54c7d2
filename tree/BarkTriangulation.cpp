// Tree::TriangulateCylindrical: the bark mesh. Every segment becomes a
// ring-to-ring tube piece, tips become cones, and a segment that continues a
// thin or same-level parent reuses the parent's end ring. The routine counts
// first, sizes the sinks exactly, builds, and keeps the mesh only when the
// built totals equal the counted ones.
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/ScalarMath.h"
#include "tree/LevelRangeMerge.h"
#include "tree/MeshSink.h"
#include "tree/MeshVertex.h"
#include "tree/SideCount.h"
#include "tree/Strip.h"
#include "tree/Tree.h"
#include "tree/TreeTraversal.h"

namespace {

constexpr float kOwnRingThickness = 0.3f;

// A segment reuses its parent's end ring when the parent is thin or belongs
// to the same branch; otherwise it starts with a ring of its own.
bool SharesStartRing(const TreeNode& node) {
    const TreeNode* parent = node.parent;
    return parent != nullptr && (!(parent->thickness > kOwnRingThickness) || parent->level == node.level);
}

bool StartsBranch(const TreeNode& node) { return node.parent == nullptr || node.parent->level != node.level; }

struct ExpectedCounts {
    std::int32_t vertices;
    std::int32_t indices;
};

ExpectedCounts ExpectedCountsOf(const TreeNode& node, float ringScale) {
    const std::int32_t s = SideCount(node.thickness, ringScale);
    const bool hasChildren = node.childCount > 0;
    if (SharesStartRing(node)) {
        const std::int32_t m = SideCount(node.parent->thickness, ringScale);
        return hasChildren ? ExpectedCounts{s, 3 * (m + s - 2)} : ExpectedCounts{1, 3 * (m - 1)};
    }
    return hasChildren ? ExpectedCounts{2 * s, 3 * (2 * s - 2)} : ExpectedCounts{s + 1, 3 * (s - 1)};
}

class BarkBuilder {
public:
    BarkBuilder(Tree& tree, float ringScale, VertexSink& vertices, IndexSink& indices)
        : tree_(tree),
          ringScale_(ringScale),
          vertices_(vertices),
          indices_(indices),
          repeatBase_(Max(1, TruncateToInt(tree.root.thickness))) {}

    void BuildSegment(TreeNode& node);

    std::int32_t vertexTotal = 0;
    std::int32_t indexTotal = 0;

private:
    static int Max(int a, int b) { return a > b ? a : b; }
    std::int32_t RingRotation(const TreeNode& node, std::int32_t startSize, std::int32_t endSize) const;
    float EndRingV(const TreeNode& node) const;
    void EmitRing(const TreeNode& node, std::int32_t size, std::int32_t rotation, const Vec3& centre, float v);

    Tree& tree_;
    float ringScale_;
    VertexSink& vertices_;
    IndexSink& indices_;
    int repeatBase_;
};

std::int32_t BarkBuilder::RingRotation(const TreeNode& node, std::int32_t startSize, std::int32_t endSize) const {
    const TreeNode& parent = *node.parent;
    const std::int32_t parentRotation = static_cast<std::int8_t>(static_cast<std::uint32_t>(parent.ringInfo) >> 24);
    std::int32_t rotation = parentRotation * endSize / startSize;
    if (parent.level == node.level) {
        // Undo the side-axis twist that growth gives every continuation.
        const float twistSteps = static_cast<float>(endSize) * tree_.parameters.twistAngle / kTwoPi;
        rotation = rotation - TruncateToInt(twistSteps);
    } else {
        // A side branch out of a thin parent's ring starts a quarter turn on.
        rotation = rotation + endSize / 4;
    }
    return rotation;
}

// v grows along the branch with length over the square root of thickness,
// summed from the segment up to the root.
float BarkBuilder::EndRingV(const TreeNode& node) const {
    const int repeat = Max(1, repeatBase_ - 2 * node.level);
    float v = 0.0f;
    for (const TreeNode* a = &node; a != nullptr; a = a->parent)
        v += (a->length * 0.5f * static_cast<float>(repeat)) / Sqrt(a->thickness);
    return v;
}

void BarkBuilder::EmitRing(const TreeNode& node, std::int32_t size, std::int32_t rotation, const Vec3& centre,
                           float v) {
    // The first and last vertex of a ring coincide (fraction wraps at
    // size - 1) and carry u = 0 and u = the repeat count: the texture seam.
    const float step = size > 1 ? 1.0f / static_cast<float>(size - 1) : 0.0f;
    const float uRepeat = ::Max(1.0f, 3.0f * Sqrt(node.thickness));
    for (std::int32_t k = 0; k < size; ++k) {
        const float fraction = size > 1 ? static_cast<float>((rotation + k) % (size - 1)) * step : 0.0f;
        const Vec3 w = RotateAboutAxis(node.sideAxis, kTwoPi * fraction, node.direction);
        BarkVertex vertex;
        vertex.position = (w * node.thickness) * 0.5f + centre;
        vertex.normal = w;
        vertex.u = size > 1 ? static_cast<float>(k) * (uRepeat * step) : 0.0f;
        vertex.v = v;
        vertices_.Add(&vertex);
    }
    vertexTotal += size;
}

void BarkBuilder::BuildSegment(TreeNode& node) {
    const bool ownRing = !SharesStartRing(node);
    const std::int32_t s = SideCount(node.thickness, ringScale_);
    const std::int32_t m = ownRing ? s : SideCount(node.parent->thickness, ringScale_);
    const std::int32_t e = node.childCount > 0 ? s : 1;

    const std::int32_t endFirst = vertexTotal + (ownRing ? s : 0);
    const std::uint32_t startFirst = ownRing ? static_cast<std::uint32_t>(vertexTotal)
                                             : static_cast<std::uint32_t>(node.parent->ringInfo) & 0xFFFFFFu;
    const std::int32_t rotation = ownRing ? 0 : RingRotation(node, m, e);

    const std::int32_t wrap = e - 1 > 1 ? e - 1 : 1;
    const std::uint32_t packedRotation = static_cast<std::uint32_t>((rotation + e) % wrap) & 0xFFu;
    node.ringInfo = static_cast<std::int32_t>((packedRotation << 24) | static_cast<std::uint32_t>(endFirst));

    const Vec3 tip = node.direction * node.length + node.position;
    if (ownRing) EmitRing(node, m, 0, node.position, 0.0f);
    EmitRing(node, e, rotation, tip, EndRingV(node));

    indexTotal += Strip(indices_, m, e, startFirst, static_cast<std::uint32_t>(endFirst));
}

}  // namespace

void Tree::TriangulateCylindrical(float ringScale) {
    if (state != TreeState::Generated) {
        LogError("[Tree::TriangulateCylindrical] Tree is not generated - triangualtion not possible.");
        return;
    }
    delete barkVertices;
    delete barkIndices;
    barkVertices = nullptr;
    barkIndices = nullptr;

    delete[] levelRanges;
    levelRanges = new LevelRange[levelCount > 0 ? levelCount : 0]();

    TreeTraversalStack stack;
    std::int32_t expectedVertices = 0;
    std::int32_t expectedIndices = 0;
    WalkLevelOrder(&root, levelCount, stack, [&](TreeNode* node) {
        const ExpectedCounts counts = ExpectedCountsOf(*node, ringScale);
        expectedVertices += counts.vertices;
        expectedIndices += counts.indices;
        levelRanges[node->level].indexEnd = expectedIndices;
        if (StartsBranch(*node)) levelRanges[node->level].branchCount += 1;
    });

    MeshSinkFactory& sinks = Sinks();
    VertexSink* vertices = sinks.CreateVertices(expectedVertices, kBarkDeclaration);
    IndexSink* indices = sinks.CreateIndices(expectedIndices, static_cast<std::uint32_t>(expectedVertices - 1));

    BarkBuilder builder(*this, ringScale, *vertices, *indices);
    WalkLevelOrder(&root, levelCount, stack, [&](TreeNode* node) { builder.BuildSegment(*node); });
    vertices->Upload();
    indices->Upload();

    barkTotals = BarkTotals{expectedVertices, expectedIndices, builder.vertexTotal, builder.indexTotal};
    if (builder.indexTotal == expectedIndices && builder.vertexTotal == expectedVertices) {
        barkVertices = vertices;
        barkIndices = indices;
    } else {
        LogError(
            "[Tree::TriangulateCylindrical] The generated number of indices and vertices does not match the expected "
            "value.");
        delete vertices;
        delete indices;
    }
    levelRangeCount = MergeLevelRanges(levelRanges, levelCount);
}
