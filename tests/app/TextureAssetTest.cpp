// The eight texture files the scene loads are committed under assets/: the
// loader reads uncompressed bottom-up bitmaps, 24 bits for bark and 32 bits
// (with alpha) for leaves, and the scene's shader discards texels whose alpha
// is at most one half.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

bool IsPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

struct Bitmap {
    std::vector<uint8_t> bytes;
    uint32_t width = 0, height = 0, bitsPerPixel = 0, dataOffset = 0;
    uint8_t Alpha(uint32_t x, uint32_t y) const { return bytes[dataOffset + (y * width + x) * 4 + 3]; }
};

Bitmap Read(const std::string& name) {
    std::ifstream file(std::string(ARBOLITH_SOURCE_DIR) + "/assets/textures/" + name, std::ios::binary);
    Bitmap bmp;
    bmp.bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (bmp.bytes.size() < 54) return bmp;
    bmp.dataOffset = U32(bmp.bytes, 10);
    bmp.width = U32(bmp.bytes, 18);
    bmp.height = U32(bmp.bytes, 22);
    bmp.bitsPerPixel = U16(bmp.bytes, 28);
    return bmp;
}

TEST(TextureAssetTest, AllEightFilesAreBitmapsTheLoaderReads) {
    const struct {
        const char* name;
        uint32_t bits;
    } files[] = {{"BarkOak.bmp", 24}, {"BarkBirch.bmp", 24}, {"BarkBeech.bmp", 24}, {"BarkSpruce.bmp", 24},
                 {"LeafOak.bmp", 32}, {"LeafBirch.bmp", 32}, {"LeafBeech.bmp", 32}, {"LeafSpruce.bmp", 32}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const Bitmap bmp = Read(f.name);
        ASSERT_GE(bmp.bytes.size(), 54u);
        EXPECT_EQ(bmp.bytes[0], 'B');
        EXPECT_EQ(bmp.bytes[1], 'M');
        EXPECT_EQ(U32(bmp.bytes, 14), 40u);  // information header straight after
        EXPECT_EQ(bmp.dataOffset, 54u);      // pixels straight after the headers
        EXPECT_EQ(U32(bmp.bytes, 30), 0u);   // uncompressed
        EXPECT_EQ(bmp.bitsPerPixel, f.bits);
        EXPECT_TRUE(IsPowerOfTwo(bmp.width));
        EXPECT_TRUE(IsPowerOfTwo(bmp.height));
        EXPECT_EQ(bmp.width * (bmp.bitsPerPixel / 8) % 4, 0u);  // no row padding
        EXPECT_EQ(bmp.bytes.size(), 54u + static_cast<size_t>(bmp.width) * bmp.height * (f.bits / 8));
    }
}

TEST(TextureAssetTest, LeafAlphaCutsOutALeafShape) {
    for (const char* name : {"LeafOak.bmp", "LeafBirch.bmp", "LeafBeech.bmp", "LeafSpruce.bmp"}) {
        SCOPED_TRACE(name);
        const Bitmap bmp = Read(name);
        ASSERT_EQ(bmp.bitsPerPixel, 32u);
        uint64_t inside = 0;
        for (uint32_t y = 0; y < bmp.height; ++y)
            for (uint32_t x = 0; x < bmp.width; ++x)
                if (bmp.Alpha(x, y) > 127) ++inside;
        const uint64_t total = static_cast<uint64_t>(bmp.width) * bmp.height;
        EXPECT_GT(inside, total / 10);      // a leaf, not a speck
        EXPECT_LT(inside, total * 7 / 10);  // cut out, not a square
        // The corners are outside; the middle of the stem end is inside.
        EXPECT_LE(bmp.Alpha(0, 0), 127);
        EXPECT_LE(bmp.Alpha(bmp.width - 1, bmp.height - 1), 127);
        EXPECT_LE(bmp.Alpha(0, bmp.height - 1), 127);
        EXPECT_GT(bmp.Alpha(bmp.width * 9 / 10, bmp.height / 2), 127);
    }
}

}  // namespace
