#pragma once

#include <cstdint>

#include "tree/LevelRange.h"
#include "tree/TreeNode.h"
#include "tree/TreeParameters.h"
#include "tree/TreeState.h"

class VertexSink;
class IndexSink;
class MeshSinkFactory;
namespace VyE::Graphic::Material {
class Texture;
}

// Sums of the x and z coordinates of all segment positions of the last
// geometry pass; the balance term of sprouting leans against them.
struct TreeCentreSum {
    float x;
    float z;
};

// Called once per visited segment with the context given to the traversal.
using TreeNodeVisitor = void (*)(TreeNode* node, void* context);

// One procedurally grown tree: its species parameters, the pool of branch
// segments that Generate fills, the figures the mesh stages need, and its
// render resources. The pool is one allocation of maxNodes segments that
// never moves, so the pointers between segments stay valid.
class Tree {
public:
    Tree();
    ~Tree();
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    bool IsGenerated() const { return state == TreeState::Generated; }

    // Grows the segment tree from parameters (deterministic for a given
    // parameter set and seed; reseeds the process-wide random source).
    void Generate();

    // Visit every segment linked below root, children in slot order, reading
    // childCount afresh at every step. They use an explicit stack, so chains
    // of any length are safe.
    // Children's subtrees first, then the segment.
    void TraversePostOrder(TreeNodeVisitor visitor, void* context);
    // The segment first, then its children's subtrees.
    void TraversePreOrder(TreeNodeVisitor visitor, void* context);
    // For each level L = 0 .. levelCount - 1 a pre-order walk that visits the
    // segments of level L and does not descend below a higher level.
    void TraverseLevelOrder(TreeNodeVisitor visitor, void* context);

    // Hands out the next pool entry as a child of parent (which may be null)
    // and links it into the parent's next free slot. Returns null when the
    // pool is full. The new segment starts cleared (every field zero or null)
    // except for parent.
    TreeNode* AllocateNode(TreeNode* parent);

    // Builds the bark mesh: ring-to-ring tube pieces per segment, sized by
    // thickness * ringScale sides (4 ... 18). Requires a generated tree.
    void TriangulateCylindrical(float ringScale);
    // Scatters leaf quads along the thin segments (continues the random
    // source where growth left it).
    void BuildLeaves();
    // Draws leaves (without face culling) and bark with the bound program.
    void Draw();

    // Allocates the pool of parameters.maxNodes segments unless it exists.
    // A pool that cannot be allocated leaves the capacity at 0: the tree
    // then stays a bare root.
    void AllocateNodePool();

    TreeState state;
    TreeNode* nodePool;
    std::int32_t nodeCount;
    TreeParameters parameters;
    // Figures of the last Generate.
    std::int32_t leafCount;
    std::int32_t levelCount;
    std::int32_t levelRangeCount;  // written by the bark mesh builder
    TreeCentreSum centreSum;
    TreeNode root;

    // Render resources, built by the mesh stages; none after construction.
    // The meshes go to the sinks meshSinks makes (the demo's OpenGL buffers,
    // or a CPU mesh for export and tests), into a process-wide CPU mesh when
    // it names none; the factory must outlive the tree. The textures are
    // given back to it when the tree is destroyed.
    VertexSink* barkVertices;
    IndexSink* barkIndices;
    LevelRange* levelRanges;  // levelCount entries, levelRangeCount in use
    VertexSink* leafVertices;
    VyE::Graphic::Material::Texture* barkTexture;
    VyE::Graphic::Material::Texture* leafTexture;

    // Entries the pool was allocated with; a later change of
    // parameters.maxNodes does not resize it.
    std::int32_t nodePoolCapacity;

    // Vertex and index totals of the last TriangulateCylindrical: what the
    // counting pass expected and what the building pass produced.
    struct BarkTotals {
        std::int32_t expectedVertices = 0;
        std::int32_t expectedIndices = 0;
        std::int32_t builtVertices = 0;
        std::int32_t builtIndices = 0;
    } barkTotals;

    MeshSinkFactory* meshSinks = nullptr;  // null: the process-wide CPU mesh
    std::int32_t sharedLeafIndexUses = 0;  // uses BuildLeaves took of the shared leaf indices

private:
    MeshSinkFactory& Sinks();
    // Destroys the meshes, gives the textures back and drops the shared leaf
    // index use; the destructor's last step.
    void ReleaseRenderResources();
};
