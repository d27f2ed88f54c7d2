/*
 * Keeps the four species' names, texture files and full parameter sets in two tables indexed by
 * TreePreset, and looks them up by preset or by exact name. Applying a preset copies one whole
 * table entry over the parameters, so no earlier field survives, seed and growthTime included. A
 * compile-time check keeps each table twist angle equal to what SetTwistAngle would store for it.
 */
#include "tree/TreePreset.h"

#include <cstring>

#include "engine/core/ScalarMath.h"

namespace {
// Each entry's preset field must match its position, because GetTreePresetInfo picks an entry by
// enum value while FindTreePreset returns the stored field.
const TreePresetInfo kPresetInfos[kTreePresetCount] = {
    {TreePreset::Oak, "oak", "textures\\BarkOak.bmp", "textures\\LeafOak.bmp"},
    {TreePreset::Birch, "birch", "textures\\BarkBirch.bmp", "textures\\LeafBirch.bmp"},
    {TreePreset::Beech, "beech", "textures\\BarkBeech.bmp", "textures\\LeafBeech.bmp"},
    {TreePreset::Spruce, "spruce", "textures\\BarkSpruce.bmp", "textures\\LeafSpruce.bmp"},
};

// Every field of each species, indexed by TreePreset. The twist angles are
// all below 2 pi, so storing them directly matches SetTwistAngle.
constexpr TreeParameters kPresetParameters[kTreePresetCount] = {
    {
        .levelDecay = 0.8f,
        .maxChildren = 2,
        .randomness = 0.1f,
        .maxNodes = 100000,
        .maxDepth = 18,
        .twistAngle = 0.9f,
        .bendAngle = 0.3f,
        .branchAngle = 0.6f,
        .flattening = 0.2f,
        .segmentLength = 0.5f,
        .stiffness = 4.0f,
        .radiusFactor = 1.05f,
        .leafSize = 0.3f,
        .leafDensity = 3.0f,
        .growthTime = 65.0f,
        .seed = 0,
    },
    {
        .levelDecay = 0.8f,
        .maxChildren = 3,
        .randomness = 0.0f,
        .maxNodes = 100000,
        .maxDepth = 14,
        .twistAngle = 1.1f,
        .bendAngle = 0.1f,
        .branchAngle = 1.3f,
        .flattening = 0.0f,
        .segmentLength = 0.91f,
        .stiffness = 0.1f,
        .radiusFactor = 1.03f,
        .leafSize = 0.2f,
        .leafDensity = 2.0f,
        .growthTime = 30.0f,
        .seed = 2,
    },
    {
        .levelDecay = 0.8f,
        .maxChildren = 3,
        .randomness = 0.0f,
        .maxNodes = 100000,
        .maxDepth = 14,
        .twistAngle = 1.1f,
        .bendAngle = 0.1f,
        .branchAngle = 1.3f,
        .flattening = 4.0f,
        .segmentLength = 0.8f,
        .stiffness = 5.0f,
        .radiusFactor = 1.02f,
        .leafSize = 0.3f,
        .leafDensity = 1.5f,
        .growthTime = 30.0f,
        .seed = 3,
    },
    {
        .levelDecay = 0.3f,
        .maxChildren = 8,
        .randomness = 0.05f,
        .maxNodes = 100000,
        .maxDepth = 10,
        .twistAngle = 0.9f,
        .bendAngle = 0.0f,
        .branchAngle = 0.9f,
        .flattening = 0.1f,
        .segmentLength = 0.8f,
        .stiffness = 1.0f,
        .radiusFactor = 1.02f,
        .leafSize = 0.6f,
        .leafDensity = 1.0f,
        .growthTime = 15.0f,
        .seed = 5,
    },
};

// Runs at compile time for the static_assert below; the test is written as not-below rather than
// at-least, so a NaN angle would fail it too.
constexpr bool TwistAnglesBelowTwoPi() {
    for (const TreeParameters& p : kPresetParameters) {
        if (!(p.twistAngle < kTwoPi)) return false;
    }
    return true;
}
static_assert(TwistAnglesBelowTwoPi(), "a preset twist angle would be clamped by SetTwistAngle");
}  // namespace

// The enum value indexes the table with no range check, so preset must be one of the four declared
// values.
const TreePresetInfo& GetTreePresetInfo(TreePreset preset) { return kPresetInfos[static_cast<int>(preset)]; }

// Assigning the whole struct skips SetTwistAngle; the static_assert above keeps the result the
// same as if the angle had gone through it.
void ApplyTreePreset(TreeParameters& parameters, TreePreset preset) {
    parameters = kPresetParameters[static_cast<int>(preset)];
}

TreeParameters MakeTreePresetParameters(TreePreset preset) {
    TreeParameters parameters;
    ApplyTreePreset(parameters, preset);
    return parameters;
}

// strcmp makes the match exact and case-sensitive, and name must not be null; preset is written
// only on a match, so "Oak" returns false and leaves it as it was.
bool FindTreePreset(const char* name, TreePreset& preset) {
    for (const TreePresetInfo& info : kPresetInfos) {
        if (std::strcmp(info.name, name) == 0) {
            preset = info.preset;
            return true;
        }
    }
    return false;
}
