/*
 * Drives DecodeTextureFile over bitmap, TGA and raw "vyt" files built byte by byte in memory, and
 * over files written by ImageMagick's convert. Decode routes the ImageDiagnostics callbacks into
 * per-call vectors through two file-scope pointers. It also records how far the MemoryImageSource
 * was read, so the tests can check exactly how many bytes a reader consumed. The tests compare
 * TextureImage fields and level texels, check that bad headers are rejected without out-of-memory
 * reports, match exact error messages, and confirm that truncated pixel data still yields a
 * texture where the reader allows it.
 */
#include "engine/graphics/TextureFileDecoder.h"
#include "engine/graphics/TgaReader.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian, low byte first: 0x1234 is written as 0x34 then 0x12. Bits above 16 are dropped by
// the casts.
void PutU16(Bytes& bytes, size_t at, uint32_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// The low half goes first, giving four little-endian bytes.
void PutU32(Bytes& bytes, size_t at, uint32_t value) {
    PutU16(bytes, at, value & 0xFFFF);
    PutU16(bytes, at + 2, value >> 16);
}

// head is taken by value, so the caller's vector is left untouched and the joined copy is
// returned.
Bytes Append(Bytes head, const Bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// 54 bytes: a 14-byte file header holding only "BM", followed by a 40-byte information header with
// its size, width, height, one plane and the bit count. Every other field is zero, and the pixels
// follow directly.
Bytes BitmapFile(int32_t width, int32_t height, uint32_t bitsPerPixel, const Bytes& pixels) {
    Bytes header(54, 0);
    header[0] = 'B';
    header[1] = 'M';
    PutU32(header, 14, 40);
    PutU32(header, 18, static_cast<uint32_t>(width));
    PutU32(header, 22, static_cast<uint32_t>(height));
    PutU16(header, 26, 1);
    PutU16(header, 28, bitsPerPixel);
    return Append(header, pixels);
}

// 18-byte TGA header with only the image type (byte 2), width (12), height (14) and depth (16)
// set. The ID length is zero, so the data starts right after byte 17.
Bytes TgaFile(uint8_t imageType, int32_t width, int32_t height, uint8_t depth, const Bytes& data) {
    Bytes header(18, 0);
    header[2] = imageType;
    PutU16(header, 12, static_cast<uint32_t>(width) & 0xFFFF);
    PutU16(header, 14, static_cast<uint32_t>(height) & 0xFFFF);
    header[16] = depth;
    return Append(header, data);
}

// 28-byte header beginning "VTex", with 16-bit fields at 4 to 10 and 16 to 18 and the 32-bit
// noData at 12; bytes 20 to 27 stay zero.
Bytes RawFile(uint32_t layout, uint32_t width, uint32_t height, uint32_t depth, uint32_t noData, uint32_t levels,
              uint32_t sizeCode, const Bytes& data) {
    Bytes header(28, 0);
    std::memcpy(header.data(), "VTex", 4);
    PutU16(header, 4, layout);
    PutU16(header, 6, width);
    PutU16(header, 8, height);
    PutU16(header, 10, depth);
    PutU32(header, 12, noData);
    PutU16(header, 16, levels);
    PutU16(header, 18, sizeCode);
    return Append(header, data);
}

// The diagnostics callbacks are captureless lambdas, so they reach the current Decoded through
// these pointers, which Decode repoints on every call.
std::vector<std::string>* messageSink = nullptr;
std::vector<int>* outOfMemorySink = nullptr;

struct Decoded {
    bool ok = false;
    TextureImage image;
    std::vector<std::string> messages;
    std::vector<int> outOfMemory;
    size_t consumed = 0;

    // Copies levelBytes[level] bytes starting at levelData[level], so the comparison covers the
    // whole level, padding included.
    Bytes Level(int level) const {
        const uint8_t* data = image.levelData[level].get();
        return Bytes(data, data + image.levelBytes[level]);
    }
};

Decoded Decode(const char* extension, const Bytes& file) {
    Decoded result;
    messageSink = &result.messages;
    outOfMemorySink = &result.outOfMemory;
    ImageDiagnostics diagnostics;
    diagnostics.reportError = [](const char* message) { messageSink->emplace_back(message); };
    diagnostics.reportOutOfMemory = [](int bytes) { outOfMemorySink->push_back(bytes); };
    MemoryImageSource source(file.data(), file.size());
    result.ok = DecodeTextureFile(extension, source, result.image, diagnostics);
    // Position after decoding tells how many bytes the reader took, which the tests use to prove
    // it read no further than needed.
    result.consumed = source.Position();
    return result;
}

}  // namespace

// A 3-pixel row holds 9 bytes and is padded to 12, a multiple of 4. The padding is skipped, yet
// counted in consumed: 54 + 2 * 12 = 78.
TEST(BitmapReader, TwentyFourBitRowsAreSwappedAndPaddingSkipped) {
    // width 3: rows of 9 bytes, each followed by 3 padding bytes
    const Bytes pixels = {1,  2,  3,  4,  5,  6,  7,  8,  9,  0xEE, 0xEE, 0xEE,
                          11, 12, 13, 14, 15, 16, 17, 18, 19, 0xEE, 0xEE, 0xEE};
    const Decoded d = Decode("bmp", BitmapFile(3, 2, 24, pixels));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.image.layoutCode, 0x203);
    EXPECT_EQ(d.image.componentSizeCode, 0);
    EXPECT_EQ(d.image.width, 3);
    EXPECT_EQ(d.image.height, 2);
    EXPECT_EQ(d.image.levels, 1);
    EXPECT_TRUE(d.image.generateMipmaps);
    EXPECT_EQ(d.Level(0), (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 13, 12, 11, 16, 15, 14, 19, 18, 17}));
    EXPECT_EQ(d.consumed, 54u + 24u);
}

