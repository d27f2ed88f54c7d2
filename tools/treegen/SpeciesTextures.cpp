/*
 * Finds a species' bark and leaf textures among the embedded ones by file stem. Each bitmap is
 * decoded into an RgbaImage, and its prebuilt PNG bytes are copied alongside.
 */
#include "tools/treegen/SpeciesTextures.h"

#include "tools/treegen/EmbeddedTextures.h"

namespace {

// "textures\BarkOak.bmp" -> "BarkOak"
std::string StemOf(const char* path) {
    std::string name = path;
    const std::size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    // Only the last dot is cut, so "a/b.c.bmp" gives "b.c"; a name without a dot stays whole.
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name = name.substr(0, dot);
    return name;
}

bool DecodeEmbedded(const std::string& name, RgbaImage& image, std::vector<uint8_t>& png, std::string& error) {
    for (unsigned i = 0; i < kEmbeddedTextureCount; ++i) {
        const EmbeddedTexture& texture = kEmbeddedTextures[i];
        if (name != texture.name) continue;
        // The PNG bytes are copied before the bitmap is decoded, so png is filled even when
        // decoding then fails.
        png.assign(texture.png, texture.png + texture.pngSize);
        if (DecodeBitmap(texture.bitmap, texture.bitmapSize, image)) return true;
        error = "cannot decode the texture " + name;
        return false;
    }
    error = "no texture named " + name;
    return false;
}

}  // namespace

bool LoadTreeTextures(const TreePreset* preset, TreeTextures& textures, std::string& error) {
    const TreePresetInfo& info = GetTreePresetInfo(preset != nullptr ? *preset : TreePreset::Oak);
    textures.barkName = StemOf(info.barkTexture);
    textures.leafName = StemOf(info.leafTexture);
    // The leaf is loaded only if the bark succeeded, so error holds the first failure.
    return DecodeEmbedded(textures.barkName, textures.bark, textures.barkPng, error) &&
           DecodeEmbedded(textures.leafName, textures.leaf, textures.leafPng, error);
}
