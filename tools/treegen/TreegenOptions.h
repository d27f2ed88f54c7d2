#pragma once

#include <cstdint>
#include <string>

#include "tree/TreePreset.h"

// Command line of arbolith-treegen.
struct TreegenOptions {
    bool showHelp = false;
    std::string presetName;   // "oak", "birch", "beech", "spruce", "default" or "all"
    bool allPresets = false;  // "all": the four species side by side (with --png only)
    bool usePreset = false;   // false for "default": the plain defaults
    TreePreset preset = TreePreset::Oak;
    bool hasSeed = false;
    std::int32_t seed = 0;         // the 32 bits the random source is seeded with
    std::int64_t seedAsGiven = 0;  // the number typed, as the summary shows it
    bool hasGrowthTime = false;
    float growthTime = 0.0f;
    std::string objPath;      // --obj: where to export the meshes; empty for none
    std::string texturesDir;  // --textures-dir: where --obj puts its PNG textures; empty: beside the OBJ
    std::string glbPath;      // --glb: glTF binary to write; empty for none
    std::string pngPath;      // --png: picture to render; empty for none
    int renderWidth = 512;    // --size WxH
    int renderHeight = 512;
    std::string view = "front";  // --view front|side|top|demo
};

// Largest side of a --png picture.
inline constexpr int kTreegenMaxRenderSide = 8192;

// Largest --growth-time accepted: the age stops at 500 anyway, and every
// further step only costs time.
inline constexpr float kTreegenMaxGrowthTime = 10000.0f;

// Parses argv[1..argc-1]. On failure returns false with a one-line reason.
bool ParseTreegenOptions(int argc, char** argv, TreegenOptions& options, std::string& error);

const char* TreegenUsage();
