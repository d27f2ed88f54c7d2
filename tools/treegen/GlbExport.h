#pragma once
// Writes a grown tree as one self-contained glTF 2.0 binary (.glb): a bark
// mesh and a leaf mesh with positions, unit normals, texture coordinates and
// the demo's indices, the leaves' shade as vertex colour, and two materials
// with the species' textures embedded as PNG. The scene is Y-up with one unit
// of the tree as one metre, as glTF expects. The same input always gives the
// same bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/treegen/SpeciesTextures.h"
#include "tools/treegen/TreeMeshData.h"

struct GlbSceneInfo {
    std::string name;       // the root node's name, for example "oak"
    std::string generator;  // asset.generator, for example "arbolith-treegen 1.0.0"
};

// A GLB in two parts, written one after the other: the 12-byte header,
// the JSON chunk and the BIN chunk's 8-byte header; then the BIN data.
struct GlbFile {
    std::vector<uint8_t> head;
    std::vector<uint8_t> bin;
};

// False when the textures have no PNG encoding.
bool BuildTreeGlb(const TreeMeshData& mesh, const TreeTextures& textures, const GlbSceneInfo& info, GlbFile& glb);
bool WriteGlb(const std::string& path, const GlbFile& glb);

// The same as one block of bytes.
bool BuildTreeGlb(const TreeMeshData& mesh, const TreeTextures& textures, const GlbSceneInfo& info,
                  std::vector<uint8_t>& glb);
