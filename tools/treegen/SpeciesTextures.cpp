#include "tools/treegen/SpeciesTextures.h"

#include <cstring>

#include "engine/graphics/BitmapReader.h"
#include "engine/graphics/ImageSource.h"
#include "engine/graphics/TextureImage.h"
#include "tools/treegen/EmbeddedTextures.h"

namespace {

constexpr std::size_t kFileHeaderSize = 14;

// "textures\BarkOak.bmp" -> "BarkOak"
std::string StemOf(const char* path) {
    std::string name = path;
    const std::size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name = name.substr(0, dot);
    return name;
}

bool DecodeEmbedded(const std::string& name, RgbaImage& image, std::string& error) {
    for (unsigned i = 0; i < kEmbeddedTextureCount; ++i) {
        if (name != kEmbeddedTextures[i].name) continue;
        if (DecodeBitmap(kEmbeddedTextures[i].bytes, kEmbeddedTextures[i].size, image)) return true;
        error = "cannot decode the texture " + name;
        return false;
    }
    error = "no texture named " + name;
    return false;
}

}  // namespace

bool DecodeBitmap(const uint8_t* bytes, std::size_t size, RgbaImage& image) {
    if (size < kFileHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') return false;
    MemoryImageSource source(bytes + kFileHeaderSize, size - kFileHeaderSize);
    TextureImage decoded;
    if (!ReadBitmap(source, decoded, ImageDiagnostics{})) return false;
    const bool rgba = decoded.layoutCode == TextureImage::LayoutRGBA;
    const std::size_t pixelCount = static_cast<std::size_t>(decoded.width) * static_cast<std::size_t>(decoded.height);
    const std::size_t pixelBytes = rgba ? 4 : 3;
    if (decoded.levelBytes[0] < pixelCount * pixelBytes) return false;
    image.width = decoded.width;
    image.height = decoded.height;
    image.hasAlpha = rgba;
    image.pixels.assign(pixelCount * 4, 255);
    const uint8_t* in = decoded.levelData[0].get();
    for (std::size_t i = 0; i < pixelCount; ++i)
        std::memcpy(image.pixels.data() + 4 * i, in + pixelBytes * i, pixelBytes);
    return true;
}

bool LoadTreeTextures(const TreePreset* preset, TreeTextures& textures, std::string& error) {
    const TreePresetInfo& info = GetTreePresetInfo(preset != nullptr ? *preset : TreePreset::Oak);
    textures.barkName = StemOf(info.barkTexture);
    textures.leafName = StemOf(info.leafTexture);
    return DecodeEmbedded(textures.barkName, textures.bark, error) &&
           DecodeEmbedded(textures.leafName, textures.leaf, error);
}
