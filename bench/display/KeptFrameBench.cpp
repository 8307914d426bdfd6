// A processor-drawn 800 x 600 frame of many small sprites that all move at
// every frame over a backdrop of solid tiles, drawn and presented: kept (only the
// areas that differ from the frame before drawn again) beside drawn whole
// (the target read before the present, which draws every call at once).
// The argument is the number of sprites; frames per second are the
// benchmark's items per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/RenderDevice.h"
#include "render/software/RowLoopRasterizer.h"

namespace {

using Lumo::Platform::DisplayRect;
using Lumo::Platform::Primitive;
using Lumo::Platform::RenderDevice;
using Lumo::Platform::RenderTarget;
using Lumo::Platform::RenderTexture;
using Lumo::Platform::RenderVertex;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kSpriteSize = 12;
constexpr int kTile = 40;

std::shared_ptr<RenderTexture> Texture(RenderDevice& device, int size, bool round) {
    std::shared_ptr<RenderTexture> texture;
    device.CreateTexture(size, size, Lumo::Platform::TextureFormat::A8R8G8B8, texture);
    uint8_t* texels = nullptr;
    int pitch = 0;
    texture->Lock(texels, pitch);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int dx = 2 * x + 1 - size;
            const int dy = 2 * y + 1 - size;
            const bool inside = !round || dx * dx + dy * dy < size * size;
            const uint32_t texel =
                inside ? 0xFF000000u | static_cast<uint32_t>(x * 37 + y * 91) * 0x010305u : 0u;
            std::memcpy(texels + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * 4,
                        &texel, 4);
        }
    }
    texture->Unlock(true);
    return texture;
}

void Quad(RenderDevice& device, RenderTexture* texture, float x, float y, float size) {
    const float left = x - 0.5f;
    const float top = y - 0.5f;
    const RenderVertex strip[4] = {{left, top, 0xFFFFFFFFu, 0, 0},
                                   {left, top + size, 0xFFFFFFFFu, 0, 1},
                                   {left + size, top, 0xFFFFFFFFu, 1, 0},
                                   {left + size, top + size, 0xFFFFFFFFu, 1, 1}};
    device.Draw(Primitive::TriangleStrip, texture, strip, 4);
}

void Frames(benchmark::State& state, bool drawWhole) {
    const int sprites = static_cast<int>(state.range(0));
    Lumo::RowLoopRasterizer rowLoops;
    std::string error;
    std::unique_ptr<RenderDevice> device =
        RenderDevice::CreateOffscreen(kWidth, kHeight, &error, &rowLoops);
    std::shared_ptr<RenderTarget> target;
    if (device == nullptr || device->CreateTarget(kWidth, kHeight, target) < 0) {
        state.SkipWithError(("no offscreen device: " + error).c_str());
        return;
    }
    const std::shared_ptr<RenderTexture> backdrop = Texture(*device, kTile, false);
    const std::shared_ptr<RenderTexture> sprite = Texture(*device, kSpriteSize, true);
    const DisplayRect whole{0, 0, kWidth, kHeight};
    int frame = 0;
    for (auto _ : state) {
        device->SetTarget(target.get());
        // Tiles copied texel for texel paint every pixel solid.
        for (int y = 0; y < kHeight; y += kTile) {
            for (int x = 0; x < kWidth; x += kTile) {
                Quad(*device, backdrop.get(), static_cast<float>(x), static_cast<float>(y), kTile);
            }
        }
        for (int i = 0; i < sprites; ++i) {
            // Scattered over the picture, each a pixel or two further on
            // at every frame.
            const int x = (i * 263 + frame * (1 + i % 3)) % (kWidth - kSpriteSize);
            const int y = (i * 151 + frame * (1 + i % 2)) % (kHeight - kSpriteSize);
            Quad(*device, sprite.get(), static_cast<float>(x), static_cast<float>(y), kSpriteSize);
        }
        if (drawWhole) {
            uint32_t pixel = 0;
            device->ReadPixels(target.get(), DisplayRect{0, 0, 1, 1}, &pixel, 1);
        }
        device->PresentTarget(target.get(), whole, whole, nullptr);
        ++frame;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_KeptFrameOfMovingSprites(benchmark::State& state) {
    Frames(state, false);
}

void BM_WholeFrameOfMovingSprites(benchmark::State& state) {
    Frames(state, true);
}

}  // namespace

BENCHMARK(BM_KeptFrameOfMovingSprites)
    ->Arg(20)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeFrameOfMovingSprites)
    ->Arg(20)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
