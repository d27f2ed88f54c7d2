#pragma once
// The bark and leaf textures of a species: the bitmaps built into the tool,
// decoded with the demo's own bitmap reader, and their PNG encoding.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/treegen/PngEncoder.h"
#include "tree/TreePreset.h"

struct TreeTextures {
    std::string barkName;  // "BarkOak", ...
    std::string leafName;  // "LeafOak", ...
    RgbaImage bark;
    RgbaImage leaf;
    // The same textures as PNG with row 0 on top, encoded when the tool was
    // built (glTF reads v = 0 at an image's top row).
    std::vector<uint8_t> barkPng;
    std::vector<uint8_t> leafPng;
};

// The textures of a preset (the oak's for the plain defaults). False with a
// reason when a bitmap is missing or cannot be decoded.
bool LoadTreeTextures(const TreePreset* preset, TreeTextures& textures, std::string& error);
