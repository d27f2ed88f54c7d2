#include "fileengine/codec/huffman/HuffmanTree.h"

namespace vyfe::codec {
namespace {

// The nodes that still take part (count not 0), in increasing index order,
// each with its count. Merging only ever removes two of them and appends the
// new parent, whose index is the highest so far, so the order holds without
// sorting. Scanning this list instead of every node visits exactly the nodes
// a scan over all nodes would act on, in one contiguous run.
struct LiveNodes {
    struct Node {
        uint32_t count;
        int16_t index;
    };
    Node at[kMaxTreeNodes];
    int count = 0;

    void Append(int index, uint32_t nodeCount) { at[count++] = {nodeCount, static_cast<int16_t>(index)}; }

    // Removes the nodes at list positions a and b (a != b) in one pass.
    void RemoveTwo(int a, int b) {
        const int low = a < b ? a : b;
        int kept = low;
        for (int k = low + 1; k < count; ++k)
            if (k != a && k != b) at[kept++] = at[k];
        count = kept;
    }
};

// One scan picks m1 (the node that becomes the second child) and m2 (the
// first child), as list positions. m2 starts as the node right after m1 when
// that one takes part, so the pair is not always the two smallest counts;
// that behaviour is part of the format. m2 = -1: no second node was found.
void PickPair(const LiveNodes& live, int& m1, int& m2) {
    auto count = [&](int k) { return k < 0 ? 0u : live.at[k].count; };
    m1 = 0;
    m2 = -1;
    int k = 1;
    if (live.count > 1 && live.at[1].index == live.at[0].index + 1) {
        m2 = 1;
        k = 2;
    }
    for (; k < live.count; ++k) {
        if (count(k) >= count(m1)) {
            if (count(m2) == 0 || count(k) < count(m2)) m2 = k;
        } else {
            if (count(m2) == 0 || count(m2) > count(m1)) m2 = m1;
            m1 = k;
        }
    }
}

}  // namespace

HuffmanTree BuildHuffmanTree(const uint32_t* counts, int symbolCount) {
    HuffmanTree tree;
    LiveNodes live;
    int leafCount = 0;
    for (int s = 0; s < symbolCount; ++s) {
        tree.nodes[s].count = counts[s];
        tree.nodes[s].symbol = static_cast<uint16_t>(s);
        if (counts[s] != 0) {
            ++leafCount;
            live.Append(s, counts[s]);
        }
    }
    tree.leafCount = leafCount;
    int nodeCount = symbolCount;
    while (live.count > 0) {
        if (live.count == 1) {
            tree.root = live.at[0].index;
            break;
        }
        int p1 = 0, p2 = 0;
        PickPair(live, p1, p2);
        if (p2 < 0) {
            tree.root = live.at[p1].index;
            break;
        }
        const int m1 = live.at[p1].index;
        const int m2 = live.at[p2].index;
        HuffmanNode& parent = tree.nodes[nodeCount];
        parent.count = tree.nodes[m1].count + tree.nodes[m2].count;
        parent.child[0] = static_cast<int16_t>(m2);
        parent.child[1] = static_cast<int16_t>(m1);
        parent.symbol = 0;
        tree.nodes[m1].count = 0;
        tree.nodes[m2].count = 0;
        live.RemoveTwo(p1, p2);
        live.Append(nodeCount, parent.count);
        ++nodeCount;
    }
    return tree;
}

}  // namespace vyfe::codec
