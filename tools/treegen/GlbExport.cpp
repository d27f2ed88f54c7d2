/*
 * Packs a grown tree into GLB bytes. GlbBuilder grows the BIN chunk and, in step with it, the JSON
 * text of each buffer view and accessor, handing back their indices for the meshes to refer to.
 * BuildTreeGlb adds the bark and leaf primitives, then the two PNG images. It puts a root node in
 * front of the mesh nodes and writes the JSON. The file header, JSON chunk and BIN chunk header go
 * into GlbFile::head, and the builder's bytes move into GlbFile::bin. The block overload joins the
 * two, and WriteGlb writes them in that order.
 */
#include "tools/treegen/GlbExport.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "tools/treegen/PngEncoder.h"

namespace {

constexpr uint32_t kGlbMagic = 0x46546C67;  // "glTF"
constexpr uint32_t kGlbVersion = 2;
constexpr uint32_t kChunkJson = 0x4E4F534A;  // "JSON"
constexpr uint32_t kChunkBin = 0x004E4942;   // "BIN\0"

// OpenGL enum values as glTF uses them: the FLOAT and UNSIGNED_INT component types and the
// ARRAY_BUFFER and ELEMENT_ARRAY_BUFFER targets.
constexpr int kFloat = 5126;
constexpr int kUnsignedInt = 5125;
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;
// The demo's sampler: linear magnification, linear within the nearest
// mipmap for minification, repeat in both directions.
constexpr int kLinear = 9729;
constexpr int kLinearMipmapNearest = 9985;
constexpr int kRepeat = 10497;

// GLB is little-endian; storing byte by byte gives the same bytes on any host.
void StoreU32(uint8_t* out, uint32_t value) {
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
    out[2] = static_cast<uint8_t>(value >> 16);
    out[3] = static_cast<uint8_t>(value >> 24);
}

// memcpy takes the float's bit pattern without breaking aliasing rules.
void StoreF32(uint8_t* out, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    StoreU32(out, bits);
}

// Grows the vector by four bytes and stores into them.
void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    out.resize(out.size() + 4);
    StoreU32(out.data() + out.size() - 4, value);
}

// Replaces NaN and infinity with 0, so stored values and bounds are finite numbers that JSON can
// hold.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// glTF requires unit normals; the demo's leaf normals are not normalised.
// A zero or broken one becomes "up", as in the OBJ export.
Vec3 UnitNormal(const Vec3& n) {
    const float squared = n.x * n.x + n.y * n.y + n.z * n.z;
    // Written negated so that NaN, which fails both comparisons, also gives "up"; the upper bound
    // catches an infinite squared length.
    if (!(squared > 1e-30f) || !(squared < 1e30f)) return Vec3(0.0f, 1.0f, 0.0f);
    const float scale = 1.0f / std::sqrt(squared);
    return Vec3(n.x * scale, n.y * scale, n.z * scale);
}

// A float as JSON, exact: the decimal of its double value reads back as the
// same float in every reader (the validator compares min and max exactly).
std::string Number(float value) {
    char text[40];
    // Every float is exactly a double, and 17 significant digits identify a double; 0.1f prints as
    // 0.10000000149011612.
    std::snprintf(text, sizeof text, "%.17g", static_cast<double>(value));
    return text;
}

// Escapes quote and backslash and drops control characters, which JSON strings may not hold raw.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    return out + "\"";
}

// bin is the BIN chunk's data. views and accessors hold one JSON object each, and a returned index
// is that object's position in its list.
class GlbBuilder {
public:
    // Appends a buffer view of `size` bytes, 4-byte aligned, and returns
    // its index; the caller fills the bytes at `data`.
    int ReserveView(std::size_t size, int target, uint8_t*& data, int stride = 0) {
        while (bin.size() % 4 != 0) bin.push_back(0);
        // Padding comes first, so the recorded byteOffset is a multiple of 4, as glTF needs for
        // float and 32-bit index data.
        std::string view =
            "{\"buffer\":0,\"byteOffset\":" + std::to_string(bin.size()) + ",\"byteLength\":" + std::to_string(size);
        if (stride != 0) view += ",\"byteStride\":" + std::to_string(stride);
        if (target != 0) view += ",\"target\":" + std::to_string(target);
        views.push_back(view + "}");
        bin.resize(bin.size() + size);
        // The pointer stays valid only until bin grows again, so callers fill it before the next
        // reservation.
        data = bin.data() + bin.size() - size;
        return static_cast<int>(views.size()) - 1;
    }

