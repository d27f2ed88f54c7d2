#pragma once
// The bark and leaf textures of a species, decoded from the bitmaps built
// into the tool with the demo's own bitmap reader.
#include <cstdint>
#include <string>
#include <vector>

#include "tree/TreePreset.h"

// 8-bit RGBA pixels in the row order the demo hands to OpenGL: row 0 is the
// row that texture coordinate v = 0 reads (the bitmap's bottom row).
struct RgbaImage {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;  // false: every alpha is 255 (a 24-bit bitmap)
    std::vector<uint8_t> pixels;
};

struct TreeTextures {
    std::string barkName;  // "BarkOak", ...
    std::string leafName;  // "LeafOak", ...
    RgbaImage bark;
    RgbaImage leaf;
};

// The textures of a preset (the oak's for the plain defaults). False with a
// reason when a bitmap is missing or cannot be decoded.
bool LoadTreeTextures(const TreePreset* preset, TreeTextures& textures, std::string& error);

// Decodes a whole bitmap file (with its 14-byte file header).
bool DecodeBitmap(const uint8_t* bytes, std::size_t size, RgbaImage& image);
