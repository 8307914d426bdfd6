// Where the processor draws, the device draws a frame again only where it
// differs from the frame before. These tests play the same frames on two
// devices, one of them made to draw every frame whole (reading the target
// before each present draws what waits), and expect the same pictures: with
// SDL's software renderer drawing, and with the memory image's row loops.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/display/RenderDevice.h"
#include "platform/display/Surface.h"
#include "platform/window/Window.h"
#include "render/software/RowLoopRasterizer.h"

using namespace Lumo::Platform;

// Named, so that a unity batch of this folder keeps these helpers apart.
namespace DeviceFrames {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

std::shared_ptr<RenderTexture> MakeTexture(RenderDevice& device, int width, int height,
                                           const std::vector<uint32_t>& argb) {
    std::shared_ptr<RenderTexture> texture;
    EXPECT_GE(device.CreateTexture(width, height, TextureFormat::A8R8G8B8, texture), 0);
    uint8_t* texels = nullptr;
    int pitch = 0;
    EXPECT_GE(texture->Lock(texels, pitch), 0);
    for (int y = 0; y < height; ++y) {
        std::memcpy(texels + static_cast<size_t>(y) * pitch,
                    argb.data() + static_cast<size_t>(y) * width, static_cast<size_t>(width) * 4);
    }
    EXPECT_GE(texture->Unlock(true), 0);
    return texture;
}

std::vector<uint32_t> Solid(int width, int height, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint32_t> argb(static_cast<size_t>(width) * height);
    for (uint32_t& texel : argb) {
        texel = 0xFF000000u | (random() & 0xFFFFFF);
    }
    return argb;
}

// A sprite: clear corners, a solid middle and a half-clear ring, in a
// texture padded with clear texels.
std::vector<uint32_t> Sprite(int size, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint32_t> argb(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = x - size / 2 + 0.5f;
            const float dy = y - size / 2 + 0.5f;
            const float distance = std::sqrt(dx * dx + dy * dy);
            const uint32_t alpha = distance < size * 0.3f    ? 255u
                                   : distance < size * 0.45f ? 120u
                                                             : 0u;
            argb[static_cast<size_t>(y) * size + x] = (alpha << 24) | (random() & 0xFFFFFF);
        }
    }
    return argb;
}

void Quad(RenderDevice& device, RenderTexture* texture, float x, float y, float width, float height,
          uint32_t colour = 0xFFFFFFFFu) {
    const float left = x - 0.5f;
    const float top = y - 0.5f;
    const RenderVertex strip[4] = {{left, top, colour, 0, 0},
                                   {left, top + height, colour, 0, 1},
                                   {left + width, top, colour, 1, 0},
                                   {left + width, top + height, colour, 1, 1}};
    ASSERT_GE(device.Draw(Primitive::TriangleStrip, texture, strip, 4), 0);
}

