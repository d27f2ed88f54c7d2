#pragma once

#include <vector>

#include "tree/TreeNode.h"

// Non-recursive walks over a segment tree. Each keeps its own stack of
// (segment, next child slot) frames, so the depth of a branch chain costs
// heap, not call stack. childCount is read afresh at every step, exactly as a
// recursive walk with a for loop over the slots would.

struct TreeTraversalFrame
{
    TreeNode* node;
    int nextChild;
};

using TreeTraversalStack = std::vector<TreeTraversalFrame>;

// Children's subtrees in slot order, then the segment itself.
template <class Visit>
void WalkPostOrder(TreeNode* start, TreeTraversalStack& stack, Visit&& visit)
{
    stack.clear();
    stack.push_back({start, 0});
    while (!stack.empty())
    {
        TreeTraversalFrame& top = stack.back();
        if (top.nextChild < top.node->childCount)
        {
            TreeNode* child = top.node->children[top.nextChild++];
            stack.push_back({child, 0});
            continue;
        }
        TreeNode* node = top.node;
        stack.pop_back();
        visit(node);
    }
}

// Post-order over the subtrees that include tells to enter: a segment for
// which include is false is skipped together with everything below it.
template <class Include, class Visit>
void WalkPostOrderWhere(TreeNode* start, TreeTraversalStack& stack, Include&& include, Visit&& visit)
{
    stack.clear();
    if (!include(start))
        return;
    stack.push_back({start, 0});
    while (!stack.empty())
    {
        TreeTraversalFrame& top = stack.back();
        if (top.nextChild < top.node->childCount)
        {
            TreeNode* child = top.node->children[top.nextChild++];
            if (include(child))
                stack.push_back({child, 0});
            continue;
        }
        TreeNode* node = top.node;
        stack.pop_back();
        visit(node);
    }
}

// The segment itself, then its children's subtrees in slot order. descend
// tells, after the visit, whether to walk below the segment.
template <class Visit, class Descend>
void WalkPreOrder(TreeNode* start, TreeTraversalStack& stack, Visit&& visit, Descend&& descend)
{
    stack.clear();
    visit(start);
    if (!descend(start))
        return;
    stack.push_back({start, 0});
    while (!stack.empty())
    {
        TreeTraversalFrame& top = stack.back();
        if (top.nextChild >= top.node->childCount)
        {
            stack.pop_back();
            continue;
        }
        TreeNode* child = top.node->children[top.nextChild++];
        visit(child);
        if (descend(child))
            stack.push_back({child, 0});
    }
}

template <class Visit>
void WalkPreOrder(TreeNode* start, TreeTraversalStack& stack, Visit&& visit)
{
    WalkPreOrder(start, stack, visit, [](TreeNode*) { return true; });
}

// For L = 0 .. levelCount - 1: a pre-order walk visiting the segments of
// level L, passing through lower levels and stopping below higher ones.
template <class Visit>
void WalkLevelOrder(TreeNode* start, int levelCount, TreeTraversalStack& stack, Visit&& visit)
{
    for (int level = 0; level < levelCount; ++level)
    {
        WalkPreOrder(
            start, stack,
            [&](TreeNode* node) {
                if (node->level == level)
                    visit(node);
            },
            [level](TreeNode* node) { return node->level <= level; });
    }
}