    // Empty input skips memcpy, whose pointers may then be null.
    int AddView(const std::vector<uint8_t>& bytes, int target) {
        uint8_t* data = nullptr;
        const int view = ReserveView(bytes.size(), target, data);
        if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
        return view;
    }

    // bounds is either empty or starts with a comma; a zero byteOffset is left out, as it is
    // glTF's default.
    int AddAccessor(int view, int componentType, std::size_t count, const char* type, const std::string& bounds,
                    int byteOffset = 0) {
        accessors.push_back("{\"bufferView\":" + std::to_string(view) +
                            (byteOffset != 0 ? ",\"byteOffset\":" + std::to_string(byteOffset) : std::string()) +
                            ",\"componentType\":" + std::to_string(componentType) +
                            ",\"count\":" + std::to_string(count) + ",\"type\":\"" + type + "\"" + bounds + "}");
        return static_cast<int>(accessors.size()) - 1;
    }

    // The vertices in one interleaved view, as in the demo's vertex buffers:
    // position, unit normal, texture coordinate and, for the leaves, the
    // shade as a grey colour (12 + 12 + 8 [+ 12] bytes). Returns the
    // accessors' "attributes" members; the position has min and max.
    template <typename Vertex>
    std::string AddVertices(const std::vector<Vertex>& vertices, bool withShade) {
        // Eight floats for position, normal and texture coordinate take 32 bytes; the shade as RGB
        // adds 12.
        const std::size_t stride = withShade ? 44 : 32;
        uint8_t* out = nullptr;
        const int view = ReserveView(vertices.size() * stride, kArrayBuffer, out, static_cast<int>(stride));
        // The first vertex overwrites lo and hi, so the zeros remain only for an empty list.
        float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
        for (std::size_t i = 0; i < vertices.size(); ++i, out += stride) {
            const Vertex& v = vertices[i];
            const float p[3] = {Finite(v.position.x), Finite(v.position.y), Finite(v.position.z)};
            const Vec3 n = UnitNormal(v.normal);
            for (int k = 0; k < 3; ++k) {
                StoreF32(out + 4 * k, p[k]);
                // Bounds use the stored, sanitised values, so min and max match the data exactly.
                if (i == 0 || p[k] < lo[k]) lo[k] = p[k];
                if (i == 0 || p[k] > hi[k]) hi[k] = p[k];
            }
            StoreF32(out + 12, n.x);
            StoreF32(out + 16, n.y);
            StoreF32(out + 20, n.z);
            StoreF32(out + 24, Finite(v.u));
            StoreF32(out + 28, Finite(v.v));
            // The check compiles this block only for vertex types with a shade member. When
            // withShade is false nothing is written at 32, and no room is reserved there.
            if constexpr (requires { v.shade; }) {
                if (withShade) {
                    // A shade of 1.3 becomes 1 and -0.2 becomes 0; a non-finite one becomes 1,
                    // leaving the texture undarkened.
                    const float grey = std::isfinite(v.shade) ? std::fmin(1.0f, std::fmax(0.0f, v.shade)) : 1.0f;
                    StoreF32(out + 32, grey);
                    StoreF32(out + 36, grey);
                    StoreF32(out + 40, grey);
                }
            }
        }
        const std::string bounds = ",\"min\":[" + Number(lo[0]) + "," + Number(lo[1]) + "," + Number(lo[2]) +
                                   "],\"max\":[" + Number(hi[0]) + "," + Number(hi[1]) + "," + Number(hi[2]) + "]";
        const std::size_t count = vertices.size();
        // All accessors read the one view at offsets 0, 12, 24 and 32, matching the layout written
        // above. Only POSITION carries bounds, which glTF requires for it.
        std::string attributes = "\"POSITION\":" + std::to_string(AddAccessor(view, kFloat, count, "VEC3", bounds)) +
                                 ",\"NORMAL\":" + std::to_string(AddAccessor(view, kFloat, count, "VEC3", "", 12)) +
                                 ",\"TEXCOORD_0\":" + std::to_string(AddAccessor(view, kFloat, count, "VEC2", "", 24));
        if (withShade) attributes += ",\"COLOR_0\":" + std::to_string(AddAccessor(view, kFloat, count, "VEC3", "", 32));
        return attributes;
    }