void Turned(RenderDevice& device, RenderTexture* texture, float cx, float cy, float half,
            float angle) {
    RenderVertex strip[4];
    const float corners[4][4] = {{-1, -1, 0, 0}, {-1, 1, 0, 1}, {1, -1, 1, 0}, {1, 1, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        const float x = corners[i][0] * half;
        const float y = corners[i][1] * half;
        strip[i] = RenderVertex{cx + x * std::cos(angle) - y * std::sin(angle),
                                cy + x * std::sin(angle) + y * std::cos(angle), 0xFFFFFFFFu,
                                corners[i][2], corners[i][3]};
    }
    ASSERT_GE(device.Draw(Primitive::TriangleStrip, texture, strip, 4), 0);
}

// A device drawing into memory through rasterizer, the size of the target.
std::unique_ptr<RenderDevice> OffscreenDevice(ProcessorRasterizer* rasterizer) {
    std::string error;
    std::unique_ptr<RenderDevice> device =
        RenderDevice::CreateOffscreen(kWidth, kHeight, &error, rasterizer);
    EXPECT_NE(device, nullptr) << error;
    return device;
}

struct Player {
    // The window shown on, where the output is one.
    std::unique_ptr<Window> window;
    std::unique_ptr<RenderDevice> device;
    std::shared_ptr<RenderTarget> target;
    std::shared_ptr<RenderTexture> background;
    std::shared_ptr<RenderTexture> sprite;
    std::shared_ptr<RenderTexture> padded;

    explicit Player(ProcessorRasterizer* rasterizer) : device(OffscreenDevice(rasterizer)) {
        MakePictures();
    }

    // Shown on a window of the given size.
    Player(ProcessorRasterizer* rasterizer, int windowWidth, int windowHeight) {
        WindowSettings settings;
        settings.title = "FenwoldKeptFrames";
        settings.clientWidth = windowWidth;
        settings.clientHeight = windowHeight;
        std::string error;
        window = Window::Create(settings, &error);
        EXPECT_NE(window, nullptr) << error;
        if (window != nullptr) {
            device = RenderDevice::CreateForWindow(*window, &error, rasterizer);
            EXPECT_NE(device, nullptr) << error;
        }
        MakePictures();
    }

    void MakePictures() {
        ASSERT_NE(device, nullptr);
        EXPECT_GE(device->CreateTarget(kWidth, kHeight, target), 0);
        background = MakeTexture(*device, kWidth, kHeight, Solid(kWidth, kHeight, 1));
        sprite = MakeTexture(*device, 16, 16, Sprite(16, 2));
        // 12 solid rows in a texture of 16: the rest is clear padding.
        std::vector<uint32_t> rows = Solid(32, 16, 3);
        std::fill(rows.begin() + 32 * 12, rows.end(), 0u);
        padded = MakeTexture(*device, 32, 16, rows);
    }

    std::vector<uint32_t> Target() {
        std::vector<uint32_t> argb(static_cast<size_t>(kWidth) * kHeight);
        EXPECT_GE(device->ReadPixels(target.get(), DisplayRect{0, 0, kWidth, kHeight}, argb.data(),
                                     kWidth),
                  0);
        return argb;
    }

    // One frame of a scene where some things stand still, some move now and
    // then and some change at every frame; frames 30 to 39 have no solid
    // background, so the translucent sprite piles up over itself.
    void Frame(int f, bool drawWhole) {
        ASSERT_GE(device->SetTarget(target.get()), 0);
        if (f == 25) {
            ASSERT_GE(device->Clear(0xFF204060u), 0);
        }
        if (f < 30 || f >= 40) {
            Quad(*device, background.get(), 0, 0, kWidth, kHeight);
        }
        Quad(*device, padded.get(), 20, 36, 32, 12, 0xFFFFFFFFu);
        Quad(*device, sprite.get(), 5.0f + 2 * (f / 3), 10, 16, 16);
        Quad(*device, sprite.get(), 30, 20, 16, 16, 0xFF80C0FFu);
        Quad(*device, sprite.get(), 50, 35, 16, 16, 0x80FFFFFFu);
        if (f % 5 == 0) {
            device->SetAdditive(true);
            Quad(*device, sprite.get(), 40, 30, 16, 16);
            device->SetAdditive(false);
        }
        Quad(*device, sprite.get(), 2, 30, 20, 13);
        // Stretched and turned pictures that stand still under a sprite that
        // jumps about, and a solid block that does too.
        Quad(*device, sprite.get(), 8, 8, 23, 19);
        Turned(*device, padded.get(), 26, 30, 9, 0.7f);
        Quad(*device, sprite.get(), static_cast<float>((f * 11) % 40), 14, 16, 16);
        Quad(*device, padded.get(), static_cast<float>((f * 13) % 50),
             static_cast<float>((f * 7) % 40), 6, 6, 0xFF30FF30u);
        Quad(*device, sprite.get(), 2.0f + f % 7, 2, 9.5f, 7.25f);
        // A picture at its own size between pixels, smoothed, that moves by
        // fractions of a pixel.
        device->SetLinearFilter(true);
        Quad(*device, sprite.get(), 20.5f + 0.75f * (f % 9), 3.25f, 16, 16);
        device->SetLinearFilter(false);
        Turned(*device, sprite.get(), 48, 12, 7, 0.1f * f);
        const DisplayRect clip{10, 10, 30, 20};
        device->SetClipRect(&clip);
        Quad(*device, sprite.get(), static_cast<float>(f % 20), 15, 16, 16);
        device->SetClipRect(nullptr);
        const RenderVertex line[3] = {{0, 47, 0xFFFFFF00u, 0, 0},
                                      {63, static_cast<float>(f % 48), 0xFFFFFF00u, 0, 0},
                                      {40, 5, 0xFFFFFF00u, 0, 0}};
        ASSERT_GE(device->Draw(Primitive::LineStrip, nullptr, line, 3), 0);
        if (f == 18) {
            // The sprite changes after being drawn in this frame.
            sprite = MakeTexture(*device, 16, 16, Sprite(16, 18));
            Quad(*device, sprite.get(), 12, 12, 16, 16);
        }
        if (f == 22) {
            // A picture drawn and let go within the frame.
            auto once = MakeTexture(*device, 8, 8, Solid(8, 8, 22));
            Quad(*device, once.get(), 30, 5, 8, 8);
        }
        if (f == 12) {
            uint8_t* texels = nullptr;
            int pitch = 0;
            ASSERT_GE(padded->Lock(texels, pitch), 0);
            texels[5 * pitch + 40] ^= 0xFF;
            ASSERT_GE(padded->Unlock(true), 0);
        }
        if (drawWhole) {
            uint32_t pixel = 0;
            ASSERT_GE(device->ReadPixels(target.get(), DisplayRect{0, 0, 1, 1}, &pixel, 1), 0);
        }
        ASSERT_GE(device->PresentTarget(target.get(), DisplayRect{0, 0, kWidth, kHeight},
                                        DisplayRect{0, 0, kWidth, kHeight}, nullptr),
                  0);
    }
};

// A backdrop of opaque tiles drawn smoothed at their own size with their
// corners on whole pixels (every sample half way between texels), some
// mirrored and the last ones reaching past the target's edges, under leaves
// scattered all over it that move at every frame.
struct BackdropPlayer {
    std::unique_ptr<RenderDevice> device;
    std::shared_ptr<RenderTarget> target;
    std::shared_ptr<RenderTexture> tile;
    std::shared_ptr<RenderTexture> leaf;
    int leaves;

    explicit BackdropPlayer(ProcessorRasterizer* rasterizer, int leafCount = 20)
        : device(OffscreenDevice(rasterizer)), leaves(leafCount) {
        EXPECT_GE(device->CreateTarget(kWidth, kHeight, target), 0);
        tile = MakeTexture(*device, 32, 32, Solid(32, 32, 5));
        leaf = MakeTexture(*device, 16, 16, Sprite(16, 6));
    }

    void Frame(int f, bool drawWhole) {
        ASSERT_GE(device->SetTarget(target.get()), 0);
        device->SetLinearFilter(true);
        for (int y = 0; y < kHeight; y += 24) {
            for (int x = 0; x < kWidth; x += 24) {
                const float u0 = (x / 24) % 2 == 0 ? 0.0f : 0.75f;
                const float u1 = 0.75f - u0;
                const float left = static_cast<float>(x);
                const float top = static_cast<float>(y);
                const RenderVertex fan[4] = {{left + 24, top, 0xFFFFFFFFu, u1, 0},
                                             {left, top, 0xFFFFFFFFu, u0, 0},
                                             {left, top + 24, 0xFFFFFFFFu, u0, 0.75f},
                                             {left + 24, top + 24, 0xFFFFFFFFu, u1, 0.75f}};
                ASSERT_GE(device->Draw(Primitive::TriangleFan, tile.get(), fan, 4), 0);
            }
        }
        device->SetLinearFilter(false);
        for (int i = 0; i < leaves; ++i) {
            const float x = static_cast<float>((i * 17 + f * (1 + i % 3)) % (kWidth + 8)) - 4;
            const float y = static_cast<float>((i * 29 + f * 2) % (kHeight + 8)) - 4;
            Turned(*device, leaf.get(), x, y, 2.5f, 0.3f * f + i);
        }
        if (drawWhole) {
            uint32_t pixel = 0;
            ASSERT_GE(device->ReadPixels(target.get(), DisplayRect{0, 0, 1, 1}, &pixel, 1), 0);
        }
        ASSERT_GE(device->PresentTarget(target.get(), DisplayRect{0, 0, kWidth, kHeight},
                                        DisplayRect{0, 0, kWidth, kHeight}, nullptr),
                  0);
    }

    std::vector<uint32_t> Target() {
        std::vector<uint32_t> argb(static_cast<size_t>(kWidth) * kHeight);
        EXPECT_GE(device->ReadPixels(target.get(), DisplayRect{0, 0, kWidth, kHeight}, argb.data(),
                                     kWidth),
                  0);
        return argb;
    }
};

// The row loops, counting the pixels each call may change.
class CountingRasterizer final : public ProcessorRasterizer {
public:
    void DrawTriangles(const MemoryCanvas& canvas, const DisplayRect& clip,
                       const DisplayRect& drawn, const MemoryTexels* texture,
                       const RenderVertex* vertices, int count, bool additive,
                       bool linear) override {
        const DisplayRect changed = drawn.Intersect(clip);
        pixels += static_cast<int64_t>(changed.width) * changed.height;
        mRowLoops.DrawTriangles(canvas, clip, drawn, texture, vertices, count, additive, linear);
    }
    void CopyTexels(const MemoryCanvas& canvas, const DisplayRect& clip,
                    const MemoryTexels& texture, const DisplayRect& source, int x, int y,
                    uint32_t argb, bool solid) override {
        mRowLoops.CopyTexels(canvas, clip, texture, source, x, y, argb, solid);
    }

    int64_t pixels = 0;

private:
    Lumo::RowLoopRasterizer mRowLoops;
};

// Whether the device draws with the row loops rather than through SDL.
class RenderDeviceFramesTest : public ::testing::TestWithParam<bool> {
protected:
    ProcessorRasterizer* Rasterizer() { return GetParam() ? &mRowLoops : nullptr; }

private:
    Lumo::RowLoopRasterizer mRowLoops;
};

INSTANTIATE_TEST_SUITE_P(Drawers, RenderDeviceFramesTest, ::testing::Values(false, true),
                         [](const auto& info) {
                             return std::string(info.param ? "RowLoops" : "Sdl");
                         });

TEST_P(RenderDeviceFramesTest, DrawingOnlyWhatChangedLeavesTheSamePicturesAsDrawingEverything) {
    Player kept(Rasterizer());
    Player whole(Rasterizer());
    for (int f = 0; f < 50; ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f);
        kept.Frame(f, false);
        whole.Frame(f, true);
        const std::vector<uint32_t> a = kept.Target();
        const std::vector<uint32_t> b = whole.Target();
        for (size_t i = 0; i < a.size(); ++i) {
            ASSERT_EQ(a[i], b[i]) << "at " << i % kWidth << "," << i / kWidth;
        }
        std::vector<uint32_t> output;
        ASSERT_TRUE(kept.device->ReadOutput(output));
        EXPECT_EQ(output[static_cast<size_t>(kHeight / 2) * kWidth + kWidth / 2] | 0xFF000000u,
                  a[static_cast<size_t>(kHeight / 2) * kWidth + kWidth / 2]);
    }
}

