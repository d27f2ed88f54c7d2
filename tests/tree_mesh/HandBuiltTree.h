#pragma once
// Small trees put together by hand, so a test can choose every thickness,
// level and child link the mesh builders look at.
#include "tree/Tree.h"

class HandBuiltTree {
public:
    HandBuiltTree() {
        tree.parameters.maxNodes = 64;
        tree.AllocateNodePool();
    }

    // The root with the given thickness, pointing up from the origin.
    TreeNode* Root(float thickness, float length = 1.0f) {
        Shape(tree.root, nullptr, thickness, length, 0);
        return &tree.root;
    }

    TreeNode* Child(TreeNode* parent, float thickness, int level, float length = 1.0f) {
        TreeNode* node = tree.AllocateNode(parent);
        Shape(*node, parent, thickness, length, level);
        return node;
    }

    // Marks the tree generated and sets the figures growth would have set.
    Tree& Finish() {
        int levels = 1;
        for (int i = 0; i < tree.nodeCount; ++i)
            if (tree.nodePool[i].level + 1 > levels) levels = tree.nodePool[i].level + 1;
        tree.levelCount = levels;
        tree.state = TreeState::Generated;
        return tree;
    }

    Tree tree;

private:
    static void Shape(TreeNode& node, TreeNode* parent, float thickness, float length, int level) {
        node.direction = Vec3(0.0f, 1.0f, 0.0f);
        node.restDirection = node.direction;
        node.sideAxis = Vec3(1.0f, 0.0f, 0.0f);
        node.thickness = thickness;
        node.length = length;
        node.level = level;
        node.position = parent ? parent->direction * parent->length + parent->position : Vec3();
    }
};