// Two 32-bit pixels make 8 bytes per row, already a multiple of 4. Only the first three bytes of
// each pixel are reversed; the fourth keeps its place.
TEST(BitmapReader, ThirtyTwoBitKeepsAlphaInPlace) {
    const Bytes pixels = {10, 20, 30, 40, 50, 60, 70, 80};
    const Decoded d = Decode("bmp", BitmapFile(2, 1, 32, pixels));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.image.layoutCode, 0x303);
    EXPECT_EQ(d.Level(0), (Bytes{30, 20, 10, 40, 70, 60, 50, 80}));
}

TEST(BitmapReader, RejectedHeaders) {
    struct Case {
        const char* what;
        const char* extension;
        Bytes file;
    };
    // Valid in every way except the first signature byte.
    Bytes noSignature = BitmapFile(1, 1, 24, {1, 2, 3, 0});
    noSignature[0] = 'X';
    const Case cases[] = {
        {"16 bits per pixel", "bmp", BitmapFile(1, 1, 16, {1, 2, 3, 4})},
        {"pixels of partial bytes", "bmp", BitmapFile(4, 1, 25, Bytes(16, 0))},
        {"no B M signature", "bmp", noSignature},
        {"upper-case extension", "BMP", BitmapFile(1, 1, 24, {1, 2, 3, 0})},
        {"zero width", "bmp", BitmapFile(0, 1, 24, {})},
        {"negative height", "bmp", BitmapFile(1, -1, 24, {1, 2, 3, 0})},
        {"absurd width", "bmp", BitmapFile(16385, 1, 24, {})},
        {"absurd height", "bmp", BitmapFile(1, 1 << 30, 24, {})},
        {"byte count beyond any texture", "bmp", BitmapFile(16384, 16384, 48, {})},
        {"short information header", "bmp", Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0}},
        {"short file header", "bmp", Bytes{'B', 'M'}},
        {"unknown extension", "png", BitmapFile(1, 1, 24, {1, 2, 3, 0})},
    };
    // Each failure must be a plain rejection; none may get as far as reporting an out-of-memory
    // size.
    for (const Case& c : cases) {
        const Decoded d = Decode(c.extension, c.file);
        EXPECT_FALSE(d.ok) << c.what;
        EXPECT_TRUE(d.outOfMemory.empty()) << c.what;
    }
}

