// Times Tree::Generate for each species preset, and all four in a row as the
// demo grows them. Each iteration constructs a fresh tree, so the pool
// allocation is part of the figure.
#include <benchmark/benchmark.h>

#include "tree/Tree.h"
#include "tree/TreePreset.h"

namespace {
void GrowPreset(benchmark::State& state, TreePreset preset) {
    int nodes = 0;
    for (auto _ : state) {
        Tree tree;
        ApplyTreePreset(tree.parameters, preset);
        tree.Generate();
        nodes = tree.nodeCount;
        benchmark::DoNotOptimize(tree.root.thickness);
    }
    state.counters["segments"] = nodes;
}

void BM_GenerateOak(benchmark::State& state) { GrowPreset(state, TreePreset::Oak); }
void BM_GenerateBirch(benchmark::State& state) { GrowPreset(state, TreePreset::Birch); }
void BM_GenerateBeech(benchmark::State& state) { GrowPreset(state, TreePreset::Beech); }
void BM_GenerateSpruce(benchmark::State& state) { GrowPreset(state, TreePreset::Spruce); }

void BM_GenerateAllFour(benchmark::State& state) {
    for (auto _ : state) {
        for (TreePreset preset : {TreePreset::Oak, TreePreset::Birch, TreePreset::Beech, TreePreset::Spruce}) {
            Tree tree;
            ApplyTreePreset(tree.parameters, preset);
            tree.Generate();
            benchmark::DoNotOptimize(tree.root.thickness);
        }
    }
}
}  // namespace

BENCHMARK(BM_GenerateOak)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateBirch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateBeech)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateSpruce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateAllFour)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
