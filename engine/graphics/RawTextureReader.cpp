/*
 * Loads an engine raw texture: the 28-byte header is read and checked, every mip level is
 * allocated from sizes halved per level, the header fields are copied into the image, and the
 * level data is read in order unless the header marks the file as having none.
 */
#include "engine/graphics/RawTextureReader.h"

#include "engine/graphics/LittleEndian.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t HeaderSize = 28;

struct RawHeader {
    uint32_t layoutCode;
    uint32_t width;
    uint32_t height;
    uint32_t depth;
    uint32_t noData;
    uint32_t levels;
    uint32_t componentSizeCode;
};

RawHeader ParseHeader(const uint8_t* bytes) {
    RawHeader header;
    // Most fields are 16 bits wide; only the no-data flag at offset 12 is 32 bits, and bytes 20 to
    // 27 are never read.
    header.layoutCode = ReadU16LE(bytes + 4);
    header.width = ReadU16LE(bytes + 6);
    header.height = ReadU16LE(bytes + 8);
    header.depth = ReadU16LE(bytes + 10);
    header.noData = ReadU32LE(bytes + 12);
    header.levels = ReadU16LE(bytes + 16);
    header.componentSizeCode = ReadU16LE(bytes + 18);
    return header;
}

// Each side halves per level but never drops below 1: a side of 5 at level 3 gives 5 >> 3 = 0, so
// 1. A depth of 0 therefore counts as 1.
uint64_t HalvedSide(uint32_t side, int32_t level) { return std::max<uint64_t>(1, side >> level); }

}  // namespace

bool ReadRawTexture(ImageSource& source, TextureImage& image, const ImageDiagnostics& diagnostics) {
    uint8_t bytes[HeaderSize];
    if (!source.Read(bytes, HeaderSize)) return false;
    if (std::memcmp(bytes, "VTex", 4) != 0) return false;
    const RawHeader header = ParseHeader(bytes);
    // A level count of 0 passes and leaves an image with no levels and nothing read.
    if (header.levels > static_cast<uint32_t>(TextureImage::MaxLevels)) return false;
    if (!IsAcceptedImageSize(header.width, header.height)) return false;

    // The layout code's high byte holds the channel count minus one: 0x0300 with component size
    // code 0 gives 4 × 1 = 4 bytes per texel.
    const uint64_t channelSet = header.layoutCode >> 8;
    const uint64_t texelBytes = (channelSet + 1) * (header.componentSizeCode + 1);
    const int32_t levels = static_cast<int32_t>(header.levels);
    for (int32_t level = 0; level < levels; ++level) {
        const uint64_t rowBytes = HalvedSide(header.width, level) * texelBytes;
        const uint64_t texels = HalvedSide(header.height, level) * HalvedSide(header.depth, level);
        // Each factor is capped on its own before the two are multiplied.
        if (rowBytes > TextureImage::MaxLevelBytes || texels > TextureImage::MaxLevelBytes) return false;
        // Padding is added once per level, not per row: width 3 at 1 byte per texel and height 2
        // gives 6 + 1 = 7 bytes.
        const uint64_t levelBytes = rowBytes * texels + (4 - rowBytes % 4) % 4;
        // All levels are allocated before any header field is copied, so a failure here returns
        // with the image's size fields unset.
        if (!image.AllocateLevel(level, levelBytes, diagnostics)) return false;
    }
    image.levels = levels;
    image.layoutCode = static_cast<int32_t>(header.layoutCode);
    image.componentSizeCode = static_cast<int32_t>(header.componentSizeCode);
    image.width = static_cast<int32_t>(header.width);
    image.height = static_cast<int32_t>(header.height);
    image.depth = static_cast<int32_t>(header.depth);
    image.targetIndex = 2;

    if (header.noData != 0) return true;  // the levels keep undefined contents
    for (int32_t level = 0; level < levels; ++level) {
        // A short file leaves the remaining levels undefined; the image still loads.
        if (!source.Read(image.levelData[level].get(), static_cast<uint32_t>(image.levelBytes[level]))) break;
    }
    return true;
}
