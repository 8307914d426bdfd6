// The present of the 800 x 600 processor-drawn 3D screen onto a 1280 x 1024
// output, stretched to 1280 x 960 between black bands: our nearest
// stretch straight from the target's pixels, and SDL2's nearest stretch of the
// same pixels, which its software renderer runs for the copy. Both leave the
// same bytes. Reports megapixels per second of output pixels written.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "../support/BenchPictures.h"
#include "platform/display/NearestStretch.h"

namespace {

constexpr int kSourceWidth = 800;
constexpr int kSourceHeight = 600;
constexpr int kOutputWidth = 1280;
constexpr int kOutputHeight = 1024;
constexpr SDL_Rect kPicture{0, 32, 1280, 960};

void BM_LumoPresentStretch(benchmark::State& state) {
    std::vector<uint32_t> source = BenchPictures::MakeOpaque(kSourceWidth, kSourceHeight);
    std::vector<uint32_t> output(static_cast<size_t>(kOutputWidth) * kOutputHeight);
    Lumo::Platform::NearestStretch stretch;
    const Lumo::Platform::PixelRect32 from{source.data(), kSourceWidth, kSourceWidth,
                                           kSourceHeight};
    const Lumo::Platform::PixelRect32 to{output.data() + kPicture.y * kOutputWidth, kOutputWidth,
                                         kPicture.w, kPicture.h};
    for (auto _ : state) {
        stretch.Stretch(from, to);
        benchmark::ClobberMemory();
    }
    BenchPictures::ReportPixels(state, int64_t{kPicture.w} * kPicture.h);
}

void BM_SdlPresentStretch(benchmark::State& state) {
    std::vector<uint32_t> source = BenchPictures::MakeOpaque(kSourceWidth, kSourceHeight);
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
        source.data(), kSourceWidth, kSourceHeight, 32, kSourceWidth * 4, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* output =
        SDL_CreateRGBSurfaceWithFormat(0, kOutputWidth, kOutputHeight, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Rect from{0, 0, kSourceWidth, kSourceHeight};
    SDL_Rect to = kPicture;
    for (auto _ : state) {
        SDL_SoftStretch(picture, &from, output, &to);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(output);
    SDL_FreeSurface(picture);
    BenchPictures::ReportPixels(state, int64_t{kPicture.w} * kPicture.h);
}

BENCHMARK(BM_LumoPresentStretch);
BENCHMARK(BM_SdlPresentStretch);

}  // namespace