TEST(BitmapReader, TruncatedPixelsStillLoad) {
    // 2 x 2 at 32 bits, only the first row present
    const Decoded d = Decode("bmp", BitmapFile(2, 2, 32, {1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_TRUE(d.ok);
    const Bytes level = d.Level(0);
    ASSERT_EQ(level.size(), 16u);
    EXPECT_EQ(Bytes(level.begin(), level.begin() + 8), (Bytes{3, 2, 1, 4, 7, 6, 5, 8}));
}

TEST(TgaReader, UncompressedPixelDepths) {
    struct Case {
        uint8_t depth;
        int32_t layout;
        Bytes data;
        Bytes texels;
    };
    const Case cases[] = {
        {24, 0x203, {1, 2, 3, 4, 5, 6}, {3, 2, 1, 6, 5, 4}},
        {32, 0x303, {1, 2, 3, 4, 5, 6, 7, 8}, {3, 2, 1, 4, 7, 6, 5, 8}},
        {16, 0x103, {1, 2, 3, 4}, {1, 2, 3, 4}},  // two-byte pixels are not swapped
        {8, 0x003, {1, 2}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.depth));
        // Type 2 with width 2 and height 1. The 3- and 4-byte depths are reordered as in bitmaps,
        // while 2- and 1-byte pixels are copied unchanged.
        const Decoded d = Decode("tga", TgaFile(2, 2, 1, c.depth, c.data));
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.image.layoutCode, c.layout);
        EXPECT_EQ(d.Level(0), c.texels);
    }
}

// In type 10 data a header with the high bit set is a run and one without it is raw, each covering
// (low 7 bits) + 1 pixels; 0x83 and 0x03 both mean 4.
TEST(TgaReader, RunAndRawPacketsGiveFourPixels) {
    const Bytes run = {0x83, 1, 2, 3};
    const Bytes raw = {0x03, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const Decoded fromRun = Decode("tga", TgaFile(10, 4, 1, 24, run));
    ASSERT_TRUE(fromRun.ok);
    EXPECT_EQ(fromRun.Level(0), (Bytes{3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1}));
    const Decoded fromRaw = Decode("tga", TgaFile(10, 4, 1, 24, raw));
    ASSERT_TRUE(fromRaw.ok);
    EXPECT_EQ(fromRaw.Level(0), (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));
    EXPECT_TRUE(fromRun.messages.empty());
}

TEST(TgaReader, PacketsStopAtTheEndOfTheImage) {
    // 2 pixels of room; a run of 128 and a raw packet of 128 must not write or
    // read past them
    const Decoded run = Decode("tga", TgaFile(10, 2, 1, 32, {0xFF, 1, 2, 3, 4, 0xAA, 0xAA}));
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.Level(0), (Bytes{3, 2, 1, 4, 3, 2, 1, 4}));
    EXPECT_EQ(run.consumed, 18u + 5u);

    // 0x7F is a raw packet of 128, but only 2 pixels (1 + 2 * 4 = 9 bytes) may be read; the 0xAA
    // filler must stay unread.
    Bytes literal = {0x7F, 1, 2, 3, 4, 5, 6, 7, 8};
    literal.resize(literal.size() + 40, 0xAA);
    const Decoded raw = Decode("tga", TgaFile(10, 2, 1, 32, literal));
    ASSERT_TRUE(raw.ok);
    EXPECT_EQ(raw.Level(0), (Bytes{3, 2, 1, 4, 7, 6, 5, 8}));
    EXPECT_EQ(raw.consumed, 18u + 9u) << "no pixel beyond the image is read";
}

TEST(TgaReader, TruncatedRunLengthDataReportsTheEndOnce) {
    // 16 pixels declared, one packet of 2 present
    const Decoded d = Decode("tga", TgaFile(10, 4, 4, 24, {0x81, 9, 9, 9}));
    ASSERT_TRUE(d.ok) << "the texture is still created";
    EXPECT_EQ(d.messages, (std::vector<std::string>{"[LoadRleTga] Unexpected end of file."}));
}

TEST(TgaReader, HeaderAndDataFailures) {
    const Decoded header = Decode("tga", Bytes(17, 0));
    EXPECT_FALSE(header.ok);
    EXPECT_EQ(header.messages, (std::vector<std::string>{"[Texture::LoadTGA] Cannot read file header."}));

    // An uncompressed 2 x 2 image at 24 bits needs 12 bytes; with only 3 present the load fails,
    // unlike truncated bitmaps or run-length data.
    const Decoded data = Decode("tga", TgaFile(2, 2, 2, 24, {1, 2, 3}));
    EXPECT_FALSE(data.ok);
    EXPECT_EQ(data.messages, (std::vector<std::string>{"[Texture::LoadTGA] Cannot read file data."}));

    struct Case {
        const char* what;
        Bytes file;
    };
    const Case rejected[] = {
        {"zero width", TgaFile(2, 0, 1, 24, {})},       {"negative height", TgaFile(2, 1, -2, 24, Bytes(6, 0))},
        {"absurd width", TgaFile(2, 20000, 1, 24, {})}, {"depth 12", TgaFile(2, 1, 1, 12, {1, 2})},
        {"depth 0", TgaFile(2, 1, 1, 0, {})},
    };
    for (const Case& c : rejected) EXPECT_FALSE(Decode("tga", c.file).ok) << c.what;
}

TEST(TgaReader, OtherImageTypesReadNoPixels) {
    // Type 3 is neither 2 nor 10. The header is read, no pixel bytes are consumed, and the decode
    // still reports success.
    const Decoded d = Decode("tga", TgaFile(3, 2, 1, 8, {1, 2}));
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.consumed, 18u);
}

