#include "tools/treegen/GlbExport.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "tools/treegen/PngEncoder.h"

namespace {

constexpr uint32_t kGlbMagic = 0x46546C67;  // "glTF"
constexpr uint32_t kGlbVersion = 2;
constexpr uint32_t kChunkJson = 0x4E4F534A;  // "JSON"
constexpr uint32_t kChunkBin = 0x004E4942;   // "BIN\0"

constexpr int kFloat = 5126;
constexpr int kUnsignedInt = 5125;
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;
// The demo's sampler: linear magnification, linear within the nearest
// mipmap for minification, repeat in both directions.
constexpr int kLinear = 9729;
constexpr int kLinearMipmapNearest = 9985;
constexpr int kRepeat = 10497;

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutF32(std::vector<uint8_t>& out, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(out, bits);
}

float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// glTF requires unit normals; the demo's leaf normals are not normalised.
// A zero or broken one becomes "up", as in the OBJ export.
Vec3 UnitNormal(const Vec3& n) {
    const double length = std::sqrt(static_cast<double>(n.x) * n.x + static_cast<double>(n.y) * n.y +
                                    static_cast<double>(n.z) * n.z);
    if (!(length > 0.0) || !std::isfinite(length)) return Vec3(0.0f, 1.0f, 0.0f);
    return Vec3(static_cast<float>(n.x / length), static_cast<float>(n.y / length), static_cast<float>(n.z / length));
}

// A float as JSON, exact: the decimal of its double value reads back as the
// same float in every reader (the validator compares min and max exactly).
std::string Number(float value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", static_cast<double>(value));
    return text;
}

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    return out + "\"";
}

class GlbBuilder {
public:
    // Appends a buffer view holding `bytes`, 4-byte aligned; returns its index.
    int AddView(const std::vector<uint8_t>& bytes, int target) {
        while (bin.size() % 4 != 0) bin.push_back(0);
        std::string view = "{\"buffer\":0,\"byteOffset\":" + std::to_string(bin.size()) +
                           ",\"byteLength\":" + std::to_string(bytes.size());
        if (target != 0) view += ",\"target\":" + std::to_string(target);
        views.push_back(view + "}");
        bin.insert(bin.end(), bytes.begin(), bytes.end());
        return static_cast<int>(views.size()) - 1;
    }

    int AddAccessor(int view, int componentType, std::size_t count, const char* type, const std::string& bounds) {
        accessors.push_back("{\"bufferView\":" + std::to_string(view) + ",\"componentType\":" +
                            std::to_string(componentType) + ",\"count\":" + std::to_string(count) + ",\"type\":\"" +
                            type + "\"" + bounds + "}");
        return static_cast<int>(accessors.size()) - 1;
    }

    int AddVec3(const std::vector<Vec3>& values, bool withBounds) {
        std::vector<uint8_t> bytes;
        bytes.reserve(values.size() * 12);
        float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
        for (std::size_t i = 0; i < values.size(); ++i) {
            const float v[3] = {values[i].x, values[i].y, values[i].z};
            for (int k = 0; k < 3; ++k) {
                PutF32(bytes, v[k]);
                if (i == 0 || v[k] < lo[k]) lo[k] = v[k];
                if (i == 0 || v[k] > hi[k]) hi[k] = v[k];
            }
        }
        std::string bounds;
        if (withBounds)
            bounds = ",\"min\":[" + Number(lo[0]) + "," + Number(lo[1]) + "," + Number(lo[2]) + "],\"max\":[" +
                     Number(hi[0]) + "," + Number(hi[1]) + "," + Number(hi[2]) + "]";
        return AddAccessor(AddView(bytes, kArrayBuffer), kFloat, values.size(), "VEC3", bounds);
    }

    int AddVec2(const std::vector<float>& uv) {
        std::vector<uint8_t> bytes;
        bytes.reserve(uv.size() * 4);
        for (float v : uv) PutF32(bytes, v);
        return AddAccessor(AddView(bytes, kArrayBuffer), kFloat, uv.size() / 2, "VEC2", "");
    }

    int AddIndices(const std::vector<uint32_t>& indices) {
        std::vector<uint8_t> bytes;
        bytes.reserve(indices.size() * 4);
        for (uint32_t i : indices) PutU32(bytes, i);
        return AddAccessor(AddView(bytes, kElementArrayBuffer), kUnsignedInt, indices.size(), "SCALAR", "");
    }

    std::vector<uint8_t> bin;
    std::vector<std::string> views;
    std::vector<std::string> accessors;
};

template <typename Vertex>
std::string AddPrimitive(GlbBuilder& builder, const std::vector<Vertex>& vertices, const std::vector<uint32_t>& indices,
                         int material, const std::vector<Vec3>* colours) {
    std::vector<Vec3> positions, normals;
    std::vector<float> uv;
    positions.reserve(vertices.size());
    normals.reserve(vertices.size());
    uv.reserve(vertices.size() * 2);
    for (const Vertex& v : vertices) {
        positions.emplace_back(Finite(v.position.x), Finite(v.position.y), Finite(v.position.z));
        normals.push_back(UnitNormal(v.normal));
        uv.push_back(Finite(v.u));
        uv.push_back(Finite(v.v));
    }
    const int position = builder.AddVec3(positions, true);
    const int normal = builder.AddVec3(normals, false);
    const int texcoord = builder.AddVec2(uv);
    std::string attributes = "\"POSITION\":" + std::to_string(position) + ",\"NORMAL\":" + std::to_string(normal) +
                             ",\"TEXCOORD_0\":" + std::to_string(texcoord);
    if (colours != nullptr) attributes += ",\"COLOR_0\":" + std::to_string(builder.AddVec3(*colours, false));
    const int index = builder.AddIndices(indices);
    return "{\"attributes\":{" + attributes + "},\"indices\":" + std::to_string(index) +
           ",\"material\":" + std::to_string(material) + ",\"mode\":4}";
}

