/*
 * Loads textures from files through LoadTexture and checks what reaches OpenGL: level 0 texels
 * read back, internal formats, mipmap levels, filters and the pixel store state left afterwards.
 * The Textures fixture wraps each load and release so console output lands in out and err.
 * LoadTexture registers a texture under the name it was given, and ReleaseResource lowers its
 * refCount, deleting the GL texture and logging it on the last release. Input files are written on
 * the fly, BMP bytes by hand and raw files from RawFileHeader, while ImageFixtures images are
 * compared against known texels. ReadBack and LevelParameter bind directly and then rebind
 * RenderStateCache::BoundTexture, so GL's binding again matches what the cache records.
 */
#include "GraphicsContext.h"

#include "engine/graphics/Resource.h"
#include "engine/graphics/Texture.h"

#include "tests/graphics/ImageFixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using testing::HasSubstr;
using VyE::Graphic::Material::Texture;
using VyE::ResourceManager::ReleaseResource;

namespace {

using Bytes = std::vector<uint8_t>;

class Textures : public testing::Test {
protected:
    void SetUp() override { GraphicsContext::Ensure(); }

    // Loads quietly; the console output is kept for inspection.
    Texture* Load(const std::string& name) {
        // Each call overwrites out and err, so a check must follow the load it refers to.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Texture* texture = LoadTexture(name.c_str());
        out = testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
        return texture;
    }
    void Release(Texture* texture) {
        // Only stdout is captured here; release messages are compared in out, and err keeps the
        // text of the last load.
        testing::internal::CaptureStdout();
        ReleaseResource(texture);
        out = testing::internal::GetCapturedStdout();
    }

    std::string out;
    std::string err;
};

// Writes the bytes exactly, with no text-mode newline translation.
void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Stores the low 16 bits little-endian, so 0x304 becomes 0x04 then 0x03; higher bits are dropped.
void PutU16(Bytes& bytes, size_t at, uint32_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Builds the 28-byte header of a raw texture file: the magic "VTex", 16-bit layout, width and
// height, a fixed 1 at offset 10, the noData byte at 12, levels at 16 and sizeCode at 18, with all
// other bytes zero. Level data, when present, is appended after byte 28.
Bytes RawFileHeader(uint32_t layout, uint32_t width, uint32_t height, uint32_t noData, uint32_t levels,
                    uint32_t sizeCode) {
    Bytes header(28, 0);
    std::memcpy(header.data(), "VTex", 4);
    PutU16(header, 4, layout);
    PutU16(header, 6, width);
    PutU16(header, 8, height);
    PutU16(header, 10, 1);
    header[12] = static_cast<uint8_t>(noData);
    PutU16(header, 16, levels);
    PutU16(header, 18, sizeCode);
    return header;
}

// Level 0 of a texture read back, packed rows.
Bytes ReadBack(const Texture* texture, GLenum format, int channels) {
    // Sized for tightly packed rows: 3 x 2 texels at 3 channels give 18 bytes.
    Bytes texels(static_cast<size_t>(texture->width * texture->height * channels));
    glBindTexture(GL_TEXTURE_2D, texture->texture);
    // Pack alignment 1 makes GL write rows without padding to four bytes, matching the buffer
    // size; 4, GL's default, is restored after.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, texels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Rebinds what RenderStateCache records as bound, so the direct bind above leaves the cache
    // and GL in agreement.
    glBindTexture(GL_TEXTURE_2D, RenderStateCache::BoundTexture());
    return texels;
}

// Queries one per-level value, such as the width or internal format of level, with the same
// rebinding as ReadBack.
GLint LevelParameter(const Texture* texture, GLint level, GLenum parameter) {
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, texture->texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, parameter, &value);
    glBindTexture(GL_TEXTURE_2D, RenderStateCache::BoundTexture());
    return value;
}

}  // namespace

// Each ImageMagick file loads to the expected texels, rows in file order.
class ConvertTextures : public Textures, public testing::WithParamInterface<ImageFixtures::Kind> {};

