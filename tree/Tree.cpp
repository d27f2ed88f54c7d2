#include "tree/Tree.h"

#include <cstdint>
#include <cstdlib>

#include "tree/TreeGrower.h"
#include "tree/TreeTraversal.h"

namespace {
TreeNode EmptyNode() {
    TreeNode node;
    node.position = Vec3();
    node.direction = Vec3();
    node.restDirection = Vec3();
    node.sideAxis = Vec3();
    node.length = 0.0f;
    node.thickness = 0.0f;
    node.birthTime = 0.0f;
    node.childCount = 0;
    node.level = 0;
    node.ringInfo = 0;
    node.parent = nullptr;
    for (TreeNode*& child : node.children) child = nullptr;
    return node;
}
}  // namespace

Tree::Tree()
    : state(TreeState::Created),
      nodePool(nullptr),
      nodeCount(0),
      parameters(),
      leafCount(0),
      levelCount(0),
      levelRangeCount(0),
      centreSum{0.0f, 0.0f},
      root(EmptyNode()),
      barkVertices(nullptr),
      barkIndices(nullptr),
      levelRanges(nullptr),
      leafVertices(nullptr),
      barkTexture(nullptr),
      leafTexture(nullptr),
      nodePoolCapacity(0) {}

Tree::~Tree() {
    delete[] levelRanges;
    std::free(nodePool);
    ReleaseRenderResources();
}

void Tree::AllocateNodePool() {
    if (nodePool != nullptr || parameters.maxNodes <= 0 ||
        static_cast<std::size_t>(parameters.maxNodes) > SIZE_MAX / sizeof(TreeNode))
        return;
    // Left uncleared: AllocateNode clears each segment as it hands it out, so
    // the pool costs only what growth touches.
    nodePool = static_cast<TreeNode*>(std::malloc(static_cast<std::size_t>(parameters.maxNodes) * sizeof(TreeNode)));
    nodePoolCapacity = nodePool != nullptr ? parameters.maxNodes : 0;
}

TreeNode* Tree::AllocateNode(TreeNode* parent) {
    if (nodeCount >= parameters.maxNodes || nodeCount >= nodePoolCapacity) return nullptr;
    TreeNode* node = &nodePool[nodeCount];
    // A parent whose eight slots are full still becomes the new segment's
    // parent, but cannot link it.
    if (parent != nullptr && parent->childCount < kTreeNodeMaxChildren) {
        parent->children[parent->childCount] = node;
        ++parent->childCount;
    }
    // Growth sets every other field before it reads it; clearing them keeps
    // a segment that no pass reaches (one a full parent could not link)
    // well-defined.
    *node = TreeNode{};
    node->parent = parent;
    ++nodeCount;
    return node;
}

void Tree::TraversePostOrder(TreeNodeVisitor visitor, void* context) {
    TreeTraversalStack stack;
    WalkPostOrder(&root, stack, [&](TreeNode* node) { visitor(node, context); });
}

void Tree::TraversePreOrder(TreeNodeVisitor visitor, void* context) {
    TreeTraversalStack stack;
    WalkPreOrder(&root, stack, [&](TreeNode* node) { visitor(node, context); });
}

void Tree::TraverseLevelOrder(TreeNodeVisitor visitor, void* context) {
    TreeTraversalStack stack;
    WalkLevelOrder(&root, levelCount, stack, [&](TreeNode* node) { visitor(node, context); });
}

void Tree::Generate() { TreeGrower(*this).Run(); }
