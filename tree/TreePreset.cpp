#include "tree/TreePreset.h"

#include <cstring>

namespace
{
const TreePresetInfo kPresetInfos[kTreePresetCount] = {
    {TreePreset::Oak, "oak", "textures\\BarkOak.bmp", "textures\\LeafOak.bmp"},
    {TreePreset::Birch, "birch", "textures\\BarkBirch.bmp", "textures\\LeafBirch.bmp"},
    {TreePreset::Beech, "beech", "textures\\BarkBeech.bmp", "textures\\LeafBeech.bmp"},
    {TreePreset::Spruce, "spruce", "textures\\BarkSpruce.bmp", "textures\\LeafSpruce.bmp"},
};

void ApplyOak(TreeParameters& p)
{
    p.levelDecay = 0.8f;
    p.maxChildren = 2;
    p.randomness = 0.1f;
    p.maxNodes = 100000;
    p.maxDepth = 18;
    p.SetTwistAngle(0.9f);
    p.bendAngle = 0.3f;
    p.branchAngle = 0.6f;
    p.flattening = 0.2f;
    p.segmentLength = 0.5f;
    p.stiffness = 4.0f;
    p.radiusFactor = 1.05f;
    p.leafSize = 0.3f;
    p.leafDensity = 3.0f;
    p.growthTime = 65.0f;
    p.seed = 0;
}

void ApplyBirch(TreeParameters& p)
{
    p.levelDecay = 0.8f;
    p.maxChildren = 3;
    p.randomness = 0.0f;
    p.maxNodes = 100000;
    p.maxDepth = 14;
    p.SetTwistAngle(1.1f);
    p.bendAngle = 0.1f;
    p.branchAngle = 1.3f;
    p.flattening = 0.0f;
    p.segmentLength = 0.91f;
    p.stiffness = 0.1f;
    p.radiusFactor = 1.03f;
    p.leafSize = 0.2f;
    p.leafDensity = 2.0f;
    p.growthTime = 30.0f;
    p.seed = 2;
}

void ApplyBeech(TreeParameters& p)
{
    p.levelDecay = 0.8f;
    p.maxChildren = 3;
    p.randomness = 0.0f;
    p.maxNodes = 100000;
    p.maxDepth = 14;
    p.SetTwistAngle(1.1f);
    p.bendAngle = 0.1f;
    p.branchAngle = 1.3f;
    p.flattening = 4.0f;
    p.segmentLength = 0.8f;
    p.stiffness = 5.0f;
    p.radiusFactor = 1.02f;
    p.leafSize = 0.3f;
    p.leafDensity = 1.5f;
    p.growthTime = 30.0f;
    p.seed = 3;
}

void ApplySpruce(TreeParameters& p)
{
    p.levelDecay = 0.3f;
    p.maxChildren = 8;
    p.randomness = 0.05f;
    p.maxNodes = 100000;
    p.maxDepth = 10;
    p.SetTwistAngle(0.9f);
    p.bendAngle = 0.0f;
    p.branchAngle = 0.9f;
    p.flattening = 0.1f;
    p.segmentLength = 0.8f;
    p.stiffness = 1.0f;
    p.radiusFactor = 1.02f;
    p.leafSize = 0.6f;
    p.leafDensity = 1.0f;
    p.growthTime = 15.0f;
    p.seed = 5;
}
}  // namespace

const TreePresetInfo& GetTreePresetInfo(TreePreset preset)
{
    return kPresetInfos[static_cast<int>(preset)];
}

void ApplyTreePreset(TreeParameters& parameters, TreePreset preset)
{
    switch (preset)
    {
    case TreePreset::Oak: ApplyOak(parameters); break;
    case TreePreset::Birch: ApplyBirch(parameters); break;
    case TreePreset::Beech: ApplyBeech(parameters); break;
    case TreePreset::Spruce: ApplySpruce(parameters); break;
    }
}

TreeParameters MakeTreePresetParameters(TreePreset preset)
{
    TreeParameters parameters;
    ApplyTreePreset(parameters, preset);
    return parameters;
}

bool FindTreePreset(const char* name, TreePreset& preset)
{
    for (const TreePresetInfo& info : kPresetInfos)
    {
        if (std::strcmp(info.name, name) == 0)
        {
            preset = info.preset;
            return true;
        }
    }
    return false;
}
