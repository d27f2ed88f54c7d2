#include "fileengine/codec/huffman/HuffmanTree.h"

namespace vyfe::codec {
namespace {

int LowestLiveNode(const HuffmanTree& tree, int nodeCount) {
    for (int i = 0; i < nodeCount; ++i)
        if (tree.nodes[i].count != 0) return i;
    return kNoNode;
}

// One scan picks m1 (the node that becomes the second child) and m2 (the
// first child). Because m2 starts as the node right after m1, the pair is not
// always the two smallest counts; that behaviour is part of the format.
void PickPair(const HuffmanTree& tree, int first, int nodeCount, int& m1, int& m2) {
    auto count = [&](int i) { return tree.nodes[i].count; };
    m1 = first;
    m2 = first + 1;
    for (int i = first + 2; i < nodeCount; ++i) {
        if (count(i) == 0) continue;
        if (count(i) >= count(m1)) {
            if (count(m2) == 0 || count(i) < count(m2)) m2 = i;
        } else {
            if (count(m2) == 0 || count(m2) > count(m1)) m2 = m1;
            m1 = i;
        }
    }
}

}  // namespace

HuffmanTree BuildHuffmanTree(const uint32_t* counts, int symbolCount) {
    HuffmanTree tree;
    for (int s = 0; s < symbolCount; ++s) {
        tree.nodes[s].count = counts[s];
        tree.nodes[s].symbol = static_cast<uint16_t>(s);
        if (counts[s] != 0) ++tree.leafCount;
    }
    int nodeCount = symbolCount;
    for (;;) {
        const int a = LowestLiveNode(tree, nodeCount);
        if (a == kNoNode) break;
        if (a + 1 == nodeCount) {
            tree.root = a;
            break;
        }
        int m1 = 0, m2 = 0;
        PickPair(tree, a, nodeCount, m1, m2);
        if (tree.nodes[m2].count == 0) {
            tree.root = m1;
            break;
        }
        HuffmanNode& parent = tree.nodes[nodeCount];
        parent.count = tree.nodes[m1].count + tree.nodes[m2].count;
        parent.child[0] = static_cast<int16_t>(m2);
        parent.child[1] = static_cast<int16_t>(m1);
        parent.symbol = 0;
        tree.nodes[m1].count = 0;
        tree.nodes[m2].count = 0;
        ++nodeCount;
    }
    return tree;
}

}  // namespace vyfe::codec
