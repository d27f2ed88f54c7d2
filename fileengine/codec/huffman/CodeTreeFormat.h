#pragma once
// How a code tree is stored in a block: pre-order, packed from the most
// significant bit of each byte downwards.
//   Huffman blocks: inner node "1", leaf "0" + 8-bit byte value.
//   LZJ blocks:     inner node "11", back-reference leaf "10",
//                   byte leaf "0" + 8-bit byte value.
#include "fileengine/codec/huffman/HuffmanTree.h"

#include <cstddef>
#include <cstdint>

namespace vyfe::codec {

enum class CodeTreeStyle { Huffman, LZJ };

constexpr uint16_t kBackReferenceSymbol = 256;

// Number of bits the tree occupies when written in `style`.
uint32_t CodeTreeBitCount(const HuffmanTree& tree, CodeTreeStyle style);

// Writes the tree at `out` (which must hold CodeTreeBitCount bits, rounded up
// to bytes) and returns the number of bits written.
uint32_t WriteCodeTree(const HuffmanTree& tree, CodeTreeStyle style, uint8_t* out);

// A tree read back from a block, ready for decoding.
struct DecodeNode {
    int16_t child[2] = {kNoNode, kNoNode};
    uint16_t symbol = 0;
    bool IsLeaf() const { return child[0] == kNoNode; }
};

struct DecodeTree {
    DecodeNode nodes[kMaxTreeNodes];
    int nodeCount = 0;
    int root = kNoNode;
    int leafCount = 0;
};

// Reads a tree from `size` bytes at `data`. Rejects (returns false) a tree
// that runs past the end, has more leaves than the style allows (256 byte
// values, plus the back-reference leaf for LZJ) or names a symbol twice.
// On success `bitCount` holds the tree's size in bits.
bool ReadCodeTree(const uint8_t* data, size_t size, CodeTreeStyle style, DecodeTree& tree, uint32_t& bitCount);

// Code lengths that bound what a block's data can yield: the shortest code of
// a byte value and the code of the back-reference symbol (0 when the tree has
// no such leaf). Only meaningful for trees of at least two leaves.
struct ShortestCodes {
    uint32_t byteValue = 0;
    uint32_t backReference = 0;
};
ShortestCodes FindShortestCodes(const DecodeTree& tree);

}  // namespace vyfe::codec