TEST_P(RenderDeviceFramesTest, ASmoothedBackdropUnderScatteredLeavesKeepsItsPictures) {
    BackdropPlayer kept(Rasterizer());
    BackdropPlayer whole(Rasterizer());
    for (int f = 0; f < 30; ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f);
        kept.Frame(f, false);
        whole.Frame(f, true);
        ASSERT_EQ(kept.Target(), whole.Target());
    }
}

// Leaves so many that sorting their changes into areas would cost more than
// the frame: such frames are drawn whole, and show the same.
TEST_P(RenderDeviceFramesTest, ManyScatteredLeavesKeepTheirPictures) {
    BackdropPlayer kept(Rasterizer(), 200);
    BackdropPlayer whole(Rasterizer(), 200);
    for (int f = 0; f < 10; ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f);
        kept.Frame(f, false);
        whole.Frame(f, true);
        ASSERT_EQ(kept.Target(), whole.Target());
    }
}

// The smoothed tiles paint the whole target solid, so where one leaf moves
// only its old and new place are drawn again, not the backdrop around.
TEST(RenderDeviceFramesRowLoopsTest, ASmoothedBackdropIsDrawnAgainOnlyWhereALeafMoved) {
    CountingRasterizer counting;
    BackdropPlayer backdrop(&counting);
    ASSERT_NE(backdrop.device, nullptr);
    RenderDevice* device = backdrop.device.get();
    RenderTarget* target = backdrop.target.get();
    RenderTexture* tile = backdrop.tile.get();
    RenderTexture* leaf = backdrop.leaf.get();
    const auto frame = [&](float leafX) {
        ASSERT_GE(device->SetTarget(target), 0);
        device->SetLinearFilter(true);
        for (int y = 0; y < kHeight; y += 24) {
            for (int x = 0; x < kWidth; x += 24) {
                const float left = static_cast<float>(x);
                const float top = static_cast<float>(y);
                const RenderVertex fan[4] = {{left + 24, top, 0xFFFFFFFFu, 0.75f, 0},
                                             {left, top, 0xFFFFFFFFu, 0, 0},
                                             {left, top + 24, 0xFFFFFFFFu, 0, 0.75f},
                                             {left + 24, top + 24, 0xFFFFFFFFu, 0.75f, 0.75f}};
                ASSERT_GE(device->Draw(Primitive::TriangleFan, tile, fan, 4), 0);
            }
        }
        device->SetLinearFilter(false);
        Turned(*device, leaf, leafX, 20, 3, 0.5f);
        ASSERT_GE(device->PresentTarget(target, DisplayRect{0, 0, kWidth, kHeight},
                                        DisplayRect{0, 0, kWidth, kHeight}, nullptr),
                  0);
    };
    frame(10);
    frame(10);
    counting.pixels = 0;
    frame(12);
    // Each tile drawn again only over the leaf's two places, about 10 x 10.
    EXPECT_GT(counting.pixels, 0);
    EXPECT_LT(counting.pixels, kWidth * kHeight / 4);
}

