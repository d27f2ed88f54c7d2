// CPU cost of building the demo's four trees: growth, bark mesh and leaves,
// written into CPU meshes (the same Add calls the OpenGL buffers receive).
#include <benchmark/benchmark.h>

#include "tree/CpuMesh.h"
#include "tree/Tree.h"
#include "tree/TreePreset.h"

namespace {

constexpr TreePreset kScenePresets[] = {TreePreset::Oak, TreePreset::Birch, TreePreset::Beech, TreePreset::Spruce};

struct Totals {
    long segments = 0, barkVertices = 0, barkIndices = 0, leaves = 0;
};

Totals BuildTree(TreePreset preset, CpuMeshFactory& sinks, bool mesh) {
    Tree tree;
    tree.meshSinks = &sinks;
    ApplyTreePreset(tree.parameters, preset);
    tree.Generate();
    Totals totals;
    totals.segments = tree.nodeCount + 1;
    if (mesh) {
        tree.TriangulateCylindrical(20.0f);
        tree.BuildLeaves();
        totals.barkVertices = tree.barkVertices ? tree.barkVertices->Count() : 0;
        totals.barkIndices = tree.barkIndices ? tree.barkIndices->Count() : 0;
        totals.leaves = tree.leafCount;
    }
    return totals;
}

void Report(benchmark::State& state, const Totals& t) {
    state.counters["segments"] = static_cast<double>(t.segments);
    state.counters["barkVertices"] = static_cast<double>(t.barkVertices);
    state.counters["barkTriangles"] = static_cast<double>(t.barkIndices / 3);
    state.counters["leafQuads"] = static_cast<double>(t.leaves);
}

// Growth, bark mesh and leaves of all four trees, as the scene builds them.
void BM_FourTreesGrowMeshLeaves(benchmark::State& state) {
    Totals sum;
    for (auto _ : state) {
        CpuMeshFactory sinks;
        sum = Totals();
        for (TreePreset preset : kScenePresets) {
            const Totals t = BuildTree(preset, sinks, true);
            sum.segments += t.segments;
            sum.barkVertices += t.barkVertices;
            sum.barkIndices += t.barkIndices;
            sum.leaves += t.leaves;
        }
    }
    Report(state, sum);
}
BENCHMARK(BM_FourTreesGrowMeshLeaves)->Unit(benchmark::kMillisecond);

// Growth alone, to separate it from the mesh stages.
void BM_FourTreesGrowOnly(benchmark::State& state) {
    for (auto _ : state) {
        CpuMeshFactory sinks;
        for (TreePreset preset : kScenePresets) benchmark::DoNotOptimize(BuildTree(preset, sinks, false));
    }
}
BENCHMARK(BM_FourTreesGrowOnly)->Unit(benchmark::kMillisecond);

// Each species on its own: growth, mesh and leaves.
void BM_OneTree(benchmark::State& state) {
    const TreePreset preset = kScenePresets[state.range(0)];
    state.SetLabel(GetTreePresetInfo(preset).name);
    Totals t;
    for (auto _ : state) {
        CpuMeshFactory sinks;
        t = BuildTree(preset, sinks, true);
    }
    Report(state, t);
}
BENCHMARK(BM_OneTree)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
