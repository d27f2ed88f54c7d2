/*
 * Checks ParseVertexDeclaration, which turns one-character attribute codes into locations,
 * component counts, offsets and a stride, with '|' starting a new block. ExpectAttributes compares
 * the parsed attributes in order against rows of location, components, block, offset and the
 * normalised-byte flag. Cases cover the tree formats, every code's size, colour overflow and the
 * block limit.
 */
#include "engine/graphics/VertexDeclaration.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Expected {
    int32_t location, components, block, offset;
    bool bytes;
};

void ExpectAttributes(const VertexLayout& layout, const std::vector<Expected>& expected) {
    ASSERT_EQ(layout.attributes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const VertexAttribute& a = layout.attributes[i];
        EXPECT_EQ(a.location, expected[i].location);
        EXPECT_EQ(a.components, expected[i].components);
        EXPECT_EQ(a.block, expected[i].block);
        EXPECT_EQ(a.offset, expected[i].offset);
        EXPECT_EQ(a.normalisedBytes, expected[i].bytes);
    }
}

}  // namespace

TEST(VertexDeclaration, TreeDeclarations) {
    // 'p' and 'n' are three floats at locations 0 and 1, and '2' is two floats at 11: 12 + 12 + 8
    // = 32 bytes.
    const VertexLayout bark = ParseVertexDeclaration("pn2");
    EXPECT_EQ(bark.stride, 32);
    EXPECT_TRUE(bark.singleBlock);
    ExpectAttributes(bark, {{0, 3, 0, 0, false}, {1, 3, 0, 12, false}, {11, 2, 0, 24, false}});

    const VertexLayout leaves = ParseVertexDeclaration("pn21");
    EXPECT_EQ(leaves.stride, 36);
    // '1' adds one float at location 12 after the first 32 bytes, giving 36.
    ExpectAttributes(leaves, {{0, 3, 0, 0, false}, {1, 3, 0, 12, false}, {11, 2, 0, 24, false}, {12, 1, 0, 32, false}});
}

TEST(VertexDeclaration, SizesOfEveryCharacterAndIgnoredOnes) {
    // 'x' yields neither an attribute nor bytes, while a colour takes only 4 bytes as normalised
    // unsigned bytes.
    const VertexLayout layout = ParseVertexDeclaration("t3c4x1");
    EXPECT_EQ(layout.stride, 12 + 12 + 4 + 16 + 4);
    ExpectAttributes(layout, {{2, 3, 0, 0, false},
                              {11, 3, 0, 12, false},
                              {3, 4, 0, 24, true},
                              {12, 4, 0, 28, false},
                              {13, 1, 0, 44, false}});
}

TEST(VertexDeclaration, NinthColourUsesTheNextLocationAndIsCounted) {
    const VertexLayout eight = ParseVertexDeclaration("cccccccc");
    EXPECT_EQ(eight.excessColourAttributes, 0);
    // Colours take consecutive locations from 3, so the eighth sits at 10. A ninth spills into 11
    // and is counted as excess, but it is still laid out.
    EXPECT_EQ(eight.attributes.back().location, 10);
    const VertexLayout nine = ParseVertexDeclaration("ccccccccc");
    EXPECT_EQ(nine.excessColourAttributes, 1);
    EXPECT_EQ(nine.attributes.back().location, 11);
    // Nine colours of 4 bytes each give 36.
    EXPECT_EQ(nine.stride, 36);
}

TEST(VertexDeclaration, BlocksFollowEachOther) {
    const VertexLayout layout = ParseVertexDeclaration("pn|2|c");
    EXPECT_FALSE(layout.singleBlock);
    EXPECT_EQ(layout.blockCount, 3);
    // Offsets restart at 0 in each block, and the stride sums the block sizes 24, 8 and 4.
    EXPECT_EQ(layout.stride, 24 + 8 + 4);
    ExpectAttributes(layout, {{0, 3, 0, 0, false}, {1, 3, 0, 12, false}, {11, 2, 1, 0, false}, {3, 4, 2, 0, true}});
    // Block i starts after count vertices of every earlier block: 100 * 24 = 2400, then 2400 + 100
    // * 8 = 3200.
    EXPECT_EQ(layout.BlockStart(0, 100), 0);
    EXPECT_EQ(layout.BlockStart(1, 100), 2400);
    EXPECT_EQ(layout.BlockStart(2, 100), 3200);
}

TEST(VertexDeclaration, AtMostSixteenBlocks) {
    const VertexLayout layout = ParseVertexDeclaration("1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1");
    EXPECT_EQ(layout.blockCount, 16);
    EXPECT_EQ(layout.stride, 18 * 4);
    // After 16 blocks further separators are ignored, so the last three '1' codes join block 15,
    // while the stride still counts all 18 floats.
    EXPECT_EQ(layout.blockSizes[15], 12);  // the last separators were ignored
}
