#pragma once
// Vertex layouts of the tree meshes, matching the declarations "pn2" (bark)
// and "pn21" (leaves): position, normal, texture coordinate, and for leaves
// one extra shade value.
#include "engine/core/Vec3.h"

struct BarkVertex {
    Vec3 position;
    Vec3 normal;
    float u;
    float v;
};
static_assert(sizeof(BarkVertex) == 32, "bark vertices are 32 bytes");

struct LeafVertex {
    Vec3 position;
    Vec3 normal;
    float u;
    float v;
    float shade;
};
static_assert(sizeof(LeafVertex) == 36, "leaf vertices are 36 bytes");

constexpr const char* kBarkDeclaration = "pn2";
constexpr const char* kLeafDeclaration = "pn21";
