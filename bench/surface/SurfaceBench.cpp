// The surface road's pixel loops on an 800 x 600 screen in plain memory, at 32
// bits and 5-6-5: full-screen opaque and sprite blits, additive blits, a
// rotated blit, and a typical frame (background, sprites, glows, a few rotated
// pieces, fills and lines). Every case reports megapixels per second of
// destination pixels drawn.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "../../tests/render/surface/SurfaceTestSupport.h"
#include "SurfaceBenchScene.h"
#include "render/MemoryImage.h"
#include "render/NativeDisplay.h"
#include "render/surface/SurfaceLoops.h"
#include "render/surface/SurfaceRoad.h"

namespace {

using namespace SurfaceBench;
namespace SD = Lumo::SurfaceDraw;

// Any depth other than 32, including the 16 these benchmarks pass, gives the 5-6-5 layout.
Lumo::NativeDisplay MakeFormat(int bits) {
    return SurfaceTest::MakeDisplay(bits == 32 ? SurfaceTest::Layout::Rgb32
                                               : SurfaceTest::Layout::Rgb565);
}

// A screen surface in memory with the display's tables.
struct Screen {
    // Members are built in this order, so mFormat must stay above mTables, which is made from it.
    Lumo::NativeDisplay mFormat;
    SD::SaturationTables mTables;
    std::vector<uint8_t> mPixels;
    SD::SurfaceTarget mTarget;

    // bits / 8 is the bytes per pixel: an 800 x 600 screen is 1,920,000 bytes at 32 bits and
    // 960,000 at 16, every byte starting as 0x40.
    explicit Screen(int bits)
        : mFormat(MakeFormat(bits)),
          mTables(mFormat),
          mPixels(static_cast<size_t>(kScreenWidth) * kScreenHeight * (bits / 8), 0x40) {
        // Set in the body because it needs both the pixel buffer and the tables, which the
        // initializer list has just built; the row stride is 3,200 bytes at 32 bits and 1,600 at
        // 16.
        mTarget =
            SD::MakeTarget(mPixels.data(), kScreenWidth * (bits / 8), kScreenWidth, kScreenHeight,
                           mFormat, mTables.Red(), mTables.Green(), mTables.Blue());
    }
};

// Owns one memory image, from which each benchmark takes the views its blits read.
struct Picture {
    std::unique_ptr<Lumo::MemoryImage> mImage;