// Shown on a window, stretched past black bands under an overlay that moves
// now and then, with a surface shown in between once: a present after small
// changes (one sprite moving over a still picture) stretches only what shows
// them, and the window shows what presenting each frame whole shows.
TEST_P(RenderDeviceFramesTest, PresentsAfterSmallChangesShowWhatWholePresentsShow) {
    Player kept(Rasterizer(), 100, 90);
    Player whole(Rasterizer(), 100, 90);
    ASSERT_TRUE(kept.device && whole.device);
    Surface shownBetween(100, 90, PixelFormat::Rgb32(), false);
    for (int f = 0; f < 40; ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f);
        if (f == 20) {
            ASSERT_GE(kept.device->PresentSurface(shownBetween, DisplayRect{0, 0, 100, 90},
                                                  DisplayRect{0, 0, 100, 90}),
                      0);
        }
        for (Player* player : {&kept, &whole}) {
            RenderDevice& device = *player->device;
            ASSERT_GE(device.SetTarget(player->target.get()), 0);
            Quad(device, player->background.get(), 0, 0, kWidth, kHeight);
            Quad(device, player->sprite.get(), static_cast<float>(f % 50), 20, 16, 16);
            if (player == &whole) {
                uint32_t pixel = 0;
                ASSERT_GE(
                    device.ReadPixels(player->target.get(), DisplayRect{0, 0, 1, 1}, &pixel, 1), 0);
            }
            const OverlaySprite overlay{player->sprite.get(),
                                        DisplayRect{(f / 3) * 7 % 90, 70 - f, 12, 12}};
            ASSERT_GE(
                device.PresentTarget(player->target.get(), DisplayRect{0, 0, kWidth, kHeight},
                                     DisplayRect{3, 5, 96, 80}, f % 9 < 6 ? &overlay : nullptr),
                0);
        }
        std::vector<uint32_t> keptOutput;
        std::vector<uint32_t> wholeOutput;
        ASSERT_TRUE(kept.device->ReadOutput(keptOutput));
        ASSERT_TRUE(whole.device->ReadOutput(wholeOutput));
        ASSERT_EQ(keptOutput, wholeOutput);
    }
}

