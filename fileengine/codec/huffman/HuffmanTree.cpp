#include "fileengine/codec/huffman/HuffmanTree.h"

namespace vyfe::codec {
namespace {

// The nodes that still take part (count not 0), in increasing index order.
// Merging only ever removes two of them and appends the new parent, whose
// index is the highest so far, so the order holds without sorting. Scanning
// this list instead of every node visits exactly the nodes a scan over all
// nodes would act on, and costs the number of symbols that occur, not 257.
struct LiveNodes {
    int16_t index[kMaxTreeNodes];
    int count = 0;

    void Remove(int node) {
        int k = 0;
        while (index[k] != node) ++k;
        for (; k + 1 < count; ++k) index[k] = index[k + 1];
        --count;
    }
};

// One scan picks m1 (the node that becomes the second child) and m2 (the
// first child). m2 starts as the node right after m1 when that one takes
// part, so the pair is not always the two smallest counts; that behaviour is
// part of the format. kNoNode for m2 means that no second node was found.
void PickPair(const HuffmanTree& tree, const LiveNodes& live, int& m1, int& m2) {
    auto count = [&](int i) { return i == kNoNode ? 0u : tree.nodes[i].count; };
    m1 = live.index[0];
    m2 = kNoNode;
    int k = 1;
    if (live.count > 1 && live.index[1] == m1 + 1) {
        m2 = live.index[1];
        k = 2;
    }
    for (; k < live.count; ++k) {
        const int i = live.index[k];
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
    LiveNodes live;
    for (int s = 0; s < symbolCount; ++s) {
        tree.nodes[s].count = counts[s];
        tree.nodes[s].symbol = static_cast<uint16_t>(s);
        if (counts[s] != 0) {
            ++tree.leafCount;
            live.index[live.count++] = static_cast<int16_t>(s);
        }
    }
    int nodeCount = symbolCount;
    while (live.count > 0) {
        if (live.count == 1) {
            tree.root = live.index[0];
            break;
        }
        int m1 = 0, m2 = 0;
        PickPair(tree, live, m1, m2);
        if (m2 == kNoNode) {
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
        live.Remove(m1);
        live.Remove(m2);
        live.index[live.count++] = static_cast<int16_t>(nodeCount);
        ++nodeCount;
    }
    return tree;
}

}  // namespace vyfe::codec