    Picture(const std::vector<uint32_t>& pixels, int width, int height)
        : mImage(SurfaceTest::MakeImage(pixels, width, height)) {}
    // additive picks the source form that BlitAdditive is given; the other blits pass false.
    SD::BlitSource View(const Lumo::NativeDisplay& format, bool additive) {
        return SurfaceTest::SourceOf(*mImage, format, additive);
    }
    // The view the game's opaque blit copies from: with the 16-bit native
    // pixels on a 16-bit screen, so whole rows are copied as they are.
    SD::BlitSource CopyView(const Lumo::NativeDisplay& format) {
        return Lumo::SurfaceRoad::ViewCopySource(*mImage, &format);
    }
};

// Origin 0,0 and the screen's full size, used as both source rectangle and clip for full-screen
// blits.
const Lumo::Rect kFullScreen(0, 0, kScreenWidth, kScreenHeight);

// range(0) is the screen depth, 32 or 16, from the registrations below; each iteration copies
// 480,000 pixels.
void BM_SurfaceOpaqueBlit(benchmark::State& state) {
    Screen screen(static_cast<int>(state.range(0)));
    Picture picture(MakeOpaque(kScreenWidth, kScreenHeight), kScreenWidth, kScreenHeight);
    const SD::BlitSource view = picture.CopyView(screen.mFormat);
    for (auto _ : state) {
        SD::BlitCopy(screen.mTarget, view, 0, 0, kFullScreen);
        // Stops the compiler from treating the screen writes as unused and dropping them.
        benchmark::ClobberMemory();
    }
    ReportPixels(state, int64_t{kScreenWidth} * kScreenHeight);
}

void BM_SurfaceSpriteBlit(benchmark::State& state) {
    Screen screen(static_cast<int>(state.range(0)));
    Picture picture(MakeSprite(kScreenWidth, kScreenHeight), kScreenWidth, kScreenHeight);
    const SD::BlitSource view = picture.View(screen.mFormat, false);
    for (auto _ : state) {
        SD::BlitNative(screen.mTarget, view, 0, 0, kFullScreen, Lumo::Color::White, false);
        benchmark::ClobberMemory();
    }
    ReportPixels(state, int64_t{kScreenWidth} * kScreenHeight);
}

void BM_SurfaceAdditiveBlit(benchmark::State& state) {
    Screen screen(static_cast<int>(state.range(0)));
    Picture picture(MakeSprite(kScreenWidth, kScreenHeight), kScreenWidth, kScreenHeight);
    const SD::BlitSource view = picture.View(screen.mFormat, true);
    for (auto _ : state) {
        SD::BlitAdditive(screen.mTarget, view, 0, 0, kFullScreen, Lumo::Color::White, false);
        benchmark::ClobberMemory();
    }
    ReportPixels(state, int64_t{kScreenWidth} * kScreenHeight);
}

// The 512 x 512 sprite is centred, at x = (800 - 512) / 2 = 144 and y = (600 - 512) / 2 = 44, and
// turned about its own centre at 256, 256.
void BM_SurfaceRotatedBlit(benchmark::State& state) {
    Screen screen(static_cast<int>(state.range(0)));
    const int size = 512;
    Picture picture(MakeSprite(size, size), size, size);
    const SD::BlitSource view = picture.View(screen.mFormat, false);
    const Lumo::Rect src(0, 0, size, size);
    const float x = (kScreenWidth - size) / 2.0f, y = (kScreenHeight - size) / 2.0f;
    Lumo::TRectD area;
    // Position, angle and clip never change, so the clipped area is worked out once, outside the
    // timed loop.
    Lumo::MemoryImage::ClipRotatedBounds(src, x, y, size / 2.0f, size / 2.0f, kAngle, kFullScreen,
                                         area);
    for (auto _ : state) {
        SD::BlitRotated(screen.mTarget, view, src, area, x, y, size / 2.0f, size / 2.0f, kAngle,
                        Lumo::Color::White, 0);
        benchmark::ClobberMemory();
    }
    // Counts all 262,144 source pixels, not the size of the clipped area.
    ReportPixels(state, int64_t{size} * size);
}

// A typical frame of the game on the surface road: the background copied, 40
// sprites of 96 x 96 (some tinted), 12 additive glows, 4 rotated pieces, two
// translucent panels and a few lines.
void BM_SurfaceTypicalFrame(benchmark::State& state) {
    Screen screen(static_cast<int>(state.range(0)));
    Picture background(MakeOpaque(kScreenWidth, kScreenHeight), kScreenWidth, kScreenHeight);
    Picture sprite(MakeSprite(96, 96), 96, 96);
    Picture glow(MakeSprite(128, 128), 128, 128);
    const SD::BlitSource backgroundView = background.CopyView(screen.mFormat);
    const SD::BlitSource spriteView = sprite.View(screen.mFormat, false);
    const SD::BlitSource glowView = glow.View(screen.mFormat, true);
    const SD::BlitSource pieceView = sprite.View(screen.mFormat, false);
    int64_t pixels = 0;
    for (auto _ : state) {
        // Reset every iteration, so ReportPixels gets one frame's count: 480,000 + 40 x 9,216 + 12
        // x 16,384 + 4 x 9,216 + 68,000 = 1,150,112.
        pixels = 0;
        SD::BlitCopy(screen.mTarget, backgroundView, 0, 0, kFullScreen);
        pixels += int64_t{kScreenWidth} * kScreenHeight;
        for (int i = 0; i < 40; ++i) {
            // Taking the remainder by 704 and 504 keeps each 96-pixel sprite on screen; for
            // example, i = 10 gives x = 970 % 704 = 266 and y = 530 % 504 = 26.
            const int x = (i * 97) % (kScreenWidth - 96), y = (i * 53) % (kScreenHeight - 96);
            // Every fifth sprite, eight in all, is tinted.
            const Lumo::Color tint = i % 5 == 0 ? Lumo::Color(255, 200, 120) : Lumo::Color::White;
            SD::BlitNative(screen.mTarget, spriteView, x, y, Lumo::Rect(0, 0, 96, 96), tint, false);
            pixels += 96 * 96;
        }
        for (int i = 0; i < 12; ++i) {
            // 672 and 472 keep each 128-pixel glow inside the screen in the same way.
            const int x = (i * 151) % (kScreenWidth - 128), y = (i * 71) % (kScreenHeight - 128);
            SD::BlitAdditive(screen.mTarget, glowView, x, y, Lumo::Rect(0, 0, 128, 128),
                             Lumo::Color::White, false);
            pixels += 128 * 128;
        }
        for (int i = 0; i < 4; ++i) {
            const float x = 100.0f + i * 150, y = 200.0f;
            Lumo::TRectD area;
            // A piece is drawn only when its clipped bounds are returned, but its 9,216 pixels are
            // counted either way.
            if (Lumo::MemoryImage::ClipRotatedBounds(Lumo::Rect(0, 0, 96, 96), x, y, 48, 48,
                                                     0.2 * (i + 1), kFullScreen, area)) {
                SD::BlitRotated(screen.mTarget, pieceView, Lumo::Rect(0, 0, 96, 96), area, x, y, 48,
                                48, 0.2 * (i + 1), Lumo::Color::White, 0);
            }
            pixels += 96 * 96;
        }
        SD::FillRectPlain(screen.mTarget, Lumo::Rect(20, 500, 760, 80), Lumo::Color(0, 0, 0, 128));
        SD::FillRectPlain(screen.mTarget, Lumo::Rect(600, 20, 180, 40),
                          Lumo::Color(30, 60, 90, 200));
        // Both panels count in full: 60,800 + 7,200 pixels.
        pixels += 760 * 80 + 180 * 40;
        // The ten lines add nothing to the pixel count.
        for (int i = 0; i < 10; ++i) {
            SD::DrawLinePlain(screen.mTarget, 10 + i * 70, 10, 60 + i * 70, 120,
                              Lumo::Color::White);
        }
        benchmark::ClobberMemory();
    }
    ReportPixels(state, pixels);
}

// The argument is the screen depth that each case passes to Screen.
BENCHMARK(BM_SurfaceOpaqueBlit)->Arg(32)->Arg(16);
BENCHMARK(BM_SurfaceSpriteBlit)->Arg(32)->Arg(16);
BENCHMARK(BM_SurfaceAdditiveBlit)->Arg(32)->Arg(16);
BENCHMARK(BM_SurfaceRotatedBlit)->Arg(32)->Arg(16);
// A whole frame takes far longer than one blit, so it is reported in microseconds.
BENCHMARK(BM_SurfaceTypicalFrame)->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
