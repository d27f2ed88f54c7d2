/*
 * Turns a declaration string into each attribute's location, component count, block and offset,
 * plus the byte size of each block and the total stride; BlockStart then places the blocks one
 * after another in a buffer.
 */
#include "engine/graphics/VertexDeclaration.h"

namespace {

constexpr int32_t FirstColourLocation = 3;
constexpr int32_t FirstGenericLocation = 11;

// Components of an attribute character; 0 for anything that is none.
int32_t ComponentsOf(char c) {
    switch (c) {
        case 'p':
        case 'n':
        case 't':
            return 3;
        case 'c':
            return 4;
        case '1':
        case '2':
        case '3':
        case '4':
            return c - '0';
        default:
            return 0;
    }
}

// A colour is four bytes; every other attribute is made of floats.
int32_t BytesOf(char c) { return c == 'c' ? 4 : 4 * ComponentsOf(c); }

}  // namespace

int64_t VertexLayout::BlockStart(int32_t block, int32_t capacity) const {
    int64_t start = 0;
    // E.g. block sizes 24 and 8 with capacity 100: block 1 starts at 2400.
    for (int32_t b = 0; b < block && b < MaxBlocks; ++b) start += static_cast<int64_t>(blockSizes[b]) * capacity;
    return start;
}

VertexLayout ParseVertexDeclaration(const char* declaration) {
    VertexLayout layout;
    if (!declaration) return layout;
    int32_t block = 0;
    int32_t colourLocation = FirstColourLocation;
    int32_t genericLocation = FirstGenericLocation;
    int32_t colours = 0;
    for (const char* at = declaration; *at; ++at) {
        const char c = *at;
        if (c == '|') {
            layout.singleBlock = false;
            // beyond the sixteenth block further separators are ignored
            if (block + 1 < VertexLayout::MaxBlocks) ++block;
            continue;
        }
        const int32_t components = ComponentsOf(c);
        if (components == 0) continue;
        VertexAttribute attribute{};
        attribute.components = components;
        attribute.normalisedBytes = c == 'c';
        attribute.block = block;
        // The offset is the block's size so far, e.g. "pnc" puts p at 0, n at 12 and c at 24,
        // giving a stride of 28.
        attribute.offset = layout.blockSizes[block];
        if (c == 'p')
            attribute.location = 0;
        else if (c == 'n')
            attribute.location = 1;
        else if (c == 't')
            attribute.location = 2;
        else if (c == 'c') {
            // Colours past the eighth still get the next location and are only counted.
            if (++colours > VertexLayout::MaxColourAttributes) ++layout.excessColourAttributes;
            attribute.location = colourLocation++;
        } else
            attribute.location = genericLocation++;
        layout.blockSizes[block] += BytesOf(c);
        layout.attributes.push_back(attribute);
    }
    // A trailing '|' therefore still counts an empty block; the stride adds up only the counted
    // blocks.
    layout.blockCount = block + 1;
    for (int32_t b = 0; b < layout.blockCount; ++b) layout.stride += layout.blockSizes[b];
    return layout;
}