std::string Join(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
    return out;
}

}  // namespace

bool BuildTreeGlb(const TreeMeshData& mesh, const TreeTextures& textures, const GlbSceneInfo& info,
                  std::vector<uint8_t>& glb) {
    GlbBuilder builder;
    std::vector<std::string> meshes, nodes;
    std::vector<int> children;

    // Empty parts get no mesh: glTF accessors hold at least one element.
    if (!mesh.bark.empty() && !mesh.barkIndices.empty()) {
        meshes.push_back("{\"name\":\"bark\",\"primitives\":[" +
                         AddPrimitive(builder, mesh.bark, mesh.barkIndices, 0, nullptr) + "]}");
        nodes.push_back("{\"name\":\"bark\",\"mesh\":" + std::to_string(meshes.size() - 1) + "}");
    }
    if (!mesh.leaves.empty() && !mesh.leafIndices.empty()) {
        // The shade darkens each leaf: grey vertex colour, multiplied into
        // the base colour by glTF viewers.
        std::vector<Vec3> shades;
        shades.reserve(mesh.leaves.size());
        for (const LeafVertex& v : mesh.leaves) {
            const float s = std::isfinite(v.shade) ? std::fmin(1.0f, std::fmax(0.0f, v.shade)) : 1.0f;
            shades.emplace_back(s, s, s);
        }
        meshes.push_back("{\"name\":\"leaves\",\"primitives\":[" +
                         AddPrimitive(builder, mesh.leaves, mesh.leafIndices, 1, &shades) + "]}");
        nodes.push_back("{\"name\":\"leaves\",\"mesh\":" + std::to_string(meshes.size() - 1) + "}");
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) children.push_back(static_cast<int>(i) + 1);

    std::vector<uint8_t> barkPng, leafPng;
    // glTF reads texture coordinate v = 0 at the image's top row, OpenGL at
    // its first uploaded row: the demo's row 0 goes on top.
    if (!EncodePng(textures.bark, PngRowOrder::AsStored, barkPng) ||
        !EncodePng(textures.leaf, PngRowOrder::AsStored, leafPng))
        return false;
    const int barkImageView = builder.AddView(barkPng, 0);
    const int leafImageView = builder.AddView(leafPng, 0);
    while (builder.bin.size() % 4 != 0) builder.bin.push_back(0);

    std::string childList;
    for (std::size_t i = 0; i < children.size(); ++i) childList += (i ? "," : "") + std::to_string(children[i]);
    std::string rootNode = "{\"name\":" + Quoted(info.name);
    if (!childList.empty()) rootNode += ",\"children\":[" + childList + "]";
    rootNode += "}";
    nodes.insert(nodes.begin(), rootNode);

    std::string json = "{\"asset\":{\"version\":\"2.0\",\"generator\":" + Quoted(info.generator) + "}";
    json += ",\"scene\":0,\"scenes\":[{\"name\":" + Quoted(info.name) + ",\"nodes\":[0]}]";
    json += ",\"nodes\":[" + Join(nodes) + "]";
    if (!meshes.empty()) json += ",\"meshes\":[" + Join(meshes) + "]";
    json +=
        ",\"materials\":["
        "{\"name\":\"bark\",\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0},"
        "\"metallicFactor\":0,\"roughnessFactor\":1},\"doubleSided\":false},"
        "{\"name\":\"leaves\",\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":1},"
        "\"metallicFactor\":0,\"roughnessFactor\":1},\"alphaMode\":\"MASK\",\"alphaCutoff\":0.5,"
        "\"doubleSided\":true}]";
    json += ",\"textures\":[{\"sampler\":0,\"source\":0},{\"sampler\":0,\"source\":1}]";
    json += ",\"samplers\":[{\"magFilter\":" + std::to_string(kLinear) + ",\"minFilter\":" +
            std::to_string(kLinearMipmapNearest) + ",\"wrapS\":" + std::to_string(kRepeat) +
            ",\"wrapT\":" + std::to_string(kRepeat) + "}]";
    json += ",\"images\":[{\"name\":" + Quoted(textures.barkName) + ",\"bufferView\":" +
            std::to_string(barkImageView) + ",\"mimeType\":\"image/png\"},{\"name\":" + Quoted(textures.leafName) +
            ",\"bufferView\":" + std::to_string(leafImageView) + ",\"mimeType\":\"image/png\"}]";
    if (!builder.accessors.empty()) json += ",\"accessors\":[" + Join(builder.accessors) + "]";
    json += ",\"bufferViews\":[" + Join(builder.views) + "]";
    json += ",\"buffers\":[{\"byteLength\":" + std::to_string(builder.bin.size()) + "}]}";
    while (json.size() % 4 != 0) json += ' ';

    const std::size_t total = 12 + 8 + json.size() + 8 + builder.bin.size();
    glb.clear();
    glb.reserve(total);
    PutU32(glb, kGlbMagic);
    PutU32(glb, kGlbVersion);
    PutU32(glb, static_cast<uint32_t>(total));
    PutU32(glb, static_cast<uint32_t>(json.size()));
    PutU32(glb, kChunkJson);
    glb.insert(glb.end(), json.begin(), json.end());
    PutU32(glb, static_cast<uint32_t>(builder.bin.size()));
    PutU32(glb, kChunkBin);
    glb.insert(glb.end(), builder.bin.begin(), builder.bin.end());
    return true;
}
