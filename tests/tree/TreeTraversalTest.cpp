/*
 * Runs the three Tree traversal orders over a small hand-built tree whose nodes are named by a
 * letter stored in ringInfo. The visit order is recorded through a plain callback plus a context
 * pointer. Two tests link a new child during a visit, to fix when each walk reads a node's child
 * count. A 300000-node chain checks that every walk finishes with each node counted once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tree/Tree.h"

namespace {
// A hand-built tree whose segments carry their names in ringInfo:
//
//   root(0) -- a(0) -- b(0)
//      |        `-- c(1) -- d(1)
//      |                `-- e(2)
//      `-- f(1)
//
// (level in brackets; slot 0 first).
class SmallTree : public ::testing::Test {
protected:
    void SetUp() override {
        // Sixteen entries cover the seven nodes built here, plus the one extra node that each
        // mutation test adds.
        tree.parameters.maxNodes = 16;
        tree.AllocateNodePool();
        tree.root.ringInfo = 'r';
        TreeNode* a = Add(&tree.root, 'a', 0);
        Add(a, 'b', 0);
        TreeNode* c = Add(a, 'c', 1);
        TreeNode* d = Add(c, 'd', 1);
        (void)d;
        Add(c, 'e', 2);
        Add(&tree.root, 'f', 1);
        // Set by hand because these nodes are not grown. The levels used below are 0, 1 and 2.
        tree.levelCount = 3;
    }

    TreeNode* Add(TreeNode* parent, char name, int level) {
        TreeNode* node = tree.AllocateNode(parent);
        node->ringInfo = name;
        node->level = level;
        return node;
    }

    static void Record(TreeNode* node, void* context) {
        // ringInfo serves only as a name holder here. The letter is appended to the std::string
        // passed as context.
        static_cast<std::string*>(context)->push_back(static_cast<char>(node->ringInfo));
    }

    Tree tree;
};

TEST_F(SmallTree, PostOrderVisitsChildrenFirstInSlotOrder) {
    std::string order;
    tree.TraversePostOrder(Record, &order);
    // Children come before their parent, slot 0 first. Trace: b, then c's subtree d e c, then a,
    // f, and finally r.
    EXPECT_EQ(order, "bdecafr");
}

TEST_F(SmallTree, PreOrderVisitsSegmentBeforeChildren) {
    std::string order;
    tree.TraversePreOrder(Record, &order);
    EXPECT_EQ(order, "rabcdef");
}

TEST_F(SmallTree, LevelOrderWalksOneLevelAtATime) {
    std::string order;
    tree.TraverseLevelOrder(Record, &order);
    // Level 0 gives r a b, level 1 gives c d f, and level 2 gives e. Within a level, nodes keep
    // their pre-order order.
    EXPECT_EQ(order,
              "rab"
              "cdf"
              "e");
}

TEST_F(SmallTree, PostOrderDoesNotVisitChildrenAddedDuringTheVisitOfTheirParent) {
    struct Context {
        Tree* tree;
        std::string order;
    } context{&tree, ""};
    tree.TraversePostOrder(
        [](TreeNode* node, void* raw) {
            auto* c = static_cast<Context*>(raw);
            c->order.push_back(static_cast<char>(node->ringInfo));
            if (node->ringInfo == 'b') {
                TreeNode* added = c->tree->AllocateNode(node);
                added->ringInfo = 'x';
                added->level = 0;
            }
        },
        &context);
    // b has already been reported when x is linked under it, so x never appears and the order is
    // unchanged.
    EXPECT_EQ(context.order, "bdecafr");
}

TEST_F(SmallTree, PreOrderReadsChildCountAfreshAfterTheVisit) {
    // A child linked while its parent is visited is walked as well.
    struct Context {
        Tree* tree;
        std::string order;
    } context{&tree, ""};
    tree.TraversePreOrder(
        [](TreeNode* node, void* raw) {
            auto* c = static_cast<Context*>(raw);
            c->order.push_back(static_cast<char>(node->ringInfo));
            if (node->ringInfo == 'f') {
                TreeNode* added = c->tree->AllocateNode(node);
                added->ringInfo = 'x';
                added->level = 1;
            }
        },
        &context);
    // x is linked under f while f is being visited. Because the child count is read after the
    // visit, x is walked next.
    EXPECT_EQ(context.order, "rabcdefx");
}

TEST(TreeTraversal, VeryLongChainsDoNotExhaustTheStack) {
    // Each walk counts length + 1 visits, the extra one being the root.
    const int length = 300000;
    Tree tree;
    tree.parameters.maxNodes = length;
    tree.AllocateNodePool();
    TreeNode* tip = &tree.root;
    for (int i = 0; i < length; ++i) {
        tip = tree.AllocateNode(tip);
        tip->level = 0;
    }
    // Every node is on level 0, so level order has a single level to walk.
    tree.levelCount = 1;
    struct Counter {
        int visits = 0;
        TreeNode* first = nullptr;
    };
    auto count = [](TreeNode* node, void* raw) {
        auto* c = static_cast<Counter*>(raw);
        if (c->visits++ == 0) c->first = node;
    };
    Counter post;
    tree.TraversePostOrder(count, &post);
    EXPECT_EQ(post.visits, length + 1);
    // Post-order reaches the deepest node first, while pre-order starts at the root.
    EXPECT_EQ(post.first, tip);
    Counter pre;
    tree.TraversePreOrder(count, &pre);
    EXPECT_EQ(pre.visits, length + 1);
    EXPECT_EQ(pre.first, &tree.root);
    Counter level;
    tree.TraverseLevelOrder(count, &level);
    EXPECT_EQ(level.visits, length + 1);
}
}  // namespace
