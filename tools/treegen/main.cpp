// arbolith-treegen: grows one tree without OpenGL and prints a JSON summary.
#include <cstdio>
#include <string>

#include "tools/treegen/MeshSummaryJson.h"
#include "tools/treegen/ObjExport.h"
#include "tools/treegen/TreeSummaryJson.h"
#include "tools/treegen/TreegenOptions.h"
#include "tree/CpuMesh.h"
#include "tree/Tree.h"

namespace
{
// The demo's ring scale for the bark mesh.
constexpr float kRingScale = 20.0f;

// "textures\BarkOak.bmp" as a path 3D tools on any system understand.
std::string PortablePath(const char* path)
{
    std::string out = path;
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

ObjTextures SpeciesTextures(const TreegenOptions& options)
{
    const TreePresetInfo& info = GetTreePresetInfo(options.usePreset ? options.preset : TreePreset::Oak);
    return {PortablePath(info.barkTexture), PortablePath(info.leafTexture)};
}
}  // namespace

int main(int argc, char** argv)
{
    TreegenOptions options;
    std::string error;
    if (!ParseTreegenOptions(argc, argv, options, error))
    {
        std::fprintf(stderr, "arbolith-treegen: %s\n\n%s", error.c_str(), TreegenUsage());
        return 2;
    }
    if (options.showHelp)
    {
        std::fputs(TreegenUsage(), stdout);
        return 0;
    }

    CpuMeshFactory meshSinks;  // outlives the tree, which gives its meshes back to it
    Tree tree;
    tree.meshSinks = &meshSinks;
    if (options.usePreset)
        ApplyTreePreset(tree.parameters, options.preset);
    if (options.hasSeed)
        tree.parameters.seed = options.seed;
    if (options.hasGrowthTime)
        tree.parameters.growthTime = options.growthTime;
    const float requestedGrowthTime = tree.parameters.growthTime;

    tree.Generate();
    // The bark and the leaves as the demo builds them (the leaves continue
    // the random source where growth left it, as in the demo).
    if (tree.IsGenerated())
        tree.TriangulateCylindrical(kRingScale);
    tree.BuildLeaves();
    const long long shownSeed = options.hasSeed ? options.seedAsGiven : tree.parameters.seed;
    const std::string json =
        TreeSummaryJson(tree, options.presetName, shownSeed, requestedGrowthTime, MeshSummaryJsonFields(tree));
    std::fputs(json.c_str(), stdout);
    if (!options.objPath.empty())
    {
        std::string error;
        if (!WriteTreeObj(tree, options.objPath, SpeciesTextures(options), error))
        {
            std::fprintf(stderr, "arbolith-treegen: %s\n", error.c_str());
            return 1;
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
