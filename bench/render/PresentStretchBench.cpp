// The present of the 800 x 600 processor-drawn 3D screen onto a 1280 x 1024
// output, stretched to 1280 x 960 between black bands: our nearest
// stretch straight from the target's pixels, and SDL2's nearest stretch of the
// same pixels, which its software renderer runs for the copy. Both leave the
// same bytes. Reports megapixels per second of output pixels written. A
// present after a small change stretches only the output pixels showing it.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "../support/BenchPictures.h"
#include "platform/display/DisplayTypes.h"
#include "platform/display/NearestStretch.h"

namespace {

constexpr int kSourceWidth = 800;
constexpr int kSourceHeight = 600;
constexpr int kOutputWidth = 1280;
constexpr int kOutputHeight = 1024;
constexpr SDL_Rect kPicture{0, 32, 1280, 960};

// The target's picture and the window's output it is stretched into, past
// black bands above and below.
struct StretchedPicture {
    std::vector<uint32_t> source = BenchPictures::MakeOpaque(kSourceWidth, kSourceHeight);
    std::vector<uint32_t> output =
        std::vector<uint32_t>(static_cast<size_t>(kOutputWidth) * kOutputHeight);
    Lumo::Platform::PixelRect32 from{source.data(), kSourceWidth, kSourceWidth, kSourceHeight};
    Lumo::Platform::PixelRect32 to{output.data() + kPicture.y * kOutputWidth, kOutputWidth,
                                   kPicture.w, kPicture.h};
};

void BM_LumoPresentStretch(benchmark::State& state) {
    StretchedPicture picture;
    Lumo::Platform::NearestStretch stretch;
    for (auto _ : state) {
        stretch.Stretch(picture.from, picture.to);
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

// A present after a frame of level 1 in play: twenty leaf-sized areas of
// 24 x 24 scattered over the 800 x 600 target changed, and only the output
// pixels that show them are stretched again. Reports the time of one present
// and the output pixels written.
void BM_LumoPresentStretchChangedAreas(benchmark::State& state) {
    StretchedPicture picture;
    Lumo::Platform::NearestStretch stretch;
    std::vector<Lumo::Platform::DisplayRect> parts;
    int64_t written = 0;
    for (int i = 0; i < 20; ++i) {
        const Lumo::Platform::DisplayRect area{(i * 337) % (kSourceWidth - 24),
                                               (i * 149) % (kSourceHeight - 24), 24, 24};
        parts.push_back(Lumo::Platform::NearestStretch::DestinationOf(
            kSourceWidth, kSourceHeight, kPicture.w, kPicture.h, area));
        written += int64_t{parts.back().width} * parts.back().height;
    }
    for (auto _ : state) {
        for (const Lumo::Platform::DisplayRect& part : parts) {
            stretch.Stretch(picture.from, picture.to, part);
        }
        benchmark::ClobberMemory();
    }
    BenchPictures::ReportPixels(state, written);
}

BENCHMARK(BM_LumoPresentStretch);
BENCHMARK(BM_SdlPresentStretch);
BENCHMARK(BM_LumoPresentStretchChangedAreas)->Unit(benchmark::kMicrosecond);

}  // namespace