TEST_P(ConvertTextures, LoadToTheKnownTexels) {
    // Skipped rather than failed when the converter at ImageFixtures::ConvertPath is not there.
    if (!ImageFixtures::ConvertAvailable()) GTEST_SKIP() << "no " << ImageFixtures::ConvertPath;
    const ImageFixtures::Kind& kind = GetParam();
    const std::string path = ImageFixtures::Make(kind);
    ASSERT_FALSE(path.empty());
    Texture* texture = Load(path);
    ASSERT_NE(texture, nullptr) << err;
    EXPECT_EQ(out, "Info: [Texture::Load] Successfully loaded raw texture: " + path + "\n");
    EXPECT_EQ(texture->width, ImageFixtures::Width);
    EXPECT_EQ(texture->height, ImageFixtures::Height);
    EXPECT_EQ(texture->target, static_cast<uint32_t>(GL_TEXTURE_2D));
    // Three-channel images must become GL_RGB8, all others GL_RGBA8.
    EXPECT_EQ(LevelParameter(texture, 0, GL_TEXTURE_INTERNAL_FORMAT), kind.channels == 3 ? GL_RGB8 : GL_RGBA8);
    EXPECT_EQ(LevelParameter(texture, 1, GL_TEXTURE_WIDTH), 2) << "mipmaps were generated";
    // Read back with the image's channel count, so the byte layout matches ExpectedTexels.
    EXPECT_EQ(ReadBack(texture, kind.channels == 3 ? GL_RGB : GL_RGBA, kind.channels),
              ImageFixtures::ExpectedTexels(kind));
    // Loading must leave no texture bound in the cache.
    EXPECT_EQ(RenderStateCache::BoundTexture(), 0u);
    Release(texture);
    // Released once, so the texture is deleted and logged under the file path.
    EXPECT_EQ(out, "Info: [Resource::DeleteResource] Deleted resource '" + path + "'.\n");
}

// One test instance per entry of ImageFixtures::Kinds, named by the kind's name field.
INSTANTIATE_TEST_SUITE_P(ImageMagick, ConvertTextures, testing::ValuesIn(ImageFixtures::Kinds),
                         [](const testing::TestParamInfo<ImageFixtures::Kind>& info) { return info.param.name; });

TEST_F(Textures, SameNameTwiceIsOneTextureUntilTheLastRelease) {
    // The asset is copied into a local textures directory, which the name below refers to with a
    // backslash; that exact string is the registry name.
    std::filesystem::create_directories("textures");
    std::filesystem::copy_file(std::string(ARBOLITH_SOURCE_DIR) + "/assets/textures/BarkOak.bmp",
                               "textures/BarkOak.bmp", std::filesystem::copy_options::overwrite_existing);
    Texture* first = Load("textures\\BarkOak.bmp");
    ASSERT_NE(first, nullptr) << err;
    // A second request for the same name returns the registered texture without reading the file,
    // only raising its refCount.
    Texture* second = Load("textures\\BarkOak.bmp");
    EXPECT_EQ(second, first);
    EXPECT_EQ(out, "") << "the second request reads nothing";
    EXPECT_EQ(first->refCount, 2);
    EXPECT_EQ(first->GetType(), 2);

    // The first release only lowers the count; nothing is logged and the GL texture stays valid.
    Release(first);
    EXPECT_EQ(out, "");
    EXPECT_TRUE(glIsTexture(first->texture));
    // The GL name is kept in a local so it can be checked after the last release without reading
    // through first.
    const GLuint name = first->texture;
    Release(second);
    EXPECT_EQ(out, "Info: [Resource::DeleteResource] Deleted resource 'textures\\BarkOak.bmp'.\n");
    EXPECT_FALSE(glIsTexture(name));

    // After the last release the name is free again, so this load reads the file anew and starts
    // at refCount 1.
    Texture* third = Load("textures\\BarkOak.bmp");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->refCount, 1);
    Release(third);
}

TEST_F(Textures, FailuresRegisterNothing) {
    // A missing file fails before any decoding.
    EXPECT_EQ(Load("no such file.bmp"), nullptr);
    EXPECT_THAT(err, HasSubstr("Error: [Texture::Load] cannot open file 'no such file.bmp'.\n"));

    std::filesystem::copy_file(std::string(ARBOLITH_SOURCE_DIR) + "/assets/textures/LeafOak.bmp", "Leaf.BMP",
                               std::filesystem::copy_options::overwrite_existing);
    // The copied bitmap exists yet does not load as a texture; the error text ends with an empty
    // line.
    EXPECT_EQ(Load("Leaf.BMP"), nullptr);
    EXPECT_EQ(err, "Error: [Texture::Load] Could not load 'Leaf.BMP' as a texture.\n\n");
    // A failed load leaves no registry entry under its name.
    EXPECT_EQ(VyE::ResourceManager::Registry().FindName("Leaf.BMP"), nullptr);

    // Ten bytes are too short for a TGA header, so LoadTGA reports the header first and Load then
    // adds its own line.
    WriteFile("short.tga", Bytes(10, 0));
    EXPECT_EQ(Load("short.tga"), nullptr);
    EXPECT_EQ(err,
              "Error: [Texture::LoadTGA] Cannot read file header.\n"
              "Error: [Texture::Load] Could not load 'short.tga' as a texture.\n\n");
}

