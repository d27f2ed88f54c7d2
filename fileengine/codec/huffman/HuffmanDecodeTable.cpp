/*
 * Builds a lookup table from a decode tree once, then decodes with it. The constructor first finds
 * how many lookup bits the tree needs, and Fill then sets every index up to mask_. An entry holds
 * either a symbol with its code length, or an inner node that DecodeLong walks bit by bit. The
 * tree is held by reference, so it must outlive the table.
 */
#include "fileengine/codec/huffman/HuffmanDecodeTable.h"

namespace vyfe::codec {

HuffmanDecodeTable::HuffmanDecodeTable(const DecodeTree& tree)
    : tree_(tree), lookupBits_(LongestCodeUpTo(kLookupBits)), mask_((1u << lookupBits_) - 1) {
    Fill(tree.root, 0, 0);
}

// Length of the longest code, or `limit` when some code is at least that long.
unsigned HuffmanDecodeTable::LongestCodeUpTo(unsigned limit) const {
    struct Pending {
        int node;
        unsigned depth;
    };
    Pending stack[kMaxTreeNodes];
    int top = 0;
    unsigned longest = 0;
    stack[top++] = {tree_.root, 0};
    while (top > 0) {
        const Pending at = stack[--top];
        const DecodeNode& n = tree_.nodes[at.node];
        if (n.IsLeaf() || at.depth == limit) {
            if (at.depth > longest) longest = at.depth;
            if (longest == limit) break;
            continue;
        }
        stack[top++] = {n.child[0], at.depth + 1};
        stack[top++] = {n.child[1], at.depth + 1};
    }
    return longest;
}

void HuffmanDecodeTable::Fill(int node, uint32_t code, unsigned depth) {
    const DecodeNode& n = tree_.nodes[node];
    if (n.IsLeaf()) {
        const uint32_t entry = n.symbol | (depth << kLengthShift);
        // A leaf fills every index whose low depth bits equal its code. For example, steps 0 then
        // 1 give code 2 at depth 2, and with 3 lookup bits that fills indices 2 and 6.
        for (uint32_t i = code; i <= mask_; i += 1u << depth) table_[i] = entry;
        return;
    }
    if (depth == lookupBits_) {
        // The path is still inside the tree after lookupBits_ steps, so the entry keeps the inner
        // node reached for DecodeLong.
        table_[code] = static_cast<uint32_t>(node) | kLongCode;
        return;
    }
    Fill(n.child[0], code, depth + 1);
    Fill(n.child[1], code | (1u << depth), depth + 1);
}

unsigned HuffmanDecodeTable::DecodeLong(LsbBitReader& reader, int node) const {
    reader.Consume(lookupBits_);
    const DecodeNode* n = &tree_.nodes[node];
    do {
        n = &tree_.nodes[n->child[reader.TakeBit()]];
    } while (!n->IsLeaf());
    reader.Refill();  // callers expect a full buffer after every long code
    return n->symbol;
}

}  // namespace vyfe::codec
