// Our software drawing beside two peers on the same pictures: pixman's
// composite (OVER and ADD, nearest and bilinear transforms) and SDL2's surface
// blits. Every case reports megapixels per second of destination pixels drawn.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../support/BenchPictures.h"
#include "platform/display/DisplayTypes.h"
#include "platform/display/ProcessorRasterizer.h"
#include "platform/display/RenderDevice.h"
#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "render/Transform2D.h"
#include "render/blit/BlitRows.h"
#include "render/software/RowLoopRasterizer.h"
#include "render/software/SmoothedTexels.h"
#include "render/software/SpanRows.h"
#include "render/software/TriangleSpans.h"

namespace {

constexpr double kAngle = 0.3;

using BenchPictures::MakeOpaque;
using BenchPictures::MakeSprite;
using BenchPictures::Premultiplied;
using BenchPictures::ReportPixels;

struct LumoScene {
    Lumo::MemoryImage mDest;
    Lumo::MemoryImage mSprite;

    LumoScene(int width, int height) {
        const auto background = MakeOpaque(800, 600);
        mDest.SetBits(background.data(), 800, 600, true);
        const auto sprite = MakeSprite(width, height);
        mSprite.SetBits(sprite.data(), width, height, true);
    }
};

void BM_LumoBlit(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const int mode = static_cast<int>(state.range(2));
    LumoScene scene(width, height);
    Lumo::Graphics g(&scene.mDest);
    g.SetDrawMode(mode);
    for (auto _ : state) {
        g.DrawImage(&scene.mSprite, 0, 0);
        benchmark::ClobberMemory();
    }
    ReportPixels(state, int64_t{width} * height);
}

// The blit row tables one by one: 0 scalar, 1 SSE2, 2 AVX2, 3 AVX-512 (skipped
// where the processor or the build lacks one). Arguments: width, height, mode, table.
const Lumo::BlitRows::Kernels* TableByNumber(int64_t number) {
    switch (number) {
        case 0:
            return &Lumo::BlitRows::Scalar();
        case 1:
            return Lumo::BlitRows::Sse2();
        case 2:
            return Lumo::BlitRows::Avx2();
        default:
            return Lumo::BlitRows::Avx512();
    }
}

void BM_LumoBlitTable(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const int mode = static_cast<int>(state.range(2));
    const Lumo::BlitRows::Kernels* table = TableByNumber(state.range(3));
    if (table == nullptr) {
        state.SkipWithError("not supported here");
        return;
    }
    const Lumo::BlitRows::Kernels& previous = Lumo::BlitRows::SetActive(*table);
    LumoScene scene(width, height);
    Lumo::Graphics g(&scene.mDest);
    g.SetDrawMode(mode);
    for (auto _ : state) {
        g.DrawImage(&scene.mSprite, 0, 0);
        benchmark::ClobberMemory();
    }
    Lumo::BlitRows::SetActive(previous);
    state.SetLabel(table->mName);
    ReportPixels(state, int64_t{width} * height);
}

// A faded sprite (grey tint of alpha 160) on the opaque background: the tinted
// alpha-over road.
void BM_LumoBlitTinted(benchmark::State& state) {
    const Lumo::BlitRows::Kernels* table = TableByNumber(state.range(0));
    if (table == nullptr) {
        state.SkipWithError("not supported here");
        return;
    }
    const Lumo::BlitRows::Kernels& previous = Lumo::BlitRows::SetActive(*table);
    LumoScene scene(256, 256);
    Lumo::Graphics g(&scene.mDest);
    g.SetTintImages(true);
    g.SetColor(Lumo::Color(200, 200, 200, 160));
    for (auto _ : state) {
        g.DrawImage(&scene.mSprite, 0, 0);
        benchmark::ClobberMemory();
    }
    Lumo::BlitRows::SetActive(previous);
    state.SetLabel(table->mName);
    ReportPixels(state, 256 * 256);
}

void BM_LumoRotated(benchmark::State& state) {
    LumoScene scene(256, 256);
    Lumo::Graphics g(&scene.mDest);
    for (auto _ : state) {
        g.DrawImageRotatedF(&scene.mSprite, 272, 172, kAngle, 128, 128);
        benchmark::ClobberMemory();
    }
    ReportPixels(state, 256 * 256);
}

void BM_LumoMatrix(benchmark::State& state) {
    const bool linear = state.range(0) != 0;
    LumoScene scene(256, 256);
    Lumo::Graphics g(&scene.mDest);
    g.SetLinearFiltering(linear);
    Lumo::Transform2D t;
    t.RotateRad(static_cast<float>(kAngle));
    t.Scale(1.5f, 1.5f);
    for (auto _ : state) {
        g.DrawImageTransformF(&scene.mSprite, t, 400, 300);
        benchmark::ClobberMemory();
    }
    ReportPixels(state, 384 * 384);
}

void BM_LumoStretch(benchmark::State& state) {
    const bool quick = state.range(0) != 0;
    LumoScene scene(256, 256);
    Lumo::Graphics g(&scene.mDest);
    g.SetQuickStretch(quick);
    for (auto _ : state) {
        g.DrawImageStretched(&scene.mSprite, 10, 10, 384, 384);
        benchmark::ClobberMemory();
    }
    ReportPixels(state, 384 * 384);
}

// The transformed drawing's row tables one by one (0 scalar, 1 SSE2, 2 AVX2, 3 AVX-512;
// skipped where the processor or the build lacks one) on the cases above:
// 0 rotated, 1 matrix nearest, 2 matrix bilinear, 3 smooth stretch.
const Lumo::SpanRows::Kernels* SpanTableByNumber(int64_t number) {
    switch (number) {
        case 0:
            return &Lumo::SpanRows::Scalar();
        case 1:
            return Lumo::SpanRows::Sse2();
        case 2:
            return Lumo::SpanRows::Avx2();
        default:
            return Lumo::SpanRows::Avx512();
    }
}

void BM_LumoSpanTable(benchmark::State& state) {
    const Lumo::SpanRows::Kernels* table = SpanTableByNumber(state.range(0));
    if (table == nullptr) {
        state.SkipWithError("not supported here");
        return;
    }
    const Lumo::SpanRows::Kernels& previous = Lumo::SpanRows::SetActive(*table);
    const int drawing = static_cast<int>(state.range(1));
    LumoScene scene(256, 256);
    Lumo::Graphics g(&scene.mDest);
    g.SetLinearFiltering(drawing == 2);
    Lumo::Transform2D t;
    t.RotateRad(static_cast<float>(kAngle));
    t.Scale(1.5f, 1.5f);
    for (auto _ : state) {
        switch (drawing) {
            case 0:
                g.DrawImageRotatedF(&scene.mSprite, 272, 172, kAngle, 128, 128);
                break;
            case 3:
                g.DrawImageStretched(&scene.mSprite, 10, 10, 384, 384);
                break;
            default:
                g.DrawImageTransformF(&scene.mSprite, t, 400, 300);
                break;
        }
        benchmark::ClobberMemory();
    }
    Lumo::SpanRows::SetActive(previous);
    state.SetLabel(table->mName);
    ReportPixels(state, drawing == 0 ? 256 * 256 : 384 * 384);
}

// One 256 x 256 sprite tile drawn bilinear at its own size onto an opaque
// target with every pixel centre on a texel edge, row by row as the play
// screen draws its layers, through the best row table: argument 0 weighs the
// four taps of every pixel, 1 reads the tile's smoothed texels, which are
// kept from one iteration (frame) to the next.
void BM_LumoUnitStepBilinearRow(benchmark::State& state) {
    constexpr int kTile = 256;
    const std::vector<uint32_t> texels = MakeSprite(kTile, kTile);
    std::vector<uint32_t> target = MakeOpaque(kTile, kTile);
    Lumo::SpanTexture texture;
    texture.mPixels = texels.data();
    texture.mWidth = kTile;
    texture.mHeight = kTile;
    texture.mMaxU = (kTile - 1) << 16;
    texture.mMaxV = (kTile - 1) << 16;
    Lumo::SmoothedTexels smoothed;
    if (state.range(0) != 0) {
        texture.mSmoothed = &smoothed;
    }
    const Lumo::SpanRows::Kernels& rows = Lumo::SpanRows::Active();
    const Lumo::SpanRows::TriangleRowFn row =
        rows.mTriangle[Lumo::TriangleSpanFlag::Linear | Lumo::TriangleSpanFlag::Blended |
                       Lumo::SpanRows::kTriangleDest888];
    const Lumo::SpanColor color;
    for (auto _ : state) {
        for (int y = 0; y < kTile; ++y) {
            Lumo::SpanRows::TriangleWalk walk{};
            walk.mU = 0;
            walk.mV = y << 16;
            walk.mDu = 65536;
            row(target.data() + static_cast<size_t>(y) * kTile, kTile, walk, texture, color);
        }
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::string(rows.mName) + (state.range(0) != 0 ? ", smoothed" : ", sampled"));
    ReportPixels(state, kTile * kTile);
}

// The play screen's backdrop (800 x 600 of opaque 200 x 256 tiles drawn
// bilinear at their own size, every pixel centre on a texel edge) brought up
// to date through the processor-drawn device's row loops: argument 0 draws
// it whole, as a frame drawn whole does; 1 only over twenty leaf-sized areas
// of 24 x 24, as a kept frame does where leaves moved. Reports the time of one
// frame and the pixels drawn.
void BM_LumoBackdropInAreas(benchmark::State& state) {
    constexpr int kWidth = 800;
    constexpr int kHeight = 600;
    constexpr int kTileWidth = 200;
    constexpr int kTileHeight = 256;
    const std::vector<uint32_t> texels = MakeOpaque(256, 256);
    std::unique_ptr<Lumo::Platform::DerivedTexels> derived;
    const Lumo::Platform::MemoryTexels tile{texels.data(), 256, 256, true, &derived};
    std::vector<uint32_t> target = MakeOpaque(kWidth, kHeight);
    const Lumo::Platform::MemoryCanvas canvas{target.data(), kWidth, kWidth, kHeight};
    const Lumo::Platform::DisplayRect whole{0, 0, kWidth, kHeight};
    std::vector<Lumo::Platform::DisplayRect> areas;
    if (state.range(0) == 0) {
        areas.push_back(whole);
    } else {
        for (int i = 0; i < 20; ++i) {
            areas.push_back({(i * 337) % (kWidth - 24), (i * 149) % (kHeight - 24), 24, 24});
        }
    }
    std::vector<Lumo::Platform::RenderVertex> triangles;
    for (int y = 0; y < kHeight; y += kTileHeight) {
        for (int x = 0; x < kWidth; x += kTileWidth) {
            const float left = static_cast<float>(x);
            const float top = static_cast<float>(y);
            const float u = static_cast<float>(kTileWidth) / 256;
            const Lumo::Platform::RenderVertex a{left, top, 0xFFFFFFFFu, 0, 0};
            const Lumo::Platform::RenderVertex b{left + kTileWidth, top, 0xFFFFFFFFu, u, 0};
            const Lumo::Platform::RenderVertex c{left + kTileWidth, top + kTileHeight, 0xFFFFFFFFu,
                                                 u, 1};
            const Lumo::Platform::RenderVertex d{left, top + kTileHeight, 0xFFFFFFFFu, 0, 1};
            triangles.insert(triangles.end(), {a, b, c, a, c, d});
        }
    }
    Lumo::RowLoopRasterizer rasterizer;
    int64_t drawn = 0;
    for (const Lumo::Platform::DisplayRect& area : areas) {
        drawn += int64_t{area.width} * area.height;
    }
    for (auto _ : state) {
        for (const Lumo::Platform::DisplayRect& area : areas) {
            rasterizer.DrawTriangles(canvas, whole, area, &tile, triangles.data(),
                                     static_cast<int>(triangles.size()), false, true);
        }
        benchmark::ClobberMemory();
    }
    state.SetLabel(state.range(0) == 0 ? "whole" : "twenty areas");
    ReportPixels(state, drawn);
}

// A grown tree's frame: 200 sprites of 64 x 64, each rotated and scaled by its
// own amount, drawn through matrices into an 800 x 600 memory image; argument 0
// nearest, 1 bilinear. Reports the time of one frame and the pixels drawn.
void BM_LumoSpriteFrame(benchmark::State& state) {
    LumoScene scene(64, 64);
    Lumo::Graphics g(&scene.mDest);
    g.SetLinearFiltering(state.range(0) != 0);
    struct Placement {
        Lumo::Transform2D mTransform;
        float mX, mY;
    };
    std::vector<Placement> sprites(200);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> along(0.0f, 1.0f);
    double pixels = 0;
    for (Placement& sprite : sprites) {
        const float scale = 0.5f + along(random);
        sprite.mTransform.RotateRad(6.2831853f * along(random));
        sprite.mTransform.Scale(scale, scale);
        sprite.mX = 32 + 736 * along(random);
        sprite.mY = 32 + 536 * along(random);
        pixels += 64.0 * 64.0 * scale * scale;
    }
    for (auto _ : state) {
        for (Placement& sprite : sprites) {
            g.DrawImageTransformF(&scene.mSprite, sprite.mTransform, sprite.mX, sprite.mY);
        }
        benchmark::ClobberMemory();
    }
    ReportPixels(state, static_cast<int64_t>(pixels));
}

// pixman works on premultiplied pixels, so the sprite is premultiplied once.
struct PixmanScene {
    std::vector<uint32_t> mDestPixels;
    std::vector<uint32_t> mSpritePixels;
    pixman_image_t* mDest;
    pixman_image_t* mSprite;