TEST_F(Textures, UnalignedRowsUploadAsStored) {
    // 3 x 2 at 24 bits: rows of 9 bytes, stored without padding
    Bytes file(54, 0);
    // A 54-byte BMP: the 14-byte file header with "BM", then a 40-byte info header with width 3 at
    // 18, height 2 at 22, one plane at 26 and 24 bits per pixel at 28.
    file[0] = 'B';
    file[1] = 'M';
    file[14] = 40;
    file[18] = 3;
    file[22] = 2;
    file[26] = 1;
    file[28] = 24;
    // Each 9-byte row is followed by 3 zero bytes, filling it to 12, a multiple of four as BMP
    // rows are stored.
    const Bytes rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0};
    file.insert(file.end(), rows.begin(), rows.end());
    WriteFile("narrow.bmp", file);
    Texture* texture = Load("narrow.bmp");
    ASSERT_NE(texture, nullptr) << err;
    // The padding is gone and each pixel's bytes are reversed, so file bytes 1, 2, 3 read back as
    // 3, 2, 1; the first stored row stays first.
    EXPECT_EQ(ReadBack(texture, GL_RGB, 3), (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 13, 12, 11, 16, 15, 14, 19, 18, 17}));
    Release(texture);
}

TEST_F(Textures, RawFileUploadsLevelZeroAndBuildsMipmaps) {
    Bytes file = RawFileHeader(0x303, 4, 4, 0, 3, 0);
    // Level 0 is 64 bytes, 4 x 4 texels of four bytes each, compared below with an RGBA read back.
    for (int i = 0; i < 64; ++i) file.push_back(static_cast<uint8_t>(i * 3));
    for (int i = 0; i < 16 + 4; ++i) file.push_back(0xEE);  // levels 1 and 2: read and discarded
    WriteFile("levels.vyt", file);
    Texture* texture = Load("levels.vyt");
    ASSERT_NE(texture, nullptr) << err;
    // The layout field is kept on the texture as read.
    EXPECT_EQ(texture->layoutCode, 0x303);
    Bytes expected(file.begin() + 28, file.begin() + 28 + 64);
    EXPECT_EQ(ReadBack(texture, GL_RGBA, 4), expected);
    // Level 2 of a 4-wide texture is 1 wide and must exist, so mipmaps were built from level 0.
    EXPECT_EQ(LevelParameter(texture, 2, GL_TEXTURE_WIDTH), 1);
    GLint magnification = 0, minification = 0, unpackAlignment = 0;
    glBindTexture(GL_TEXTURE_2D, texture->texture);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magnification);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minification);
    glBindTexture(GL_TEXTURE_2D, RenderStateCache::BoundTexture());
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment);
    // A raw texture gets linear magnification and nearest minification.
    EXPECT_EQ(magnification, GL_LINEAR);
    EXPECT_EQ(minification, GL_NEAREST);
    EXPECT_EQ(unpackAlignment, 4) << "the packed-row upload restores the alignment";
    Release(texture);

    // noData set: a header only, with no texel bytes.
    WriteFile("empty.vyt", RawFileHeader(0x303, 8, 2, 1, 1, 0));
    Texture* undefined = Load("empty.vyt");
    ASSERT_NE(undefined, nullptr) << err;
    // The texture is still allocated at the header's 8 x 2 size, with undefined contents.
    EXPECT_EQ(LevelParameter(undefined, 0, GL_TEXTURE_WIDTH), 8);
    EXPECT_EQ(LevelParameter(undefined, 0, GL_TEXTURE_HEIGHT), 2);
    Release(undefined);
}

