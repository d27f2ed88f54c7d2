/*
 * Walks the code tree depth-first from its root and records each leaf's path as a HuffmanCode. A
 * step to child 1 sets the bit at the current length, and every step adds one to the length. The
 * table is reset first, so symbols without a leaf keep length 0.
 */
#include "fileengine/codec/huffman/HuffmanCodeTable.h"

namespace vyfe::codec {

void BuildCodeTable(const HuffmanTree& tree, HuffmanCodeTable& table) {
    table = HuffmanCodeTable{};
    if (tree.root == kNoNode) return;
    struct Pending {
        int node;
        HuffmanCode code;
    };
    // Depth-first with an explicit stack; the tree is at most 256 levels deep.
    static thread_local Pending stack[kMaxTreeNodes];
    int top = 0;
    stack[top++] = {tree.root, HuffmanCode{}};
    while (top > 0) {
        const Pending item = stack[--top];
        const HuffmanNode& node = tree.nodes[item.node];
        if (node.IsLeaf()) {
            table.codes[node.symbol] = item.code;
            continue;
        }
        for (int bit = 0; bit < 2; ++bit) {
            Pending next{node.child[bit], item.code};
            const int at = next.code.length;
            // The step index picks the word and the bit: step 70 sets bit 6 of bits[1].
            if (bit) next.code.bits[at / 64] |= uint64_t{1} << (at % 64);
            next.code.length = at + 1;
            stack[top++] = next;
        }
    }
}

}  // namespace vyfe::codec
