#pragma once
// Root-to-leaf codes of a tree: bit i of a code is the i-th step from the
// root (0 = first child). Skewed counts give codes of up to 256 bits.
#include "fileengine/codec/huffman/HuffmanTree.h"

#include <cstdint>

namespace vyfe::codec {

struct HuffmanCode {
    uint64_t bits[4] = {};
    int32_t length = 0;  // 0: symbol absent (or the only leaf)
};

struct HuffmanCodeTable {
    HuffmanCode codes[kMaxSymbols];
};

void BuildCodeTable(const HuffmanTree& tree, HuffmanCodeTable& table);

}  // namespace vyfe::codec
