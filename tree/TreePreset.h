#pragma once

#include "tree/TreeParameters.h"

// The four species the demo grows, in the order the scene builds them.
enum class TreePreset
{
    Oak,
    Birch,
    Beech,
    Spruce,
};

inline constexpr int kTreePresetCount = 4;

// Name and texture files of a species.
struct TreePresetInfo
{
    TreePreset preset;
    const char* name;         // "oak", "birch", "beech", "spruce"
    const char* barkTexture;  // for example "textures\\BarkOak.bmp"
    const char* leafTexture;  // for example "textures\\LeafOak.bmp"
};

const TreePresetInfo& GetTreePresetInfo(TreePreset preset);

// Changes the fields in which the species differs from the defaults; every
// other field is left as it is (the defaults on a new tree).
void ApplyTreePreset(TreeParameters& parameters, TreePreset preset);

// The defaults with the species applied.
TreeParameters MakeTreePresetParameters(TreePreset preset);

// Looks a species up by its lower-case name; false when there is none.
bool FindTreePreset(const char* name, TreePreset& preset);
