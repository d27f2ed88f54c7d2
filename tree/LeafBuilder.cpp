// Tree::BuildLeaves: textured quads scattered along the thin segments. All
// trees of one sink factory draw their leaves with one shared index buffer,
// since every quad uses the same six-index pattern.
#include <cstdint>

#include "engine/core/Random.h"
#include "engine/core/ScalarMath.h"
#include "tree/MeshSink.h"
#include "tree/MeshVertex.h"
#include "tree/Tree.h"
#include "tree/TreeTraversal.h"

namespace {

constexpr std::int32_t kLeafQuadStep = 25000;

// The smallest multiple of 25000 quads that holds leafCount, at least one step.
std::int32_t SharedQuadCapacity(std::int32_t leafCount) {
    if (leafCount <= kLeafQuadStep) return kLeafQuadStep;
    return ((leafCount - (kLeafQuadStep + 1)) / kLeafQuadStep + 2) * kLeafQuadStep;
}

void FillLeafIndexPattern(IndexSink& indices, std::int32_t quads) {
    for (std::uint32_t q = 0; q < static_cast<std::uint32_t>(quads); ++q) {
        const std::uint32_t first = 4 * q;
        const std::uint32_t pattern[6] = {first, first + 2, first + 1, first + 1, first + 2, first + 3};
        for (std::uint32_t index : pattern) indices.Add(index);
    }
}

// The same count as the statistics pass of growth, so the buffer is filled
// exactly. A zero thickness divides to infinity and gives the factor 1.
std::int32_t LeavesOnSegment(float leafDensity, float thickness) {
    const float thinness = 0.05f / thickness;
    const float factor = thinness < 1.0f ? thinness : 1.0f;
    const int leaves = TruncateToInt(leafDensity * factor);
    return leaves > 0 ? leaves : 0;
}

// Steps along child slot 0 down to a segment without children.
std::int32_t FirstChildChain(const TreeNode& node) {
    std::int32_t steps = 0;
    for (const TreeNode* n = &node; n->childCount > 0; n = n->children[0]) ++steps;
    return steps;
}

struct LeafContext {
    float half;
    float droop;
    VertexSink& vertices;
};

void BuildLeaf(const LeafContext& context, const TreeNode& node, float t) {
    const float r1 = Random::NextFloat();
    const Vec3 attach = node.direction * (r1 * node.length) + node.position;

    const float jx = Random::NextFloat() * 0.4f - 0.2f;
    const float jy = Random::NextFloat() * 0.4f - 0.2f;
    const float jz = Random::NextFloat() * 0.4f - 0.2f;
    const Vec3 up = Normalized(Vec3(0.0f + jx, 1.0f + jy, 0.0f + jz));

    const float theta = kTwoPi * t;
    const Vec3 out = Normalized(Vec3(Sin(theta), 0.0f, Cos(theta)));

    Vec3 across = Cross(out, up);
    Vec3 normal = Cross(out, across);
    if (normal.y < 0.0f) normal = -normal;

    // Length axis outwards and drooping; half-width axis across.
    const Vec3 length = Normalized(Vec3(out.x, out.y - context.droop, out.z)) * (context.half * 2.0f);
    across = across * context.half;

    const float r2 = Random::NextFloat();
    float shade = r2 * 0.25f + node.restDirection.y + 1.0f / static_cast<float>(FirstChildChain(node) + 1);
    if (shade < 0.5f) shade = 0.5f;
    if (shade > 1.0f) shade = 1.0f;

    LeafVertex v{attach - across, normal, 1.0f, 0.0f, shade};
    context.vertices.Add(&v);
    const float r3 = Random::NextFloat();
    v = LeafVertex{(attach - across + length) + (normal * r3) * context.half, normal, 0.0f, 0.0f, shade};
    context.vertices.Add(&v);
    v = LeafVertex{attach + across, normal, 1.0f, 1.0f, shade};
    context.vertices.Add(&v);
    const float r4 = Random::NextFloat();
    v = LeafVertex{(attach + across + length) + (normal * r4) * context.half, normal, 0.0f, 1.0f, shade};
    context.vertices.Add(&v);
}

}  // namespace

void Tree::BuildLeaves() {
    MeshSinkFactory& sinks = Sinks();
    delete leafVertices;
    leafVertices = sinks.CreateVertices(leafCount * 4, kLeafDeclaration);

    const std::uint32_t neededIndices = static_cast<std::uint32_t>(leafCount * 6);
    if (sinks.sharedLeafIndices == nullptr ||
        static_cast<std::uint32_t>(sinks.sharedLeafIndices->Count()) < neededIndices) {
        delete sinks.sharedLeafIndices;
        const std::int32_t quads = SharedQuadCapacity(leafCount);
        sinks.sharedLeafIndices = sinks.CreateIndices(quads * 6, static_cast<std::uint32_t>(quads * 4 - 1));
        FillLeafIndexPattern(*sinks.sharedLeafIndices, quads);
        sinks.sharedLeafIndices->Upload();
    }
    sinks.sharedLeafIndexUsers += 1;
    sharedLeafIndexUses += 1;

    const LeafContext context{parameters.leafSize * 0.5f, 1.0f / parameters.stiffness, *leafVertices};
    const float density = parameters.leafDensity;
    TreeTraversalStack stack;
    WalkPostOrder(&root, stack, [&](TreeNode* node) {
        const std::int32_t n = LeavesOnSegment(density, node->thickness);
        const float r0 = Random::NextFloat();
        for (std::int32_t i = 0; i < n; ++i)
            BuildLeaf(context, *node, static_cast<float>(i) / static_cast<float>(n) + r0);
    });
    leafVertices->Upload();
}
