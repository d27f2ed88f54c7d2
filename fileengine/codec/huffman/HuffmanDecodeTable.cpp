#include "fileengine/codec/huffman/HuffmanDecodeTable.h"

namespace vyfe::codec {

HuffmanDecodeTable::HuffmanDecodeTable(const DecodeTree& tree) : tree_(tree) {
    Fill(tree.root, 0, 0);
}

void HuffmanDecodeTable::Fill(int node, uint32_t code, unsigned depth) {
    const DecodeNode& n = tree_.nodes[node];
    if (n.IsLeaf()) {
        const uint32_t entry = n.symbol | (depth << kLengthShift);
        for (uint32_t i = code; i <= kMask; i += 1u << depth) table_[i] = entry;
        return;
    }
    if (depth == kLookupBits) {
        table_[code] = static_cast<uint32_t>(node) | kLongCode;
        return;
    }
    Fill(n.child[0], code, depth + 1);
    Fill(n.child[1], code | (1u << depth), depth + 1);
}

unsigned HuffmanDecodeTable::DecodeLong(LsbBitReader& reader, int node) const {
    reader.Consume(kLookupBits);
    const DecodeNode* n = &tree_.nodes[node];
    do {
        n = &tree_.nodes[n->child[reader.TakeBit()]];
    } while (!n->IsLeaf());
    reader.Refill();  // callers expect a full buffer after every long code
    return n->symbol;
}

}  // namespace vyfe::codec
