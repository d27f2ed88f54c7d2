#pragma once
// Code tree over up to 257 symbols (256 byte values and, for LZJ, the
// back-reference symbol 256). Nodes 0 .. symbolCount-1 are the leaves of the
// symbols; inner nodes follow in the order they were created.
#include <array>
#include <cstdint>

namespace vyfe::codec {

constexpr int kMaxSymbols = 257;
constexpr int kMaxTreeNodes = 2 * kMaxSymbols - 1;
constexpr int16_t kNoNode = -1;

struct HuffmanNode {
    uint32_t count = 0;                     // 0: already in the tree, or never occurred
    int16_t child[2] = {kNoNode, kNoNode};  // first child (code bit 0), second (bit 1)
    uint16_t symbol = 0;

    bool IsLeaf() const { return child[0] == kNoNode; }
};

struct HuffmanTree {
    std::array<HuffmanNode, kMaxTreeNodes> nodes{};
    int root = kNoNode;  // kNoNode when no symbol occurs
    int leafCount = 0;   // symbols that occur
};

// Builds the tree with the coder's fixed tie rules: each round merges the two
// nodes picked by one left-to-right scan over the live nodes; the node with
// the smaller count becomes the second child, and equal counts keep the lower
// index as the smaller one. The result is part of the block format.
HuffmanTree BuildHuffmanTree(const uint32_t* counts, int symbolCount);

}  // namespace vyfe::codec
