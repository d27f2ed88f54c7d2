#pragma once
// A grown tree's bark and leaves as plain arrays, copied from the CPU mesh
// sinks in the order the demo's buffers hold them: the exporters and the
// headless render all read this one copy.
#include <cstdint>
#include <vector>

#include "tree/MeshVertex.h"

class Tree;

struct TreeMeshData {
    std::vector<BarkVertex> bark;
    std::vector<uint32_t> barkIndices;  // whole triangles of the bark index buffer
    std::vector<LeafVertex> leaves;     // four vertices per leaf quad
    std::vector<uint32_t> leafIndices;  // the shared pattern, six per quad

    std::size_t BarkTriangles() const { return barkIndices.size() / 3; }
    std::size_t LeafTriangles() const { return leafIndices.size() / 3; }
};

// The tree must have been built with a CpuMeshFactory (tree.meshSinks).
// Leaf indices come from the factory's shared leaf index buffer, as the demo
// draws them; a tree whose sinks are not CPU sinks gives empty arrays.
TreeMeshData CollectTreeMesh(const Tree& tree);

// Axis-aligned bounds of every bark and leaf position; false when both are empty.
bool MeshBounds(const TreeMeshData& mesh, float min[3], float max[3]);
