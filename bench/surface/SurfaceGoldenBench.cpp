// A full frame of the golden scene drawn through a Graphics into the screen
// image of a headless 2D display at 32 bits and 5-6-5 (the display benchmark
// draws the same scene on the 3D road and the 32-bit surface road, with presents).
#include <benchmark/benchmark.h>

#include <memory>

#include "../../tests/render/display/GoldenScene.h"

namespace {

void BM_SurfaceGoldenFrame(benchmark::State& state) {
    auto display = LumoTest::MakeDisplay(false, static_cast<int>(state.range(0)));
    if (display->SetUpDisplay(nullptr, true) != Lumo::DDInterface::RESULT_OK ||
        display->GetScreenDDImage() == nullptr) {
        state.SkipWithError("no display");
        return;
    }
    auto pictures = LumoTest::MakeGoldenPictures(display.get());
    for (auto _ : state) {
        LumoTest::DrawGoldenScene(display->GetScreenDDImage(), pictures);
        benchmark::ClobberMemory();
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_SurfaceGoldenFrame)->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
