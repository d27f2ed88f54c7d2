#pragma once
// Writes a tree's bark and leaves (built into CPU meshes) as a Wavefront OBJ
// with positions, texture coordinates and normals, and a material library
// beside it that names the species' bark and leaf textures (PNG files that
// the caller writes), so the tree opens in common 3D tools. The leaf
// material uses the leaf texture's alpha as its cut-out.
#include <string>

class Tree;

struct ObjTextures {
    std::string bark;  // texture paths written into the material library, relative to it
    std::string leaf;
};

// objPath names the OBJ file; the material library gets the same name with
// ".mtl" instead of ".obj" (or ".mtl" appended). Returns false with a reason
// when a file cannot be written.
bool WriteTreeObj(const Tree& tree, const std::string& objPath, const ObjTextures& textures, std::string& error);

std::string MaterialLibraryPath(const std::string& objPath);
