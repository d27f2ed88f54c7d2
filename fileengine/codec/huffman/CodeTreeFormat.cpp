/*
 * Stores a code tree as a pre-order bit string, most significant bit first, and rebuilds a tree
 * from one. A leaf is 0 followed by its 8-bit byte value. An inner node is 1 in the Huffman style
 * and 11 in the LZJ style, where 10 marks the back-reference leaf. CodeTreeBitCount gives the size
 * that WriteCodeTree then fills. ReadCodeTree rebuilds the nodes in the same pre-order, and
 * FindShortestCodes relies on that order.
 */
#include "fileengine/codec/huffman/CodeTreeFormat.h"

#include "fileengine/codec/common/MsbBitReader.h"
#include "fileengine/codec/common/MsbBitWriter.h"

namespace vyfe::codec {
namespace {

// Must match WriteNode bit for bit, or the size counted here would differ from the bits written.
uint32_t NodeBits(const HuffmanNode& node, CodeTreeStyle style) {
    if (!node.IsLeaf()) return style == CodeTreeStyle::LZJ ? 2 : 1;
    if (node.symbol == kBackReferenceSymbol) return 2;
    return 9;
}

void WriteNode(const HuffmanNode& node, CodeTreeStyle style, MsbBitWriter& writer) {
    if (!node.IsLeaf()) {
        writer.PutBits(style == CodeTreeStyle::LZJ ? 0b11u : 0b1u, style == CodeTreeStyle::LZJ ? 2 : 1);
    } else if (node.symbol == kBackReferenceSymbol) {
        writer.PutBits(0b10u, 2);
    } else {
        writer.PutBit(0);
        writer.PutBits(node.symbol, 8);
    }
}

// Visits the nodes in pre-order (node, first subtree, second subtree).
template <typename Visit>
void PreOrder(const HuffmanTree& tree, Visit visit) {
    if (tree.root == kNoNode) return;
    int stack[kMaxTreeNodes];
    int top = 0;
    stack[top++] = tree.root;
    while (top > 0) {
        const HuffmanNode& node = tree.nodes[stack[--top]];
        visit(node);
        if (!node.IsLeaf()) {
            // Child 1 is pushed first so child 0 pops first, the order in which ReadCodeTree fills
            // child slots.
            stack[top++] = node.child[1];
            stack[top++] = node.child[0];
        }
    }
}

}  // namespace

uint32_t CodeTreeBitCount(const HuffmanTree& tree, CodeTreeStyle style) {
    uint32_t bits = 0;
    PreOrder(tree, [&](const HuffmanNode& node) { bits += NodeBits(node, style); });
    return bits;
}

uint32_t WriteCodeTree(const HuffmanTree& tree, CodeTreeStyle style, uint8_t* out) {
    MsbBitWriter writer(out);
    PreOrder(tree, [&](const HuffmanNode& node) { WriteNode(node, style, writer); });
    return writer.BitCount();
}

bool ReadCodeTree(const uint8_t* data, size_t size, CodeTreeStyle style, DecodeTree& tree, uint32_t& bitCount) {
    // A full binary tree with L leaves has L - 1 inner nodes, which bounds innerCount.
    const int maxLeaves = style == CodeTreeStyle::LZJ ? 257 : 256;
    MsbBitReader reader(data, size);
    bool seen[kMaxSymbols] = {};
    int parents[kMaxTreeNodes];
    int filledSlots[kMaxTreeNodes] = {};
    int top = 0;
    int innerCount = 0;
    tree = DecodeTree{};

    do {
        if (tree.nodeCount >= kMaxTreeNodes) return false;
        const int index = tree.nodeCount++;
        DecodeNode& node = tree.nodes[index];
        bool inner = false;
        if (reader.GetBit() == 0) {
            node.symbol = static_cast<uint16_t>(reader.GetBits(8));
        } else if (style == CodeTreeStyle::Huffman || reader.GetBit() == 1) {
            inner = true;
        } else {
            node.symbol = kBackReferenceSymbol;
        }
        // A tag cut off by the end of the data rejects the tree before the node is linked.
        if (reader.Overrun()) return false;
        if (inner) {
            if (++innerCount > maxLeaves - 1) return false;
        } else {
            // A repeated leaf value rejects the tree, so each symbol has one code.
            if (seen[node.symbol] || ++tree.leafCount > maxLeaves) return false;
            seen[node.symbol] = true;
        }
        // parents holds inner nodes whose child slots are still open. Example, 1, 0a, 0b: the root
        // is pushed, a fills slot 0, b fills slot 1 and pops the root, and the loop ends.
        if (top == 0) {
            tree.root = index;
        } else {
            const int parent = parents[top - 1];
            tree.nodes[parent].child[filledSlots[parent]++] = static_cast<int16_t>(index);
            if (filledSlots[parent] == 2) --top;
        }
        if (inner) parents[top++] = index;
    } while (top > 0);

    // Counts the bits read, without the unused low bits of the last byte.
    bitCount = static_cast<uint32_t>(reader.BitCount());
    return true;
}

ShortestCodes FindShortestCodes(const DecodeTree& tree) {
    // nodes are stored in pre-order, so a parent always comes before its children
    uint32_t depth[kMaxTreeNodes] = {};
    ShortestCodes shortest;
    for (int index = 0; index < tree.nodeCount; ++index) {
        const DecodeNode& node = tree.nodes[index];
        if (!node.IsLeaf()) {
            for (int16_t child : node.child)
                if (child != kNoNode) depth[child] = depth[index] + 1;
            continue;
        }
        // A root leaf has depth 0, so a byteValue of 0 also stands for no byte leaf seen yet.
        if (node.symbol == kBackReferenceSymbol)
            shortest.backReference = depth[index];
        else if (shortest.byteValue == 0 || depth[index] < shortest.byteValue)
            shortest.byteValue = depth[index];
    }
    return shortest;
}

}  // namespace vyfe::codec
