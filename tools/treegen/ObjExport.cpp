/*
 * Writes a tree as a Wavefront OBJ file, with an MTL library beside it that holds a bark and a
 * leaves material. Vertices are read back from CPU-side sinks by copying raw bytes into BarkVertex
 * or LeafVertex and keeping position, normal and UV. The material file is written first, then the
 * bark object with its stored triangle list, then the leaves object. The leaves' triangles come
 * from a fixed four-vertex quad pattern and are shifted past the bark vertices, since OBJ indices
 * count across the whole file.
 */
#include "tools/treegen/ObjExport.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tree/CpuMesh.h"
#include "tree/MeshVertex.h"
#include "tree/Tree.h"

namespace {

struct ObjVertex {
    Vec3 position;
    Vec3 normal;
    float u, v;
};

template <typename Vertex>
std::vector<ObjVertex> ReadVertices(const VertexSink* sink) {
    std::vector<ObjVertex> out;
    // A null sink, or a sink that is not CPU-backed, yields no vertices.
    const auto* cpu = dynamic_cast<const CpuVertexSink*>(sink);
    if (cpu == nullptr) return out;
    for (int i = 0; i < cpu->count; ++i) {
        Vertex v;
        // Vertex i starts i * sizeof(Vertex) bytes into the buffer; copying the bytes avoids
        // reading through a misaligned cast.
        std::memcpy(&v, cpu->data.data() + static_cast<std::size_t>(i) * sizeof(Vertex), sizeof v);
        out.push_back({v.position, v.normal, v.u, v.v});
    }
    return out;
}

// OBJ readers expect unit normals; a zero or broken one becomes "up".
Vec3 UnitNormal(const Vec3& n) {
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // The negated comparison also catches a NaN length.
    if (!(length > 0.0f) || !std::isfinite(length)) return Vec3(0.0f, 1.0f, 0.0f);
    return Vec3(n.x / length, n.y / length, n.z / length);
}

// Non-finite values are printed as 0 so that every number in the file is finite.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// All three blocks follow the same vertex order, so vertex n is the nth v, vt and vn line, and
// WriteTriangle can use one index for all three.
void WriteVertices(std::FILE* file, const std::vector<ObjVertex>& vertices) {
    for (const ObjVertex& v : vertices)
        std::fprintf(file, "v %.7g %.7g %.7g\n", Finite(v.position.x), Finite(v.position.y), Finite(v.position.z));
    for (const ObjVertex& v : vertices) std::fprintf(file, "vt %.7g %.7g\n", Finite(v.u), Finite(v.v));
    for (const ObjVertex& v : vertices) {
        const Vec3 n = UnitNormal(v.normal);
        std::fprintf(file, "vn %.7g %.7g %.7g\n", n.x, n.y, n.z);
    }
}

// Face indices are 1-based and count from the first vertex of the file.
void WriteTriangle(std::FILE* file, long base, uint32_t a, uint32_t b, uint32_t c) {
    // Example: with 100 bark vertices, leaf index 2 at base 100 becomes 103.
    const long i = base + a + 1, j = base + b + 1, k = base + c + 1;
    std::fprintf(file, "f %ld/%ld/%ld %ld/%ld/%ld %ld/%ld/%ld\n", i, i, i, j, j, j, k, k, k);
}

// Only '/' is treated as a separator.
std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteMaterials(const std::string& path, const ObjTextures& textures) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return false;
    // The texture paths are written as given, and the leaf texture also serves as the opacity map.
    std::fprintf(file,
                 "# Materials of a tree exported by arbolith-treegen\n"
                 "newmtl bark\nKa 0 0 0\nKd 1 1 1\nKs 0 0 0\nillum 1\nmap_Kd %s\n\n"
                 "newmtl leaves\nKa 0 0 0\nKd 1 1 1\nKs 0 0 0\nillum 1\nmap_Kd %s\nmap_d %s\n",
                 textures.bark.c_str(), textures.leaf.c_str(), textures.leaf.c_str());
    return std::fclose(file) == 0;
}

}  // namespace

std::string MaterialLibraryPath(const std::string& objPath) {
    const std::size_t length = objPath.size();
    // "tree.obj" gives "tree.mtl", "tree" gives "tree.mtl", and a bare ".obj" (length 4) gives
    // ".obj.mtl".
    if (length > 4 && objPath.compare(length - 4, 4, ".obj") == 0) return objPath.substr(0, length - 4) + ".mtl";
    return objPath + ".mtl";
}

bool WriteTreeObj(const Tree& tree, const std::string& objPath, const ObjTextures& textures, std::string& error) {
    const std::string mtlPath = MaterialLibraryPath(objPath);
    // When the material file fails, the OBJ file is not created. When the OBJ file fails later,
    // the material file is left in place.
    if (!WriteMaterials(mtlPath, textures)) {
        error = "cannot write " + mtlPath;
        return false;
    }
    std::FILE* file = std::fopen(objPath.c_str(), "w");
    if (file == nullptr) {
        error = "cannot write " + objPath;
        return false;
    }
    // The base name alone is enough because MaterialLibraryPath keeps the OBJ's directory.
    std::fprintf(file, "# Tree exported by arbolith-treegen\nmtllib %s\n", BaseName(mtlPath).c_str());

    const std::vector<ObjVertex> bark = ReadVertices<BarkVertex>(tree.barkVertices);
    const auto* barkIndices = dynamic_cast<const CpuIndexSink*>(tree.barkIndices);
    std::fprintf(file, "o bark\nusemtl bark\n");
    WriteVertices(file, bark);
    // With no CPU index sink, the bark vertices are written without faces. Leftover indices that
    // do not fill a whole triangle are skipped.
    if (barkIndices != nullptr)
        for (std::size_t i = 0; i + 2 < barkIndices->indices.size(); i += 3)
            WriteTriangle(file, 0, barkIndices->indices[i], barkIndices->indices[i + 1], barkIndices->indices[i + 2]);

    // Leaf quads share one index pattern: (0, 2, 1) and (1, 2, 3).
    const std::vector<ObjVertex> leaves = ReadVertices<LeafVertex>(tree.leafVertices);
    const long base = static_cast<long>(bark.size());
    std::fprintf(file, "o leaves\nusemtl leaves\n");
    WriteVertices(file, leaves);
    // Example: 10 leaf vertices give quads 0 and 1 (4q+3 is 3 and 7); q=2 needs vertex 11, so the
    // last two vertices get no faces.
    for (uint32_t q = 0; 4 * q + 3 < leaves.size(); ++q) {
        WriteTriangle(file, base, 4 * q, 4 * q + 2, 4 * q + 1);
        WriteTriangle(file, base, 4 * q + 1, 4 * q + 2, 4 * q + 3);
    }
    if (std::fclose(file) != 0) {
        error = "cannot write " + objPath;
        return false;
    }
    return true;
}
