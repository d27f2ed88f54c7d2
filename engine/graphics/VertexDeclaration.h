#pragma once
// Vertex declaration strings: one character per attribute in data order.
//   'p' position (location 0), 'n' normal (1), 't' 3-float coordinate (2):
//       three floats each;
//   'c' four normalised unsigned bytes at the next colour location (3, 4, ...);
//   '1'..'4' that many floats at the next generic location (11, 12, ...);
//   '|' ends the current block; any other character is ignored.
// Attributes of one block are interleaved with the block's size as stride;
// blocks are stored one after another, each `capacity` vertices long.
// Needs no GL context.
#include <cstdint>
#include <vector>

struct VertexAttribute {
    int32_t location;
    int32_t components;
    bool normalisedBytes;  // 'c': unsigned bytes normalised to 0..1; else floats
    int32_t block;
    int32_t offset;  // within one vertex of its block
};

struct VertexLayout {
    static constexpr int32_t MaxBlocks = 16;
    static constexpr int32_t MaxColourAttributes = 8;

    std::vector<VertexAttribute> attributes;
    int32_t blockSizes[MaxBlocks] = {};
    int32_t blockCount = 1;
    int32_t stride = 0;  // the sum of all block sizes
    bool singleBlock = true;
    int32_t excessColourAttributes = 0;  // 'c' beyond the eighth

    // Byte offset of a block's first vertex in a buffer of `capacity` vertices.
    int64_t BlockStart(int32_t block, int32_t capacity) const;
};

VertexLayout ParseVertexDeclaration(const char* declaration);