    // Indices are stored as 32-bit values whatever their range.
    int AddIndices(const std::vector<uint32_t>& indices) {
        uint8_t* out = nullptr;
        const int view = ReserveView(indices.size() * 4, kElementArrayBuffer, out);
        for (std::size_t i = 0; i < indices.size(); ++i) StoreU32(out + 4 * i, indices[i]);
        return AddAccessor(view, kUnsignedInt, indices.size(), "SCALAR", "");
    }

    std::vector<uint8_t> bin;
    std::vector<std::string> views;
    std::vector<std::string> accessors;
};

// Vertices come before indices in the BIN data; mode 4 draws triangles.
template <typename Vertex>
std::string AddPrimitive(GlbBuilder& builder, const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices,
                         int material, bool withShade) {
    const std::string attributes = builder.AddVertices(vertices, withShade);
    const int index = builder.AddIndices(indices);
    return "{\"attributes\":{" + attributes + "},\"indices\":" + std::to_string(index) +
           ",\"material\":" + std::to_string(material) + ",\"mode\":4}";
}

std::string Join(const std::vector<std::string>& items) {
    std::string out;
    // Separates items with commas and adds no brackets.
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
    return out;
}

}  // namespace

bool BuildTreeGlb(const TreeMeshData& mesh, const TreeTextures& textures, const GlbSceneInfo& info, GlbFile& glb) {
    GlbBuilder builder;
    // Reserved once for the mesh data, both PNGs and room for alignment padding, so the BIN vector
    // rarely reallocates.
    builder.bin.reserve(mesh.bark.size() * 32 + mesh.barkIndices.size() * 4 + mesh.leaves.size() * 44 +
                        mesh.leafIndices.size() * 4 + textures.barkPng.size() + textures.leafPng.size() + 64);
    std::vector<std::string> meshes, nodes;
    std::vector<int> children;

    // Empty parts get no mesh: glTF accessors hold at least one element.
    if (!mesh.bark.empty() && !mesh.barkIndices.empty()) {
        // Material 0 is the bark, with no colour attribute.
        meshes.push_back("{\"name\":\"bark\",\"primitives\":[" +
                         AddPrimitive(builder, mesh.bark, mesh.barkIndices, 0, false) + "]}");
        // Mesh nodes are counted from 0 here; inserting the root further down moves each one up by
        // one.
        nodes.push_back("{\"name\":\"bark\",\"mesh\":" + std::to_string(meshes.size() - 1) + "}");
    }
    if (!mesh.leaves.empty() && !mesh.leafIndices.empty()) {
        // The shade darkens each leaf: grey vertex colour, multiplied into
        // the base colour by glTF viewers.
        meshes.push_back("{\"name\":\"leaves\",\"primitives\":[" +
                         AddPrimitive(builder, mesh.leaves, mesh.leafIndices, 1, true) + "]}");
        nodes.push_back("{\"name\":\"leaves\",\"mesh\":" + std::to_string(meshes.size() - 1) + "}");
    }
    // Children are nodes 1 and onwards, as the root takes index 0; with only one part present they
    // are just [1].
    for (std::size_t i = 0; i < nodes.size(); ++i) children.push_back(static_cast<int>(i) + 1);

    // glTF reads texture coordinate v = 0 at the image's top row, OpenGL at
    // its first uploaded row: the PNGs built into the tool have the demo's
    // row 0 on top.
    if (textures.barkPng.empty() || textures.leafPng.empty()) return false;
    // Image views have no target, so 0 leaves it out. When the check above returns false, nothing
    // has been written to glb.
    const int barkImageView = builder.AddView(textures.barkPng, 0);
    const int leafImageView = builder.AddView(textures.leafPng, 0);
    while (builder.bin.size() % 4 != 0) builder.bin.push_back(0);

    std::string childList;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (i != 0) childList += ',';
        childList += std::to_string(children[i]);
    }
    std::string rootNode = "{\"name\":";
    rootNode += Quoted(info.name);
    // A tree with neither part gets a root without children.
    if (!childList.empty()) rootNode += ",\"children\":[" + childList + "]";
    rootNode += "}";
    // The root becomes node 0, the only node the scene lists.
    nodes.insert(nodes.begin(), rootNode);

    std::string json = "{\"asset\":{\"version\":\"2.0\",\"generator\":" + Quoted(info.generator) + "}";
    json += ",\"scene\":0,\"scenes\":[{\"name\":" + Quoted(info.name) + ",\"nodes\":[0]}]";
    json += ",\"nodes\":[" + Join(nodes) + "]";
    // glTF forbids empty arrays, so meshes and accessors are left out when there are none.
    if (!meshes.empty()) json += ",\"meshes\":[" + Join(meshes) + "]";
    // Material 0 is the bark and 1 the leaves, matching the primitives. The leaves cut out at
    // alpha 0.5, where the leaf textures' outline lies, and show both faces.
    json +=
        ",\"materials\":["
        "{\"name\":\"bark\",\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0},"
        "\"metallicFactor\":0,\"roughnessFactor\":1},\"doubleSided\":false},"
        "{\"name\":\"leaves\",\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":1},"
        "\"metallicFactor\":0,\"roughnessFactor\":1},\"alphaMode\":\"MASK\",\"alphaCutoff\":0.5,"
        "\"doubleSided\":true}]";
    // Texture i uses image i, both through the one sampler.
    json += ",\"textures\":[{\"sampler\":0,\"source\":0},{\"sampler\":0,\"source\":1}]";
    json += ",\"samplers\":[{\"magFilter\":" + std::to_string(kLinear) +
            ",\"minFilter\":" + std::to_string(kLinearMipmapNearest) + ",\"wrapS\":" + std::to_string(kRepeat) +
            ",\"wrapT\":" + std::to_string(kRepeat) + "}]";
    json += ",\"images\":[{\"name\":" + Quoted(textures.barkName) + ",\"bufferView\":" + std::to_string(barkImageView) +
            ",\"mimeType\":\"image/png\"},{\"name\":" + Quoted(textures.leafName) +
            ",\"bufferView\":" + std::to_string(leafImageView) + ",\"mimeType\":\"image/png\"}]";
    if (!builder.accessors.empty()) json += ",\"accessors\":[" + Join(builder.accessors) + "]";
    json += ",\"bufferViews\":[" + Join(builder.views) + "]";
    // A buffer without a uri is the GLB's BIN chunk; its length includes the final padding.
    json += ",\"buffers\":[{\"byteLength\":" + std::to_string(builder.bin.size()) + "}]}";
    while (json.size() % 4 != 0) json += ' ';

    // The header takes 12 bytes and each chunk header 8. A 1000-byte JSON and a 50000-byte BIN
    // give 51028.
    const std::size_t total = 12 + 8 + json.size() + 8 + builder.bin.size();
    // head is cleared first, so a reused GlbFile holds only this tree.
    std::vector<uint8_t>& head = glb.head;
    head.clear();
    head.reserve(12 + 8 + json.size() + 8);
    PutU32(head, kGlbMagic);
    PutU32(head, kGlbVersion);
    PutU32(head, static_cast<uint32_t>(total));
    // The chunk length is that of the padded JSON.
    PutU32(head, static_cast<uint32_t>(json.size()));
    PutU32(head, kChunkJson);
    head.insert(head.end(), json.begin(), json.end());
    PutU32(head, static_cast<uint32_t>(builder.bin.size()));
    PutU32(head, kChunkBin);
    // The builder is finished, so its bytes are moved instead of copied.
    glb.bin = std::move(builder.bin);
    return true;
}

// Fails exactly when the two-part build fails, and then leaves glb untouched.
bool BuildTreeGlb(const TreeMeshData& mesh, const TreeTextures& textures, const GlbSceneInfo& info,
                  std::vector<uint8_t>& glb) {
    GlbFile file;
    if (!BuildTreeGlb(mesh, textures, info, file)) return false;
    glb = std::move(file.head);
    glb.insert(glb.end(), file.bin.begin(), file.bin.end());
    return true;
}

// fclose runs even after a short write, so the file is always closed. An empty bin is skipped
// because its data() may be null.
bool WriteGlb(const std::string& path, const GlbFile& glb) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(glb.head.data(), 1, glb.head.size(), file) == glb.head.size() &&
                         (glb.bin.empty() || std::fwrite(glb.bin.data(), 1, glb.bin.size(), file) == glb.bin.size());
    return std::fclose(file) == 0 && written;
}