// A picture smoothed between pixels weighs two texel rows in each pixel row,
// so where its solid rows meet its clear ones it is not solid, though copied
// texel for texel the same rows would be: the pixels there build on the frame
// before and are drawn again at every frame. Here the picture's 16 solid rows
// and its clear last row lie over the target's top 16 rows, under which a
// solid background fills the rest; nothing moves.
TEST_P(RenderDeviceFramesTest, APictureSmoothedBetweenPixelsIsNotSolidWhereItMeetsClearTexels) {
    Player kept(Rasterizer());
    Player whole(Rasterizer());
    std::vector<uint32_t> rows = Solid(kWidth, 17, 4);
    std::fill(rows.begin() + kWidth * 16, rows.end(), 0u);
    for (int f = 0; f < 3; ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f);
        for (Player* player : {&kept, &whole}) {
            RenderDevice& device = *player->device;
            if (f == 0) {
                player->padded = MakeTexture(device, kWidth, 17, rows);
            }
            ASSERT_GE(device.SetTarget(player->target.get()), 0);
            Quad(device, player->background.get(), 0, 16, kWidth, kHeight - 16, 0xFFFFFFFFu);
            device.SetLinearFilter(true);
            Quad(device, player->padded.get(), 0, -0.25f, kWidth, 17);
            device.SetLinearFilter(false);
            if (player == &whole) {
                uint32_t pixel = 0;
                ASSERT_GE(
                    device.ReadPixels(player->target.get(), DisplayRect{0, 0, 1, 1}, &pixel, 1), 0);
            }
            ASSERT_GE(device.PresentTarget(player->target.get(), DisplayRect{0, 0, kWidth, kHeight},
                                           DisplayRect{0, 0, kWidth, kHeight}, nullptr),
                      0);
        }
        ASSERT_EQ(kept.Target(), whole.Target());
    }
}

