// PNG encoding of textures and renders, and the species textures built into
// arbolith-treegen.
#include <gtest/gtest.h>

#include <string>

#include "tools/treegen/PngEncoder.h"
#include "tools/treegen/SpeciesTextures.h"

namespace {

// Builds a pixel buffer with four bytes per pixel in which every row differs from the others.
// Without alpha, every fourth byte is 255. The uint8_t casts wrap each value modulo 256. For
// example, at x = 12, y = 5 red is 84, green is 55 and alpha is (12 + 5) * 5 = 85.
RgbaImage Gradient(int width, int height, bool hasAlpha) {
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.hasAlpha = hasAlpha;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels.insert(image.pixels.end(), {uint8_t(x * 7), uint8_t(y * 11), uint8_t(x ^ y),
                                                     uint8_t(hasAlpha ? (x + y) * 5 : 255)});
    return image;
}

// Assumes rows are packed tightly at width * 4 bytes with no padding. Row 2 of a 13-wide image
// starts at byte 104.
const uint8_t* Row(const RgbaImage& image, int y) { return image.pixels.data() + std::size_t(y) * image.width * 4; }

// Runs all four mixes of channel layout and row order. Each image is encoded twice, so any output
// that varies between runs shows up as a mismatch.
TEST(PngEncoder, RoundTripsRgbAndRgbaInEitherRowOrder) {
    for (bool alpha : {false, true}) {
        for (PngRowOrder order : {PngRowOrder::AsStored, PngRowOrder::Flipped}) {
            SCOPED_TRACE(std::string(alpha ? "RGBA " : "RGB ") +
                         (order == PngRowOrder::Flipped ? "flipped" : "as stored"));
            const RgbaImage image = Gradient(13, 6, alpha);  // odd width: no row padding assumed
            std::vector<uint8_t> png, again;
            ASSERT_TRUE(EncodePng(image, order, png));
            ASSERT_TRUE(EncodePng(image, order, again));
            EXPECT_EQ(png, again);  // no time stamp or other varying chunk
            RgbaImage decoded;
            ASSERT_TRUE(DecodePng(png, decoded));
            EXPECT_EQ(decoded.hasAlpha, alpha);
            ASSERT_EQ(decoded.width, 13);
            ASSERT_EQ(decoded.height, 6);
            for (int y = 0; y < 6; ++y) {
                // With Flipped, decoded row y holds source row 5 - y. For example, row 0 of the
                // PNG is the last of the six stored rows.
                const int source = order == PngRowOrder::AsStored ? y : 5 - y;
                // 52 bytes is one whole row: 13 pixels times 4 bytes.
                EXPECT_EQ(std::vector<uint8_t>(Row(decoded, y), Row(decoded, y) + 52),
                          std::vector<uint8_t>(Row(image, source), Row(image, source) + 52))
                    << "row " << y;
            }
        }
    }
}

TEST(PngEncoder, RejectsImagesWhosePixelsDoNotMatchTheirSize) {
    RgbaImage image = Gradient(4, 4, true);
    // Dropping one byte leaves the buffer shorter than width * height * 4, so EncodePng must
    // refuse it.
    image.pixels.pop_back();
    std::vector<uint8_t> png;
    EXPECT_FALSE(EncodePng(image, PngRowOrder::AsStored, png));
    // A default-constructed image must also be refused by the encoder.
    image = RgbaImage{};
    EXPECT_FALSE(EncodePng(image, PngRowOrder::AsStored, png));
    RgbaImage decoded;
    // These bytes begin like a PNG signature but end long before any chunk.
    EXPECT_FALSE(DecodePng({0x89, 'P', 'N', 'G', 1, 2, 3}, decoded));
    std::vector<uint8_t> truncated;
    ASSERT_TRUE(EncodePng(Gradient(8, 8, false), PngRowOrder::AsStored, truncated));
    // Keeping the first half of a valid PNG leaves its start intact but cuts off its image data.
    truncated.resize(truncated.size() / 2);
    EXPECT_FALSE(DecodePng(truncated, decoded));
}

// Checks each of the four presets. The loaded textures must have the expected names and sizes and
// match the demo's BMP assets pixel for pixel, and the leaf must have both cut-out and kept
// texels.
TEST(SpeciesTextures, EveryPresetHasTheDemoBitmapsBuiltIn) {
    struct Case {
        TreePreset preset;
        const char* bark;
        const char* leaf;
    };
    for (const Case& c :
         {Case{TreePreset::Oak, "BarkOak", "LeafOak"}, Case{TreePreset::Birch, "BarkBirch", "LeafBirch"},
          Case{TreePreset::Beech, "BarkBeech", "LeafBeech"}, Case{TreePreset::Spruce, "BarkSpruce", "LeafSpruce"}}) {
        SCOPED_TRACE(c.bark);
        TreeTextures textures;
        std::string error;
        // The error text is printed only when loading fails.
        ASSERT_TRUE(LoadTreeTextures(&c.preset, textures, error)) << error;
        EXPECT_EQ(textures.barkName, c.bark);
        EXPECT_EQ(textures.leafName, c.leaf);
        EXPECT_EQ(textures.bark.width, 256);
        EXPECT_EQ(textures.bark.height, 256);
        EXPECT_FALSE(textures.bark.hasAlpha);
        EXPECT_EQ(textures.leaf.width, 128);
        EXPECT_TRUE(textures.leaf.hasAlpha);
        // The same pixels as the asset files the demo loads.
        for (const auto& [name, image] : {std::pair{c.bark, &textures.bark}, std::pair{c.leaf, &textures.leaf}}) {
            std::vector<uint8_t> file;
            // ARBOLITH_SOURCE_DIR gives the source tree root, so the oak bark is read from
            // <root>/assets/textures/BarkOak.bmp.
            ASSERT_TRUE(ReadBytes(std::string(ARBOLITH_SOURCE_DIR) + "/assets/textures/" + name + ".bmp", file));
            RgbaImage fromFile;
            ASSERT_TRUE(DecodeBitmap(file.data(), file.size(), fromFile));
            EXPECT_EQ(fromFile.pixels, image->pixels) << name;
        }
        // The leaf texture cuts out: some texels at most 0.5, some above.
        int cut = 0, kept = 0;
        // The loop starts at byte 3, the alpha of the first pixel, and steps one pixel at a time.
        for (std::size_t i = 3; i < textures.leaf.pixels.size(); i += 4)
            (textures.leaf.pixels[i] <= 127 ? cut : kept)++;
        EXPECT_GT(cut, 0);
        EXPECT_GT(kept, 0);
    }
    TreeTextures plain;
    std::string error;
    // With no preset, loading still succeeds and gives the oak textures.
    ASSERT_TRUE(LoadTreeTextures(nullptr, plain, error));
    EXPECT_EQ(plain.barkName, "BarkOak");
}

TEST(SpeciesTextures, DecodeBitmapRejectsWhatIsNoBitmap) {
    RgbaImage image;
    // This buffer is as long as the 14 + 40 byte bitmap headers but has the wrong signature. The
    // next buffer has the right signature but is too short to hold a header.
    const uint8_t notBitmap[54] = {'P', 'K'};
    EXPECT_FALSE(DecodeBitmap(notBitmap, sizeof notBitmap, image));
    const uint8_t shortHeader[10] = {'B', 'M'};
    EXPECT_FALSE(DecodeBitmap(shortHeader, sizeof shortHeader, image));
}

}  // namespace