    PixmanScene(int width, int height)
        : mDestPixels(MakeOpaque(800, 600)),
          mSpritePixels(Premultiplied(MakeSprite(width, height))) {
        mDest = pixman_image_create_bits(PIXMAN_x8r8g8b8, 800, 600, mDestPixels.data(), 800 * 4);
        mSprite = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, mSpritePixels.data(),
                                           width * 4);
    }
    ~PixmanScene() {
        pixman_image_unref(mDest);
        pixman_image_unref(mSprite);
    }
};

void BM_PixmanComposite(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const pixman_op_t op = state.range(2) == 0 ? PIXMAN_OP_OVER : PIXMAN_OP_ADD;
    PixmanScene scene(width, height);
    for (auto _ : state) {
        pixman_image_composite32(op, scene.mSprite, nullptr, scene.mDest, 0, 0, 0, 0, 0, 0, width,
                                 height);
        benchmark::ClobberMemory();
    }
    ReportPixels(state, int64_t{width} * height);
}

// Rotated by kAngle and scaled by `scale` about the sprite's centre, drawn
// centred in a box of the scaled size.
void BM_PixmanTransformed(benchmark::State& state) {
    const bool linear = state.range(0) != 0;
    const double scale = state.range(1) / 100.0;
    PixmanScene scene(256, 256);
    const int box = static_cast<int>(256 * scale);
    // Destination to source: translate box centre to origin, rotate back, unscale,
    // move to the sprite centre.
    pixman_f_transform_t f;
    pixman_f_transform_init_translate(&f, -box / 2.0, -box / 2.0);
    pixman_f_transform_rotate(&f, nullptr, std::cos(-kAngle), std::sin(-kAngle));
    pixman_f_transform_scale(&f, nullptr, 1 / scale, 1 / scale);
    pixman_f_transform_translate(&f, nullptr, 128, 128);
    pixman_transform_t t;
    pixman_transform_from_pixman_f_transform(&t, &f);
    pixman_image_set_transform(scene.mSprite, &t);
    pixman_image_set_filter(scene.mSprite, linear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST,
                            nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, scene.mSprite, nullptr, scene.mDest, 0, 0, 0, 0,
                                 100, 50, box, box);
        benchmark::ClobberMemory();
    }
    ReportPixels(state, int64_t{box} * box);
}

