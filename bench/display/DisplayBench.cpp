// A full 800 x 600 frame of the golden scene on each road, and the present
// (upload or copy into the output), side by side. Frames per second are the
// benchmark's items per second.
#include <benchmark/benchmark.h>

#include "../../tests/render/display/DisplayTestSupport.h"
#include "../../tests/render/display/GoldenScene.h"

namespace {

// draw redraws the scene at every iteration and present calls Redraw; the six benchmarks below
// take the three mixes of these on each display road.
void Frame(benchmark::State& state, bool use3D, bool draw, bool present) {
    auto display = LumoTest::MakeDisplay(use3D);
    // SetUpDisplay gets a null window; any result other than RESULT_OK ends the run as skipped.
    if (display->SetUpDisplay(nullptr, true) != Lumo::DDInterface::RESULT_OK) {
        state.SkipWithError("display set-up failed");
        return;
    }
    auto pictures = LumoTest::MakeGoldenPictures(display.get());
    // Drawn once before timing, so that present-only runs copy out a finished picture rather than
    // whatever the screen held after set-up.
    LumoTest::DrawGoldenScene(display->GetScreenDDImage(), pictures);
    for (auto _ : state) {
        if (draw) {
            LumoTest::DrawGoldenScene(display->GetScreenDDImage(), pictures);
        }
        if (present) {
            display->Redraw(nullptr);
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Frame3D(benchmark::State& state) {
    Frame(state, true, true, false);
}
void BM_FrameSurface(benchmark::State& state) {
    Frame(state, false, true, false);
}
void BM_Present3D(benchmark::State& state) {
    Frame(state, true, false, true);
}
void BM_PresentSurface(benchmark::State& state) {
    Frame(state, false, false, true);
}
void BM_FrameAndPresent3D(benchmark::State& state) {
    Frame(state, true, true, true);
}
void BM_FrameAndPresentSurface(benchmark::State& state) {
    Frame(state, false, true, true);
}

}  // namespace

BENCHMARK(BM_Frame3D)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameSurface)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Present3D)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresentSurface)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAndPresent3D)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAndPresentSurface)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
