// arbolith-treegen: grows one tree without OpenGL and prints a JSON summary;
// on request exports it (OBJ with PNG textures, glTF binary) and renders it
// into a PNG picture.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/treegen/GlbExport.h"
#include "tools/treegen/HeadlessRender.h"
#include "tools/treegen/MeshSummaryJson.h"
#include "tools/treegen/ObjExport.h"
#include "tools/treegen/PngEncoder.h"
#include "tools/treegen/SpeciesTextures.h"
#include "tools/treegen/TreeMeshData.h"
#include "tools/treegen/TreeSummaryJson.h"
#include "tools/treegen/TreegenOptions.h"
#include "tree/CpuMesh.h"
#include "tree/Tree.h"

#ifndef ARBOLITH_VERSION
#define ARBOLITH_VERSION "0"
#endif

namespace {
// The demo's ring scale for the bark mesh.
constexpr float kRingScale = 20.0f;

namespace fs = std::filesystem;

int Fail(const std::string& message) {
    std::fprintf(stderr, "arbolith-treegen: %s\n", message.c_str());
    return 1;
}

// The folder as the material library beside objPath names it: relative when
// both lie on one file system tree, absolute otherwise.
std::string FolderAsSeenFrom(const fs::path& folder, const fs::path& objPath) {
    std::error_code error;
    const fs::path base = fs::weakly_canonical(fs::absolute(objPath, error).parent_path(), error);
    const fs::path target = fs::weakly_canonical(fs::absolute(folder, error), error);
    fs::path relative = target.lexically_relative(base);
    if (relative.empty()) return target.generic_string();
    if (relative == ".") return std::string();
    return relative.generic_string() + "/";
}

int WriteObjWithTextures(const Tree& tree, const TreegenOptions& options, const TreeTextures& textures) {
    const fs::path objPath(options.objPath);
    fs::path folder = options.texturesDir.empty() ? objPath.parent_path() : fs::path(options.texturesDir);
    if (folder.empty()) folder = ".";
    const std::string prefix = FolderAsSeenFrom(folder, objPath);
    std::string message;
    if (!WriteTreeObj(tree, options.objPath, {prefix + textures.barkName + ".png", prefix + textures.leafName + ".png"},
                      message))
        return Fail(message);
    // A folder named by --textures-dir is made when missing; the OBJ's own
    // folder must exist, as for the OBJ.
    std::error_code error;
    if (!options.texturesDir.empty()) fs::create_directories(folder, error);
    const struct {
        const RgbaImage& image;
        const std::string& name;
    } files[] = {{textures.bark, textures.barkName}, {textures.leaf, textures.leafName}};
    for (const auto& file : files) {
        std::vector<uint8_t> png;
        // OBJ texture coordinates put v = 0 at the picture's bottom row.
        const std::string path = (folder / (file.name + ".png")).string();
        if (!EncodePng(file.image, PngRowOrder::Flipped, png) || !WriteBytes(path, png))
            return Fail("cannot write " + path);
    }
    return 0;
}
// Grows the tree and builds its bark and leaves as the demo does (the leaves
// continue the random source where growth left it).
// Returns the growth time asked for (the tree's own unless --growth-time).
float GrowLikeTheDemo(const TreegenOptions& options, const TreePreset* preset, CpuMeshFactory& meshSinks, Tree& tree) {
    tree.meshSinks = &meshSinks;
    if (preset != nullptr) ApplyTreePreset(tree.parameters, *preset);
    if (options.hasSeed) tree.parameters.seed = options.seed;
    if (options.hasGrowthTime) tree.parameters.growthTime = options.growthTime;
    const float requestedGrowthTime = tree.parameters.growthTime;
    tree.Generate();
    if (tree.IsGenerated()) tree.TriangulateCylindrical(kRingScale);
    tree.BuildLeaves();
    return requestedGrowthTime;
}

std::string Summary(const TreegenOptions& options, const std::string& presetName, const Tree& tree,
                    float requestedGrowthTime) {
    const long long shownSeed = options.hasSeed ? options.seedAsGiven : tree.parameters.seed;
    return TreeSummaryJson(tree, presetName, shownSeed, requestedGrowthTime, MeshSummaryJsonFields(tree));
}

int RenderPicture(const TreegenOptions& options, const std::vector<RenderItem>& items) {
    RenderRequest request;
    request.width = options.renderWidth;
    request.height = options.renderHeight;
    request.view = options.view == "side"   ? RenderView::Side
                   : options.view == "top"  ? RenderView::Top
                   : options.view == "demo" ? RenderView::Demo
                                            : RenderView::Front;
    RgbaImage picture;
    std::string error;
    if (!RenderTrees(items, request, picture, error)) return Fail("cannot render " + options.pngPath + ": " + error);
    std::vector<uint8_t> png;
    if (!EncodePng(picture, PngRowOrder::AsStored, png) || !WriteBytes(options.pngPath, png))
        return Fail("cannot write " + options.pngPath);
    return 0;
}

// --preset all: the four species in the demo's order, side by side.
int RenderAllPresets(const TreegenOptions& options) {
    constexpr TreePreset kSpecies[] = {TreePreset::Oak, TreePreset::Birch, TreePreset::Beech, TreePreset::Spruce};
    constexpr int kCount = 4;
    CpuMeshFactory meshSinks[kCount];
    Tree trees[kCount];
    TreeMeshData meshes[kCount];
    TreeTextures textures[kCount];
    std::vector<RenderItem> items;
    std::string json = "[\n";
    for (int i = 0; i < kCount; ++i) {
        const float requested = GrowLikeTheDemo(options, &kSpecies[i], meshSinks[i], trees[i]);
        std::string summary = Summary(options, GetTreePresetInfo(kSpecies[i]).name, trees[i], requested);
        while (!summary.empty() && summary.back() == '\n') summary.pop_back();
        json += summary + (i + 1 < kCount ? ",\n" : "\n");
        std::string error;
        if (!LoadTreeTextures(&kSpecies[i], textures[i], error)) return Fail(error);
        meshes[i] = CollectTreeMesh(trees[i]);
        items.push_back({&meshes[i], &textures[i]});
    }
    std::fputs((json + "]\n").c_str(), stdout);
    return RenderPicture(options, items);
}
}  // namespace

