// Clearing a level of many trees: each tree takes its trunk and its phases'
// roots out of the shape manager as it goes, first made first. The argument
// is the number of trees; only the clearing is timed.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../../tests/world/support/TreeTestSupport.h"
#include "world/tree/TTree.h"

namespace {

void BM_ClearManyTrees(benchmark::State& state) {
    TreeTest::TreeWorld world;
    if (!world.ok) {
        state.SkipWithError("the trees' fixture did not load");
        return;
    }
    const size_t count = static_cast<size_t>(state.range(0));
    size_t made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<Lumo::tree>> trees;
        trees.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            trees.emplace_back(world.shapes.CreateTree("Single-tree"));
            made += trees.back() != nullptr ? 1 : 0;
        }
        state.ResumeTiming();
        trees.clear();
    }
    // Past the bytes a scene's trees may hold, no more are made.
    state.counters["trees"] = static_cast<double>(made / state.iterations());
}

}  // namespace

BENCHMARK(BM_ClearManyTrees)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);