TEST_F(Textures, FormatWithoutAnOpenGLFormatFailsAtUpload) {
    // RGB with 24-bit components has no internal format
    WriteFile("nofmt.vyt", RawFileHeader(0x203, 2, 2, 1, 1, 2));
    EXPECT_EQ(Load("nofmt.vyt"), nullptr);
    // The create step's error and Load's own error are both written.
    EXPECT_THAT(err, HasSubstr(": Could not create raw texture: nofmt.vyt\n"));
    EXPECT_THAT(err, HasSubstr("Error: [Texture::Load] "));
    EXPECT_EQ(VyE::ResourceManager::Registry().FindName("nofmt.vyt"), nullptr);
    // Drains the GL errors the failed upload raised, so later tests don't see them.
    while (glGetError() != GL_NO_ERROR) {
    }
}

TEST_F(Textures, FloatingPointRawTexture) {
    // 1 x 1 texel with sizeCode 3; its four floats are appended as raw bytes in host order.
    Bytes file = RawFileHeader(0x304, 1, 1, 0, 1, 3);
    const float texel[4] = {0.25f, 0.5f, 0.75f, 0.5f};
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(texel);
    file.insert(file.end(), bytes, bytes + sizeof texel);
    WriteFile("float.vyt", file);
    Texture* texture = Load("float.vyt");
    ASSERT_NE(texture, nullptr) << err;
    // sizeCode 3 with this layout maps to 32-bit float RGBA.
    EXPECT_EQ(LevelParameter(texture, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA32F);
    float back[4] = {};
    glBindTexture(GL_TEXTURE_2D, texture->texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, back);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Compared exactly, since 32-bit floats pass through the upload unchanged.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(back[i], texel[i]);
    Release(texture);
}

TEST_F(Textures, DeletingABoundTextureClearsTheCachedBinding) {
    WriteFile("bound.vyt", RawFileHeader(0x303, 2, 2, 1, 1, 0));
    Texture* texture = Load("bound.vyt");
    ASSERT_NE(texture, nullptr);
    // Binds through the cache on unit 0, so both the cache and GL see the texture as bound.
    RenderStateCache::SetActiveTexture(0);
    RenderStateCache::BindTexture(GL_TEXTURE_2D, texture->texture);
    // Releasing the only reference deletes the texture; the cache must then record 0, and GL must
    // agree.
    Release(texture);
    EXPECT_EQ(RenderStateCache::BoundTexture(), 0u);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
}

TEST_F(Textures, UploadReadsNoMoreThanTheLevelHolds) {
    // 16-bit floating point components are handed to OpenGL as 32-bit floats,
    // so the upload wants twice the bytes that the file gives for the level.
    // The level sits at the front of a larger block whose tail carries a
    // marker: none of the marker may reach the texture.
    constexpr int Side = 4;
    // 4 x 4 texels of 4 two-byte components: 128 bytes.
    constexpr size_t LevelBytes = Side * Side * 4 * 2;
    TextureImage image;
    image.layoutCode = 0x304;
    image.componentSizeCode = 1;
    image.width = Side;
    image.height = Side;
    // Twice the level size is allocated: bytes 0 to 127 hold the level and bytes 128 to 255 the
    // marker.
    image.levelData[0].reset(new uint8_t[2 * LevelBytes]);
    image.levelBytes[0] = LevelBytes;
    const float one = 1.0f;
    // Fills the level with 32 copies of 1.0f.
    for (size_t at = 0; at < LevelBytes; at += sizeof one) std::memcpy(image.levelData[0].get() + at, &one, sizeof one);
    const float marker = 0.5f;
    for (size_t at = LevelBytes; at < 2 * LevelBytes; at += sizeof marker)
        std::memcpy(image.levelData[0].get() + at, &marker, sizeof marker);

    // A stack Texture filled by CreateRawTexture directly, outside the registry.
    Texture texture;
    testing::internal::CaptureStdout();
    // Calls the create step with an image built in memory, so no file parsing is involved.
    const bool created = VyE::Graphic::Material::CreateRawTexture(&texture, image, "half.vyt");
    out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(created);
    EXPECT_EQ(LevelParameter(&texture, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA16F);
    std::vector<float> back(Side * Side * 4, -1.0f);
    glBindTexture(GL_TEXTURE_2D, texture.texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, back.data());
    glBindTexture(GL_TEXTURE_2D, RenderStateCache::BoundTexture());
    // 128 bytes give 32 floats. The texture holds 16 texels x 4 = 64 components: the first 32 must
    // be 1.0 and the rest 0.0, and a 0.5 anywhere means marker bytes were uploaded.
    const size_t given = LevelBytes / sizeof(float);
    for (size_t i = 0; i < back.size(); ++i) EXPECT_EQ(back[i], i < given ? 1.0f : 0.0f) << "component " << i;
}
