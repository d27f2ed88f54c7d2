#pragma once

#include <cstddef>
#include <vector>

#include "tree/TreeNode.h"

// Non-recursive walks over a segment tree. Each keeps its own stack of
// (segment, next child slot) frames, so the depth of a branch chain costs
// heap, not call stack. childCount is read afresh at every step, exactly as a
// recursive walk with a for loop over the slots would.

struct TreeTraversalFrame {
    TreeNode* node;
    int nextChild;
};

// Storage for the frames; reused between walks so that a walk allocates
// only when a tree is deeper than any walked before.
using TreeTraversalStack = std::vector<TreeTraversalFrame>;

namespace TreeTraversalDetail {
// The walks keep the top of the stack in a local index (which the visitor
// cannot touch, so it stays in a register) and grow the storage on demand.
inline TreeTraversalFrame* Reserve(TreeTraversalStack& stack, std::size_t needed) {
    if (stack.size() < needed) stack.resize(needed < 64 ? 64 : needed * 2);
    return stack.data();
}

// The frame loop of both walks, from start: each child in slot order is
// offered to enter, which tells whether to go below it; leave gets a segment
// once all its children are done.
template <class Enter, class Leave>
void WalkFrames(TreeNode* start, TreeTraversalStack& stack, Enter&& enter, Leave&& leave) {
    TreeTraversalFrame* frames = Reserve(stack, 1);
    std::size_t depth = 0;
    frames[depth++] = {start, 0};
    while (depth > 0) {
        TreeTraversalFrame& top = frames[depth - 1];
        if (top.nextChild >= top.node->childCount) {
            TreeNode* node = top.node;
            --depth;
            leave(node);
            continue;
        }
        TreeNode* child = top.node->children[top.nextChild++];
        if (enter(child)) {
            frames = Reserve(stack, depth + 1);
            frames[depth++] = {child, 0};
        }
    }
}
}  // namespace TreeTraversalDetail

// Post-order over the subtrees that include lets in: a segment for which
// include is false is skipped together with everything below it. Children's
// subtrees come in slot order, then the segment itself.
template <class Include, class Visit>
void WalkPostOrderWhere(TreeNode* start, TreeTraversalStack& stack, Include&& include, Visit&& visit) {
    if (!include(start)) return;
    TreeTraversalDetail::WalkFrames(start, stack, include, visit);
}

template <class Visit>
void WalkPostOrder(TreeNode* start, TreeTraversalStack& stack, Visit&& visit) {
    WalkPostOrderWhere(
        start, stack, [](TreeNode*) { return true; }, visit);
}

// The segment itself, then its children's subtrees in slot order. descend
// tells, after the visit, whether to walk below the segment.
template <class Visit, class Descend>
void WalkPreOrder(TreeNode* start, TreeTraversalStack& stack, Visit&& visit, Descend&& descend) {
    visit(start);
    if (!descend(start)) return;
    TreeTraversalDetail::WalkFrames(
        start, stack,
        [&](TreeNode* child) {
            visit(child);
            return descend(child);
        },
        [](TreeNode*) {});
}

template <class Visit>
void WalkPreOrder(TreeNode* start, TreeTraversalStack& stack, Visit&& visit) {
    WalkPreOrder(start, stack, visit, [](TreeNode*) { return true; });
}

// For L = 0 .. levelCount - 1: a pre-order walk visiting the segments of
// level L, passing through lower levels and stopping below higher ones.
template <class Visit>
void WalkLevelOrder(TreeNode* start, int levelCount, TreeTraversalStack& stack, Visit&& visit) {
    for (int level = 0; level < levelCount; ++level) {
        WalkPreOrder(
            start, stack,
            [&](TreeNode* node) {
                if (node->level == level) visit(node);
            },
            [level](TreeNode* node) { return node->level <= level; });
    }
}