TEST(RawTextureReader, ThreeLevelsWithRowPadding) {
    // RGB, 8 bits: 3 bytes per texel. Level 0 is 2 x 2 (rows of 6 bytes, 2
    // padding bytes after the level), level 1 is 1 x 1 (1 padding byte), level
    // 2 is 1 x 1 again.
    Bytes data;
    // The padding bytes are part of each stored level, so Level(0) is 14 bytes, 12 texel bytes
    // plus 2 padding bytes.
    const Bytes level0 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0xEE, 0xEE};
    const Bytes level1 = {21, 22, 23, 0xEE};
    const Bytes level2 = {31, 32, 33, 0xEE};
    data = Append(Append(level0, level1), level2);
    const Decoded d = Decode("vyt", RawFile(0x203, 2, 2, 1, 0, 3, 0, data));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.image.levels, 3);
    EXPECT_EQ(d.image.layoutCode, 0x203);
    EXPECT_EQ(d.image.width, 2);
    EXPECT_EQ(d.image.height, 2);
    EXPECT_EQ(d.image.depth, 1);
    EXPECT_EQ(d.image.targetIndex, 2);
    EXPECT_EQ(d.Level(0), level0);  // texels are not swapped in raw files
    EXPECT_EQ(d.Level(1), level1);
    EXPECT_EQ(d.Level(2), level2);
    EXPECT_EQ(d.consumed, 28u + data.size());
}

TEST(RawTextureReader, NoDataFlagReadsNothing) {
    // With noData set, nothing past the 28-byte header is read, yet levelBytes is still worked out
    // from the header: 4 * 4 * 16 = 256.
    const Decoded d = Decode("vyt", RawFile(0x304, 4, 4, 1, 1, 1, 3, {}));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.image.componentSizeCode, 3);
    EXPECT_EQ(d.image.levelBytes[0], 4u * 4 * 16);
    EXPECT_EQ(d.consumed, 28u);
}

TEST(RawTextureReader, RejectedHeaders) {
    Bytes badMagic = RawFile(0x303, 1, 1, 1, 1, 1, 0, {});
    // The magic is case-sensitive, so a lower-case 'v' is rejected.
    badMagic[0] = 'v';
    struct Case {
        const char* what;
        Bytes file;
    };
    const Case cases[] = {
        {"magic", badMagic},
        {"15 levels", RawFile(0x303, 1, 1, 1, 1, 15, 0, {})},
        {"zero width", RawFile(0x303, 0, 1, 1, 1, 1, 0, {})},
        {"absurd height", RawFile(0x303, 1, 40000, 1, 1, 1, 0, {})},
        {"level beyond any texture", RawFile(0xFF03, 16384, 16384, 65535, 1, 1, 65535, {})},
        {"short header", Bytes{'V', 'T', 'e', 'x', 3, 3}},
    };
    for (const Case& c : cases) EXPECT_FALSE(Decode("vyt", c.file).ok) << c.what;
    // 14 is the largest level count accepted here; the "15 levels" case above is rejected.
    EXPECT_TRUE(Decode("vyt", RawFile(0x303, 1, 1, 1, 1, 14, 0, {})).ok) << "14 levels are fine";
}

TEST(RawTextureReader, TruncatedLevelsStillLoad) {
    // Two levels of a 2 x 2 image are declared with only 3 data bytes, and the decode still
    // succeeds.
    const Decoded d = Decode("vyt", RawFile(0x303, 2, 2, 1, 0, 2, 0, {1, 2, 3}));
    EXPECT_TRUE(d.ok);
}

// Files written by ImageMagick decode to the pattern they were made from.
class ConvertFixtures : public testing::TestWithParam<ImageFixtures::Kind> {};

TEST_P(ConvertFixtures, DecodeToTheKnownTexels) {
    // Skipped rather than failed when convert is missing.
    if (!ImageFixtures::ConvertAvailable()) GTEST_SKIP() << "no " << ImageFixtures::ConvertPath;
    const ImageFixtures::Kind& kind = GetParam();
    const std::string path = ImageFixtures::Make(kind);
    ASSERT_FALSE(path.empty()) << "convert failed for " << kind.name;
    const Bytes file = ImageFixtures::ReadBytes(path);
    // Confirms that convert really wrote type 10 for the rle kinds and type 2 for the others, so
    // each reader path is actually exercised.
    if (std::string(kind.extension) == "tga") {
        ASSERT_GE(file.size(), 18u);
        EXPECT_EQ(file[2], std::string(kind.name).starts_with("rle") ? 10 : 2);
    }
    const Decoded d = Decode(kind.extension, file);
    ASSERT_TRUE(d.ok);
    EXPECT_TRUE(d.messages.empty());
    EXPECT_EQ(d.image.width, ImageFixtures::Width);
    EXPECT_EQ(d.image.height, ImageFixtures::Height);
    EXPECT_EQ(d.image.layoutCode, kind.channels == 3 ? 0x203 : 0x303);
    EXPECT_EQ(d.Level(0), ImageFixtures::ExpectedTexels(kind));
}

// Each instance is named after its kind's name, e.g. "rle32".
INSTANTIATE_TEST_SUITE_P(ImageMagick, ConvertFixtures, testing::ValuesIn(ImageFixtures::Kinds),
                         [](const testing::TestParamInfo<ImageFixtures::Kind>& info) { return info.param.name; });