// Upright pictures stretched or mirrored whose right or bottom edge lies a
// hair past a pixel's centre: the rasteriser fills that pixel, so moving on,
// the picture must draw it again, or a line of it stays behind on the kept
// frame.
struct EdgeCase {
    const char* name;
    // The top-left corner at the first frame, and the size.
    float left;
    float top;
    float width;
    float height;
    bool mirrored;
};

const EdgeCase kEdgeCases[] = {
    {"StretchedRightEdge", 29.5f, 25.5f, 20.5005f, 12, false},
    {"StretchedBottomEdge", 29.5f, 25.5f, 20, 12.5007f, false},
    {"MirroredRightEdge", 30.0004f, 25.5f, 16, 16, true},
    {"MirroredBottomEdge", 29.5f, 26.0009f, 16, 16, true},
};

class EdgePastCentreTest : public ::testing::TestWithParam<std::tuple<bool, EdgeCase>> {
protected:
    ProcessorRasterizer* Rasterizer() { return std::get<0>(GetParam()) ? &mRowLoops : nullptr; }

private:
    Lumo::RowLoopRasterizer mRowLoops;
};

INSTANTIATE_TEST_SUITE_P(Drawers, EdgePastCentreTest,
                         ::testing::Combine(::testing::Values(false, true),
                                            ::testing::ValuesIn(kEdgeCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "RowLoops" : "Sdl") +
                                    std::get<1>(info.param).name;
                         });

TEST_P(EdgePastCentreTest, APictureMovingAwayLeavesNoLineBehind) {
    const EdgeCase& edge = std::get<1>(GetParam());
    Player kept(Rasterizer());
    Player whole(Rasterizer());
    // Solid to its edges, so that its last column and row show.
    const std::vector<uint32_t> texels = Solid(16, 16, 9);
    for (Player* player : {&kept, &whole}) {
        player->sprite = MakeTexture(*player->device, 16, 16, texels);
    }
    for (int f = 0; f < 8; ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f);
        for (Player* player : {&kept, &whole}) {
            RenderDevice& device = *player->device;
            ASSERT_GE(device.SetTarget(player->target.get()), 0);
            Quad(device, player->background.get(), 0, 0, kWidth, kHeight);
            // Up and to the left by two pixels a frame, off its old right
            // and bottom edges.
            const float left = edge.left - 2 * f;
            const float top = edge.top - 2 * f;
            const float u0 = edge.mirrored ? 1.0f : 0.0f;
            const float u1 = 1.0f - u0;
            const RenderVertex strip[4] = {
                {left, top, 0xFFFFFFFFu, u0, 0},
                {left, top + edge.height, 0xFFFFFFFFu, u0, 1},
                {left + edge.width, top, 0xFFFFFFFFu, u1, 0},
                {left + edge.width, top + edge.height, 0xFFFFFFFFu, u1, 1}};
            ASSERT_GE(device.Draw(Primitive::TriangleStrip, player->sprite.get(), strip, 4), 0);
            if (player == &whole) {
                uint32_t pixel = 0;
                ASSERT_GE(
                    device.ReadPixels(player->target.get(), DisplayRect{0, 0, 1, 1}, &pixel, 1), 0);
            }
            ASSERT_GE(device.PresentTarget(player->target.get(), DisplayRect{0, 0, kWidth, kHeight},
                                           DisplayRect{0, 0, kWidth, kHeight}, nullptr),
                      0);
        }
        const std::vector<uint32_t> a = kept.Target();
        const std::vector<uint32_t> b = whole.Target();
        for (size_t i = 0; i < a.size(); ++i) {
            ASSERT_EQ(a[i], b[i]) << "at " << i % kWidth << "," << i / kWidth;
        }
    }
}

// The target's picture is lost in a reset; the frame after it is drawn whole.
TEST_P(RenderDeviceFramesTest, AResetDropsTheKeptFrame) {
    Player kept(Rasterizer());
    Player whole(Rasterizer());
    for (int f = 0; f < 6; ++f) {
        if (f == 3) {
            kept.device->MarkLost();
            ASSERT_GE(kept.device->Reset(), 0);
        }
        kept.Frame(f, false);
        whole.Frame(f, true);
        ASSERT_EQ(kept.Target(), whole.Target()) << "frame " << f;
    }
}

}  // namespace DeviceFrames
