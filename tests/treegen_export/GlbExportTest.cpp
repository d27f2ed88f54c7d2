// The glTF binary of a grown tree, taken apart: container layout, the
// meshes against the demo's buffers, bounds, materials and textures, and
// the same bytes for the same tree.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "MiniJson.h"
#include "tools/treegen/GlbExport.h"
#include "tools/treegen/PngEncoder.h"
#include "tree/CpuMesh.h"
#include "tree/Tree.h"

namespace {

// Assembles a little-endian 32-bit value from four bytes, so the result does not depend on the
// host's byte order.
uint32_t U32(const std::vector<uint8_t>& bytes, std::size_t at) {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

// Reinterprets the same bits as a float through memcpy.
float F32(const std::vector<uint8_t>& bytes, std::size_t at) {
    const uint32_t bits = U32(bytes, at);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

struct Glb {
    Json json;
    std::vector<uint8_t> bin;
};

// A GLB file has a 12-byte header, then the JSON chunk's length at 12 and its tag at 16, with the
// text from byte 20. The BIN chunk's 8-byte header follows at 20 + jsonLength, so with jsonLength
// 1000 the binary data starts at 1028. If the file ends before that point, bin stays empty.
Glb Split(const std::vector<uint8_t>& glb) {
    Glb out;
    const uint32_t jsonLength = U32(glb, 12);
    out.json = Json::Parse(std::string(glb.begin() + 20, glb.begin() + 20 + jsonLength));
    const std::size_t binStart = 20 + jsonLength + 8;
    if (binStart <= glb.size()) out.bin.assign(glb.begin() + static_cast<std::ptrdiff_t>(binStart), glb.end());
    return out;
}

// Where an accessor's elements lie in the BIN chunk: element i starts at
// offset + i * stride.
struct AccessorView {
    std::size_t offset;
    std::size_t count;
    std::size_t stride;
};

AccessorView View(const Glb& glb, long accessor) {
    const Json& a = glb.json["accessors"][static_cast<std::size_t>(accessor)];
    const Json& v = glb.json["bufferViews"][static_cast<std::size_t>(a["bufferView"].Int())];
    // Scalars take 4 bytes and VEC2 takes 8; any other type is treated as a 12-byte VEC3.
    const std::size_t size = (a["type"].text == "SCALAR" ? 1 : a["type"].text == "VEC2" ? 2 : 3) * 4;
    // Without a byteStride, elements are packed, so the stride equals the element size.
    const std::size_t stride = v.Has("byteStride") ? static_cast<std::size_t>(v["byteStride"].Int()) : size;
    const std::size_t offset =
        static_cast<std::size_t>(v["byteOffset"].Int() + (a.Has("byteOffset") ? a["byteOffset"].Int() : 0));
    const std::size_t count = static_cast<std::size_t>(a["count"].Int());
    // The last element must end inside its view. For example, count 3 with stride 12 and size 12
    // needs 36 bytes from the accessor's start.
    EXPECT_LE(offset - static_cast<std::size_t>(v["byteOffset"].Int()) + (count - 1) * stride + size,
              static_cast<std::size_t>(v["byteLength"].Int()));
    return {offset, count, stride};
}

class GlbOfATree : public ::testing::Test {
protected:
    // The order matters: Generate first, then the bark and leaf meshes, then CollectTreeMesh to
    // copy the CPU buffers. The fixture keeps that mesh and the loaded textures so the tests can
    // compare the file against them.
    void SetUp() override {
        tree.meshSinks = &sinks;
        ApplyTreePreset(tree.parameters, TreePreset::Beech);
        tree.parameters.growthTime = 12.0f;
        tree.Generate();
        ASSERT_TRUE(tree.IsGenerated());
        tree.TriangulateCylindrical(20.0f);
        tree.BuildLeaves();
        mesh = CollectTreeMesh(tree);
        std::string error;
        const TreePreset preset = TreePreset::Beech;
        ASSERT_TRUE(LoadTreeTextures(&preset, textures, error)) << error;
        ASSERT_TRUE(BuildTreeGlb(mesh, textures, {"beech", "arbolith-treegen 9.9.9"}, bytes));
        glb = Split(bytes);
        ASSERT_FALSE(mesh.bark.empty());
        ASSERT_FALSE(mesh.leaves.empty());
    }

    // Returns the first primitive of the named mesh; the throw fails the calling test when no such
    // mesh exists.
    const Json& Primitive(const char* meshName) {
        for (const Json& m : glb.json["meshes"].items)
            if (m["name"].text == meshName) return m["primitives"][0];
        throw std::runtime_error("no mesh");
    }

    CpuMeshFactory sinks;
    Tree tree;
    TreeMeshData mesh;
    TreeTextures textures;
    std::vector<uint8_t> bytes;
    Glb glb;
};

TEST_F(GlbOfATree, ContainerIsLittleEndianWithAlignedChunksAndViews) {
    ASSERT_GE(bytes.size(), 28u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "glTF");
    EXPECT_EQ(U32(bytes, 4), 2u);
    // The header's total length must equal the file size.
    EXPECT_EQ(U32(bytes, 8), bytes.size());
    const uint32_t jsonLength = U32(bytes, 12);
    EXPECT_EQ(jsonLength % 4, 0u);
    EXPECT_EQ(std::string(bytes.begin() + 16, bytes.begin() + 20), "JSON");
    EXPECT_EQ(std::string(bytes.begin() + 20 + jsonLength + 4, bytes.begin() + 20 + jsonLength + 8),
              std::string("BIN\0", 4));
    // The BIN chunk length must match the bytes Split found after its header.
    EXPECT_EQ(U32(bytes, 20 + jsonLength), glb.bin.size());
    EXPECT_EQ(glb.bin.size() % 4, 0u);
    EXPECT_EQ(glb.json["buffers"][0]["byteLength"].Int(), static_cast<long>(glb.bin.size()));
    // No uri means the buffer is the embedded BIN chunk.
    EXPECT_FALSE(glb.json["buffers"][0].Has("uri"));
    for (const Json& view : glb.json["bufferViews"].items) {
        // Views and strides are kept 4-byte aligned so that every float and uint32 element is
        // aligned.
        EXPECT_EQ(view["byteOffset"].Int() % 4, 0);
        if (view.Has("byteStride")) {
            EXPECT_EQ(view["byteStride"].Int() % 4, 0);
        }
        EXPECT_LE(view["byteOffset"].Int() + view["byteLength"].Int(), static_cast<long>(glb.bin.size()));
    }
    EXPECT_EQ(glb.json["asset"]["version"].text, "2.0");
    EXPECT_EQ(glb.json["asset"]["generator"].text, "arbolith-treegen 9.9.9");
}

TEST_F(GlbOfATree, MeshesHoldTheDemoBuffersInTheirOrder) {
    struct Case {
        const char* name;
        std::size_t vertexCount;
        const std::vector<uint32_t>* indices;
    };
    for (const Case& c :
         {Case{"bark", mesh.bark.size(), &mesh.barkIndices}, Case{"leaves", mesh.leaves.size(), &mesh.leafIndices}}) {
        SCOPED_TRACE(c.name);
        const Json& primitive = Primitive(c.name);
        EXPECT_EQ(primitive["mode"].Int(), 4);
        const Json& attributes = primitive["attributes"];
        const AccessorView position = View(glb, attributes["POSITION"].Int());
        const AccessorView normal = View(glb, attributes["NORMAL"].Int());
        const AccessorView uv = View(glb, attributes["TEXCOORD_0"].Int());
        const AccessorView index = View(glb, primitive["indices"].Int());
        ASSERT_EQ(position.count, c.vertexCount);
        ASSERT_EQ(normal.count, c.vertexCount);
        ASSERT_EQ(uv.count, c.vertexCount);
        ASSERT_EQ(index.count, c.indices->size());
        EXPECT_EQ(glb.json["accessors"][static_cast<std::size_t>(primitive["indices"].Int())]["componentType"].Int(),
                  5125);
        long mismatches = 0;
        for (std::size_t i = 0; i < c.vertexCount; ++i) {
            const bool bark = std::strcmp(c.name, "bark") == 0;
            const Vec3 p = bark ? mesh.bark[i].position : mesh.leaves[i].position;
            const Vec3 n = bark ? mesh.bark[i].normal : mesh.leaves[i].normal;
            const float u = bark ? mesh.bark[i].u : mesh.leaves[i].u, v = bark ? mesh.bark[i].v : mesh.leaves[i].v;
            const std::size_t at = position.offset + position.stride * i, nat = normal.offset + normal.stride * i;
            const float gp[3] = {F32(glb.bin, at), F32(glb.bin, at + 4), F32(glb.bin, at + 8)};
            const float gn[3] = {F32(glb.bin, nat), F32(glb.bin, nat + 4), F32(glb.bin, nat + 8)};
            // Positions and texture coordinates must match bit for bit. Normals may be
            // renormalised, so they are checked only for unit length and a cosine of at least
            // 0.99999 with the source.
            mismatches += gp[0] != p.x || gp[1] != p.y || gp[2] != p.z;
            mismatches +=
                F32(glb.bin, uv.offset + uv.stride * i) != u || F32(glb.bin, uv.offset + uv.stride * i + 4) != v;
            // Unit length, and the demo's direction.
            const double length = std::sqrt(double(gn[0]) * gn[0] + double(gn[1]) * gn[1] + double(gn[2]) * gn[2]);
            const double sourceLength = std::sqrt(double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z);
            const double cosine = (gn[0] * n.x + gn[1] * n.y + gn[2] * n.z) / (length * sourceLength);
            mismatches += std::fabs(length - 1.0) > 1e-5 || cosine < 0.99999;
        }
        EXPECT_EQ(mismatches, 0);
        for (std::size_t i = 0; i < c.indices->size(); ++i)
            ASSERT_EQ(U32(glb.bin, index.offset + index.stride * i), (*c.indices)[i]) << "index " << i;
    }
}

TEST_F(GlbOfATree, LeavesUseTheSharedQuadPatternAndCarryTheirShade) {
    const std::size_t quads = mesh.leaves.size() / 4;
    ASSERT_EQ(mesh.leafIndices.size(), quads * 6);
    for (uint32_t q = 0; q < quads; ++q) {
        // For quad q = 1 this gives 4, 6, 5, 5, 6, 7, the same pattern BuildLeaves puts in the
        // shared index buffer.
        const uint32_t expected[6] = {4 * q, 4 * q + 2, 4 * q + 1, 4 * q + 1, 4 * q + 2, 4 * q + 3};
        for (int k = 0; k < 6; ++k) ASSERT_EQ(mesh.leafIndices[6 * q + k], expected[k]) << "quad " << q;
    }
    const Json& attributes = Primitive("leaves")["attributes"];
    const AccessorView colour = View(glb, attributes["COLOR_0"].Int());
    ASSERT_EQ(colour.count, mesh.leaves.size());
    EXPECT_EQ(glb.json["accessors"][static_cast<std::size_t>(attributes["COLOR_0"].Int())]["type"].text, "VEC3");
    // The shade is stored as grey, so all three colour components equal the vertex's shade.
    for (std::size_t i = 0; i < mesh.leaves.size(); ++i)
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(F32(glb.bin, colour.offset + colour.stride * i + 4 * k), mesh.leaves[i].shade) << "vertex " << i;
    // The bark carries no vertex colour.
    EXPECT_FALSE(Primitive("bark")["attributes"].Has("COLOR_0"));
}

TEST_F(GlbOfATree, PositionBoundsAreExactlyTheDataBounds) {
    for (const char* name : {"bark", "leaves"}) {
        SCOPED_TRACE(name);
        const Json& accessor =
            glb.json["accessors"][static_cast<std::size_t>(Primitive(name)["attributes"]["POSITION"].Int())];
        float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
        auto extend = [&](const Vec3& p) {
            const float v[3] = {p.x, p.y, p.z};
            for (int k = 0; k < 3; ++k) lo[k] = std::fmin(lo[k], v[k]), hi[k] = std::fmax(hi[k], v[k]);
        };
        if (std::strcmp(name, "bark") == 0)
            for (const BarkVertex& v : mesh.bark) extend(v.position);
        else
            for (const LeafVertex& v : mesh.leaves) extend(v.position);
        for (int k = 0; k < 3; ++k) {
            // Each stored bound must read back as exactly the float computed from the data, with
            // no rounding lost when the number is written as text.
            EXPECT_EQ(static_cast<float>(accessor["min"][k].number), lo[k]);
            EXPECT_EQ(accessor["min"][k].number, static_cast<double>(lo[k]));
            EXPECT_EQ(accessor["max"][k].number, static_cast<double>(hi[k]));
        }
    }
}

TEST_F(GlbOfATree, MaterialsCutOutAndCullAsTheDemoDraws) {
    const Json& materials = glb.json["materials"];
    const Json& bark = materials[static_cast<std::size_t>(Primitive("bark")["material"].Int())];
    const Json& leaves = materials[static_cast<std::size_t>(Primitive("leaves")["material"].Int())];
    // Bark is opaque and single-sided. Leaves are cut out at alpha 0.5 and drawn from both sides.
    EXPECT_FALSE(bark.Has("alphaMode"));
    EXPECT_FALSE(bark["doubleSided"].boolean);
    EXPECT_EQ(leaves["alphaMode"].text, "MASK");
    EXPECT_EQ(leaves["alphaCutoff"].number, 0.5);
    EXPECT_TRUE(leaves["doubleSided"].boolean);
    const Json& sampler = glb.json["samplers"][0];
    EXPECT_EQ(sampler["magFilter"].Int(), 9729);  // linear
    EXPECT_EQ(sampler["minFilter"].Int(), 9985);  // linear, nearest mipmap
    EXPECT_EQ(sampler["wrapS"].Int(), 10497);
    EXPECT_EQ(sampler["wrapT"].Int(), 10497);

    // Each material's image is a PNG of its texture, the demo's row 0 on top
    // (glTF reads v = 0 at the top, OpenGL at the first row).
    struct Case {
        const Json* material;
        const RgbaImage* texture;
    };
    for (const Case& c : {Case{&bark, &textures.bark}, Case{&leaves, &textures.leaf}}) {
        const long textureIndex = (*c.material)["pbrMetallicRoughness"]["baseColorTexture"]["index"].Int();
        const Json& image = glb.json["images"][static_cast<std::size_t>(
            glb.json["textures"][static_cast<std::size_t>(textureIndex)]["source"].Int())];
        EXPECT_EQ(image["mimeType"].text, "image/png");
        const Json& view = glb.json["bufferViews"][static_cast<std::size_t>(image["bufferView"].Int())];
        // The PNG bytes are cut straight out of the BIN chunk through the image's buffer view.
        // Decoding them must give the same pixels and alpha flag as the loaded texture.
        const std::vector<uint8_t> png(glb.bin.begin() + view["byteOffset"].Int(),
                                       glb.bin.begin() + view["byteOffset"].Int() + view["byteLength"].Int());
        RgbaImage decoded;
        ASSERT_TRUE(DecodePng(png, decoded));
        EXPECT_EQ(decoded.hasAlpha, c.texture->hasAlpha);
        EXPECT_EQ(decoded.pixels, c.texture->pixels);
    }
}

TEST_F(GlbOfATree, TheSameTreeGivesTheSameBytesAndAnotherTreeOthers) {
    std::vector<uint8_t> again;
    // Building again from the same tree and textures must give identical bytes, so nothing in the
    // build varies between calls.
    ASSERT_TRUE(BuildTreeGlb(CollectTreeMesh(tree), textures, {"beech", "arbolith-treegen 9.9.9"}, again));
    EXPECT_EQ(again, bytes);

    CpuMeshFactory otherSinks;
    Tree other;
    other.meshSinks = &otherSinks;
    ApplyTreePreset(other.parameters, TreePreset::Beech);
    other.parameters.growthTime = 12.0f;
    // Only the seed differs from the fixture's tree.
    other.parameters.seed = 99;
    other.Generate();
    other.TriangulateCylindrical(20.0f);
    other.BuildLeaves();
    std::vector<uint8_t> different;
    ASSERT_TRUE(BuildTreeGlb(CollectTreeMesh(other), textures, {"beech", "arbolith-treegen 9.9.9"}, different));
    EXPECT_NE(different, bytes);
}

TEST(GlbExport, EmptyPartsGetNoMeshAndNoEmptyAccessor) {
    TreeTextures textures;
    std::string error;
    ASSERT_TRUE(LoadTreeTextures(nullptr, textures, error)) << error;
    TreeMeshData nothing;
    std::vector<uint8_t> bytes;
    // With no bark and no leaves, the document still gets its one node and both materials, but no
    // meshes or accessors.
    ASSERT_TRUE(BuildTreeGlb(nothing, textures, {"oak", "g"}, bytes));
    Glb glb = Split(bytes);
    EXPECT_FALSE(glb.json.Has("meshes"));
    EXPECT_FALSE(glb.json.Has("accessors"));
    EXPECT_EQ(glb.json["nodes"].Size(), 1u);
    EXPECT_EQ(glb.json["materials"].Size(), 2u);

    TreeMeshData barkOnly;
    // Vertex 0 keeps its default position. All three normals keep their defaults, which the check
    // below relies on being zero.
    barkOnly.bark.resize(3);
    barkOnly.bark[1].position = Vec3(1.0f, 0.0f, 0.0f);
    barkOnly.bark[2].position = Vec3(0.0f, 1.0f, 0.0f);
    barkOnly.barkIndices = {0, 1, 2};
    ASSERT_TRUE(BuildTreeGlb(barkOnly, textures, {"oak", "g"}, bytes));
    glb = Split(bytes);
    ASSERT_EQ(glb.json["meshes"].Size(), 1u);
    EXPECT_EQ(glb.json["meshes"][0]["name"].text, "bark");
    for (const Json& accessor : glb.json["accessors"].items) EXPECT_GE(accessor["count"].Int(), 1);
    // A zero normal becomes "up" rather than a non-unit vector.
    const AccessorView normal = View(glb, glb.json["meshes"][0]["primitives"][0]["attributes"]["NORMAL"].Int());
    // offset + 4 is the y component of vertex 0's normal, and offset + stride + 4 is that of
    // vertex 1.
    EXPECT_EQ(F32(glb.bin, normal.offset + 4), 1.0f);
    EXPECT_EQ(F32(glb.bin, normal.offset + normal.stride + 4), 1.0f);
}

}  // namespace
