#pragma once

#include "tree/TreeParameters.h"

// The four species the demo grows, in the order the scene builds them.
enum class TreePreset {
    Oak,
    Birch,
    Beech,
    Spruce,
};

inline constexpr int kTreePresetCount = 4;

// Name and texture files of a species.
struct TreePresetInfo {
    TreePreset preset;
    const char* name;         // "oak", "birch", "beech", "spruce"
    const char* barkTexture;  // for example "textures\\BarkOak.bmp"
    const char* leafTexture;  // for example "textures\\LeafOak.bmp"
};

const TreePresetInfo& GetTreePresetInfo(TreePreset preset);

// Sets every field of the parameters to the species' values, so the result
// does not depend on what the parameters held before.
void ApplyTreePreset(TreeParameters& parameters, TreePreset preset);

// The defaults with the species applied.
TreeParameters MakeTreePresetParameters(TreePreset preset);

// Looks a species up by its lower-case name; false when there is none.
bool FindTreePreset(const char* name, TreePreset& preset);