int main(int argc, char** argv) {
    TreegenOptions options;
    std::string error;
    if (!ParseTreegenOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "arbolith-treegen: %s\n\n%s", error.c_str(), TreegenUsage());
        return 2;
    }
    if (options.showHelp) {
        std::fputs(TreegenUsage(), stdout);
        return 0;
    }

    if (options.allPresets) return RenderAllPresets(options);

    CpuMeshFactory meshSinks;  // outlives the tree, which gives its meshes back to it
    Tree tree;
    const float requested = GrowLikeTheDemo(options, options.usePreset ? &options.preset : nullptr, meshSinks, tree);
    std::fputs(Summary(options, options.presetName, tree, requested).c_str(), stdout);

    if (options.objPath.empty() && options.glbPath.empty() && options.pngPath.empty())
        return std::fflush(stdout) == 0 ? 0 : 1;

    TreeTextures textures;
    if (!LoadTreeTextures(options.usePreset ? &options.preset : nullptr, textures, error)) return Fail(error);
    if (!options.objPath.empty()) {
        const int status = WriteObjWithTextures(tree, options, textures);
        if (status != 0) return status;
    }
    const TreeMeshData mesh = CollectTreeMesh(tree);
    if (!options.glbPath.empty()) {
        GlbFile glb;
        const GlbSceneInfo info{options.presetName, "arbolith-treegen " ARBOLITH_VERSION};
        if (!BuildTreeGlb(mesh, textures, info, glb)) return Fail("no PNG textures for " + options.glbPath);
        if (!WriteGlb(options.glbPath, glb)) return Fail("cannot write " + options.glbPath);
    }
    if (!options.pngPath.empty()) {
        const int status = RenderPicture(options, {{&mesh, &textures}});
        if (status != 0) return status;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