struct SdlScene {
    std::vector<uint32_t> mDestPixels;
    std::vector<uint32_t> mSpritePixels;
    SDL_Surface* mDest;
    SDL_Surface* mSprite;

    SdlScene(int width, int height)
        : mDestPixels(MakeOpaque(800, 600)), mSpritePixels(MakeSprite(width, height)) {
        mDest = SDL_CreateRGBSurfaceWithFormatFrom(mDestPixels.data(), 800, 600, 32, 800 * 4,
                                                   SDL_PIXELFORMAT_RGB888);
        mSprite = SDL_CreateRGBSurfaceWithFormatFrom(mSpritePixels.data(), width, height, 32,
                                                     width * 4, SDL_PIXELFORMAT_ARGB8888);
    }
    ~SdlScene() {
        SDL_FreeSurface(mDest);
        SDL_FreeSurface(mSprite);
    }
};

void BM_SdlBlit(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    SdlScene scene(width, height);
    SDL_SetSurfaceBlendMode(scene.mSprite,
                            state.range(2) == 0 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_ADD);
    for (auto _ : state) {
        SDL_Rect at{0, 0, width, height};
        SDL_BlitSurface(scene.mSprite, nullptr, scene.mDest, &at);
        benchmark::ClobberMemory();
    }
    ReportPixels(state, int64_t{width} * height);
}

