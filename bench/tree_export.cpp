// arbolith-treegen's exports against growing the tree they export: growth
// alone (Tree::Generate), and the glTF binary of the grown tree written to a
// file (mesh copy, unit normals, the container, the write; the textures'
// PNG encoding is made when the tool is built). The export must cost less
// than the growth.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "tools/treegen/GlbExport.h"
#include "tools/treegen/PngEncoder.h"
#include "tools/treegen/SpeciesTextures.h"
#include "tools/treegen/TreeMeshData.h"
#include "tree/CpuMesh.h"
#include "tree/Tree.h"
#include "tree/TreePreset.h"

namespace {

constexpr TreePreset kPresets[] = {TreePreset::Oak, TreePreset::Birch, TreePreset::Beech, TreePreset::Spruce};

TreePreset PresetOf(const benchmark::State& state) { return kPresets[state.range(0)]; }

void BM_GrowTree(benchmark::State& state) {
    const TreePreset preset = PresetOf(state);
    for (auto _ : state) {
        CpuMeshFactory sinks;
        Tree tree;
        tree.meshSinks = &sinks;
        ApplyTreePreset(tree.parameters, preset);
        tree.Generate();
        benchmark::DoNotOptimize(tree.nodeCount);
    }
    state.SetLabel(GetTreePresetInfo(preset).name);
}
BENCHMARK(BM_GrowTree)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_WriteGlb(benchmark::State& state) {
    const TreePreset preset = PresetOf(state);
    CpuMeshFactory sinks;
    Tree tree;
    tree.meshSinks = &sinks;
    ApplyTreePreset(tree.parameters, preset);
    tree.Generate();
    tree.TriangulateCylindrical(20.0f);
    tree.BuildLeaves();
    TreeTextures textures;
    std::string error;
    if (!LoadTreeTextures(&preset, textures, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::string path = "bench_tree_export.glb";
    std::size_t bytes = 0;
    for (auto _ : state) {
        GlbFile glb;
        if (!BuildTreeGlb(CollectTreeMesh(tree), textures, {"tree", "bench"}, glb) || !WriteGlb(path, glb)) {
            state.SkipWithError("cannot write the GLB");
            break;
        }
        bytes = glb.head.size() + glb.bin.size();
    }
    std::remove(path.c_str());
    state.SetLabel(GetTreePresetInfo(preset).name);
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteGlb)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// What encoding the two textures would add to every export (done once, when
// the tool is built).
void BM_EncodeTextures(benchmark::State& state) {
    const TreePreset preset = PresetOf(state);
    TreeTextures textures;
    std::string error;
    LoadTreeTextures(&preset, textures, error);
    for (auto _ : state) {
        std::vector<uint8_t> bark, leaf;
        EncodePng(textures.bark, PngRowOrder::AsStored, bark);
        EncodePng(textures.leaf, PngRowOrder::AsStored, leaf);
        benchmark::DoNotOptimize(bark.data());
    }
}
BENCHMARK(BM_EncodeTextures)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
