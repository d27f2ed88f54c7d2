/*
 * Copies the bark and leaf vertices and indices out of the tree's CPU sinks into a TreeMeshData,
 * trimming them to whole triangles and whole leaf quads. MeshBounds then gives the box around
 * every copied position.
 */
#include "tools/treegen/TreeMeshData.h"

#include <algorithm>
#include <cstring>

#include "tree/CpuMesh.h"
#include "tree/Tree.h"

namespace {

template <typename Vertex>
std::vector<Vertex> CopyVertices(const VertexSink* sink) {
    std::vector<Vertex> out;
    const auto* cpu = dynamic_cast<const CpuVertexSink*>(sink);
    // A sink of another type, or one whose stride differs from sizeof(Vertex), yields an empty
    // vector rather than bytes read as the wrong type.
    if (cpu == nullptr || cpu->stride != static_cast<int32_t>(sizeof(Vertex))) return out;
    // The sink's bytes were copied from vertices of this type.
    const auto* first = reinterpret_cast<const Vertex*>(cpu->data.data());
    out.assign(first, first + cpu->count);
    return out;
}

void Extend(const Vec3& p, float min[3], float max[3]) {
    const float v[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i) {
        min[i] = std::min(min[i], v[i]);
        max[i] = std::max(max[i], v[i]);
    }
}

}  // namespace

TreeMeshData CollectTreeMesh(const Tree& tree) {
    TreeMeshData mesh;
    mesh.bark = CopyVertices<BarkVertex>(tree.barkVertices);
    // Only whole triangles are kept: 10 indices give 9.
    if (const auto* indices = dynamic_cast<const CpuIndexSink*>(tree.barkIndices))
        mesh.barkIndices.assign(
            indices->indices.begin(),
            indices->indices.begin() + static_cast<std::ptrdiff_t>(indices->indices.size() / 3 * 3));
    mesh.leaves = CopyVertices<LeafVertex>(tree.leafVertices);
    // Leaves are trimmed to whole quads: 10 vertices give 2 quads and 8 vertices, which then take
    // 12 of the shared indices.
    const std::size_t quads = mesh.leaves.size() / 4;
    mesh.leaves.resize(quads * 4);
    const auto* shared =
        tree.meshSinks != nullptr ? dynamic_cast<const CpuIndexSink*>(tree.meshSinks->sharedLeafIndices) : nullptr;
    // When there is no CPU shared buffer, or it holds fewer than six indices per quad, leafIndices
    // stays empty.
    if (shared != nullptr && shared->indices.size() >= quads * 6)
        mesh.leafIndices.assign(shared->indices.begin(),
                                shared->indices.begin() + static_cast<std::ptrdiff_t>(quads * 6));
    return mesh;
}

bool MeshBounds(const TreeMeshData& mesh, float min[3], float max[3]) {
    if (mesh.bark.empty() && mesh.leaves.empty()) return false;
    // The bounds start at the first position (bark first when present), so no infinite start
    // values are needed.
    const Vec3 first = mesh.bark.empty() ? mesh.leaves.front().position : mesh.bark.front().position;
    min[0] = max[0] = first.x;
    min[1] = max[1] = first.y;
    min[2] = max[2] = first.z;
    for (const BarkVertex& v : mesh.bark) Extend(v.position, min, max);
    for (const LeafVertex& v : mesh.leaves) Extend(v.position, min, max);
    return true;
}
