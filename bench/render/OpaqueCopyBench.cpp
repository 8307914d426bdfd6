// The opaque blit of a whole 800 x 600 picture onto a 5-6-5 screen in plain
// memory: ours copying the picture's 16-bit form row by row, and SDL2's blit of
// a surface converted once to the screen's format. Reports megapixels per second.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "../../tests/render/surface/SurfaceTestSupport.h"
#include "../support/BenchPictures.h"
#include "render/surface/SurfaceLoops.h"
#include "render/surface/SurfaceRoad.h"
#include "render/surface/SurfaceTarget.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

void BM_LumoOpaqueBlit16(benchmark::State& state) {
    const Lumo::NativeDisplay display = SurfaceTest::MakeDisplay(SurfaceTest::Layout::Rgb565);
    const Lumo::SurfaceDraw::SaturationTables tables(display);
    std::vector<uint16_t> screen(static_cast<size_t>(kWidth) * kHeight, 0x4208);
    const Lumo::SurfaceDraw::SurfaceTarget target = Lumo::SurfaceDraw::MakeTarget(
        reinterpret_cast<uint8_t*>(screen.data()), kWidth * 2, kWidth, kHeight, display,
        tables.Red(), tables.Green(), tables.Blue());
    auto picture =
        SurfaceTest::MakeImage(BenchPictures::MakeOpaque(kWidth, kHeight), kWidth, kHeight);
    // The view the game's opaque blit builds, with the picture's 16-bit form.
    const Lumo::SurfaceDraw::BlitSource view =
        Lumo::SurfaceRoad::ViewCopySource(*picture, &display);
    for (auto _ : state) {
        Lumo::SurfaceDraw::BlitCopy(target, view, 0, 0, Lumo::Rect(0, 0, kWidth, kHeight));
        benchmark::ClobberMemory();
    }
    BenchPictures::ReportPixels(state, int64_t{kWidth} * kHeight);
}

void BM_SdlOpaqueBlit16(benchmark::State& state) {
    SDL_Surface* screen =
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 16, SDL_PIXELFORMAT_RGB565);
    std::vector<uint32_t> pixels = BenchPictures::MakeOpaque(kWidth, kHeight);
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kWidth, kHeight, 32,
                                                              kWidth * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* converted = SDL_ConvertSurface(picture, screen->format, 0);
    SDL_SetSurfaceBlendMode(converted, SDL_BLENDMODE_NONE);
    for (auto _ : state) {
        SDL_BlitSurface(converted, nullptr, screen, nullptr);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(converted);
    SDL_FreeSurface(picture);
    SDL_FreeSurface(screen);
    BenchPictures::ReportPixels(state, int64_t{kWidth} * kHeight);
}

BENCHMARK(BM_LumoOpaqueBlit16);
BENCHMARK(BM_SdlOpaqueBlit16);

}  // namespace
