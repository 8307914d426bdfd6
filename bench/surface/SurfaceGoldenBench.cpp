// A full frame of the golden scene drawn through a Graphics on the surface
// road of a headless 2D display at 32 bits and 5-6-5 (the display benchmark
// draws the same scene on its own roads).
#include <benchmark/benchmark.h>

#include <memory>

#include "../../tests/render/display/GoldenScene.h"
#include "../../tests/render/surface/SurfaceRoadScreen.h"

namespace {

void BM_SurfaceGoldenFrame(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    auto display = std::make_unique<Lumo::DDInterface>(nullptr);
    display->GetOptions().width = 800;
    display->GetOptions().height = 600;
    display->GetOptions().colorDepth = depth;
    display->GetSystemProbe().desktopWidth = 1680;
    display->GetSystemProbe().desktopHeight = 1050;
    display->GetSystemProbe().desktopBits = depth;
    display->GetSystemProbe().refreshRate = 60;
    display->Set3D(false);
    if (display->SetUpDisplay(nullptr, true) != Lumo::DDInterface::RESULT_OK ||
        display->GetDrawSurface() == nullptr) {
        state.SkipWithError("no display");
        return;
    }
    LumoTest::SurfaceRoadScreen screen(display.get());
    screen.SetSurface(display->GetDrawSurface());
    screen.ForceTransparencyMode(false, false);
    auto pictures = LumoTest::MakeGoldenPictures(display.get());
    for (auto _ : state) {
        LumoTest::DrawGoldenScene(&screen, pictures);
        benchmark::ClobberMemory();
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_SurfaceGoldenFrame)->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