void BM_SdlScaled(benchmark::State& state) {
    SdlScene scene(256, 256);
    SDL_SetSurfaceBlendMode(scene.mSprite, SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
        SDL_Rect at{10, 10, 384, 384};
        SDL_BlitScaled(scene.mSprite, nullptr, scene.mDest, &at);
        benchmark::ClobberMemory();
    }
    ReportPixels(state, 384 * 384);
}

// Arguments: width, height, mode (0 normal / OVER / BLEND, 1 additive / ADD / ADD).
void BlitSizes(benchmark::internal::Benchmark* b) {
    for (int mode : {0, 1}) {
        b->Args({256, 256, mode});
        b->Args({800, 600, mode});
    }
}

BENCHMARK(BM_LumoBlit)->Apply(BlitSizes);
BENCHMARK(BM_LumoBlitTable)->ArgsProduct({{256}, {256}, {0, 1}, {0, 1, 2, 3}});
BENCHMARK(BM_LumoBlitTinted)->DenseRange(0, 3);
BENCHMARK(BM_PixmanComposite)->Apply(BlitSizes);
BENCHMARK(BM_SdlBlit)->Apply(BlitSizes);
BENCHMARK(BM_LumoRotated);
BENCHMARK(BM_PixmanTransformed)->Args({1, 100})->Args({0, 150})->Args({1, 150});
BENCHMARK(BM_LumoMatrix)->Arg(0)->Arg(1);
BENCHMARK(BM_LumoStretch)->Arg(1)->Arg(0);
BENCHMARK(BM_SdlScaled);
BENCHMARK(BM_LumoSpanTable)->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2, 3}});
BENCHMARK(BM_LumoUnitStepBilinearRow)->Arg(0)->Arg(1);
BENCHMARK(BM_LumoBackdropInAreas)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LumoSpriteFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
