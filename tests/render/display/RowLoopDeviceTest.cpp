// A 3D device on SDL's software renderer given the memory image's row loops
// keeps its targets in memory and draws every call with them. These tests
// draw the same calls on such a device and on one that leaves the drawing to
// SDL, and expect the same pictures where both follow the same rule, and the
// rasteriser's rules where SDL's software triangles did not.
#include <gtest/gtest.h>

#include <SDL_error.h>
#include <SDL_pixels.h>
#include <SDL_rect.h>
#include <SDL_surface.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "GoldenCompare.h"
#include "platform/display/RenderDevice.h"
#include "platform/window/Window.h"
#include "render/software/RowLoopRasterizer.h"

using namespace Lumo::Platform;

// Named, so that a unity batch of this folder keeps these helpers apart.
namespace RowLoopDeviceCases {

constexpr int kSize = 48;

std::vector<uint32_t> RandomTexels(int count, uint32_t seed, bool translucent) {
    std::mt19937 random(seed);
    std::vector<uint32_t> argb(static_cast<size_t>(count));
    for (uint32_t& texel : argb) {
        const uint32_t alpha = translucent ? (random() % 4 == 0 ? 0u : random() & 0xFF) : 0xFFu;
        texel = (alpha << 24) | (random() & 0xFFFFFF);
    }
    return argb;
}

// Writes 32-bit texels into a texture of any format; palette textures take
// the first 256 texels as their palette and index it by position.
void FillTexture(RenderTexture& texture, const std::vector<uint32_t>& argb) {
    const TextureFormat format = texture.Format();
    const int width = texture.Width();
    uint8_t* texels = nullptr;
    int pitch = 0;
    ASSERT_GE(texture.Lock(texels, pitch), 0);
    for (int y = 0; y < texture.Height(); ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            uint8_t* at = texels + static_cast<size_t>(y) * pitch;
            if (format == TextureFormat::A8R8G8B8) {
                std::memcpy(at + x * 4, &argb[i], 4);
            } else if (format == TextureFormat::A4R4G4B4) {
                const uint32_t c = argb[i];
                const uint16_t texel =
                    static_cast<uint16_t>(((c >> 16) & 0xF000) | ((c >> 12) & 0x0F00) |
                                          ((c >> 8) & 0x00F0) | ((c >> 4) & 0x000F));
                std::memcpy(at + x * 2, &texel, 2);
            } else {
                at[x] = static_cast<uint8_t>(i % 256);
            }
        }
    }
    if (format == TextureFormat::Palette8) {
        texture.SetPalette(argb.data());
    }
    EXPECT_GE(texture.Unlock(true), 0);
}

std::shared_ptr<RenderTexture> MakeTexture(RenderDevice& device, int width, int height,
                                           TextureFormat format,
                                           const std::vector<uint32_t>& argb) {
    std::shared_ptr<RenderTexture> texture;
    EXPECT_GE(device.CreateTexture(width, height, format, texture), 0);
    if (texture) {
        FillTexture(*texture, argb);
    }
    return texture;
}

// An upright quad over [x, x + width) x [y, y + height) showing the part
// (u0, v0)-(u1, v1) of the texture.
void Quad(RenderDevice& device, RenderTexture* texture, float x, float y, float width, float height,
          uint32_t colour, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
    const float left = x - 0.5f;
    const float top = y - 0.5f;
    const RenderVertex strip[4] = {{left, top, colour, u0, v0},
                                   {left, top + height, colour, u0, v1},
                                   {left + width, top, colour, u1, v0},
                                   {left + width, top + height, colour, u1, v1}};
    ASSERT_GE(device.Draw(Primitive::TriangleStrip, texture, strip, 4), 0);
}

struct Scene {
    std::unique_ptr<RenderDevice> device;
    std::shared_ptr<RenderTarget> target;

    explicit Scene(ProcessorRasterizer* rasterizer) {
        std::string error;
        device = RenderDevice::CreateOffscreen(kSize, kSize, &error, rasterizer);
        EXPECT_NE(device, nullptr) << error;
        EXPECT_GE(device->CreateTarget(kSize, kSize, target), 0);
        EXPECT_GE(device->SetTarget(target.get()), 0);
        // A background of every colour, so that blends show their rounding.
        auto background = MakeTexture(*device, kSize, kSize, TextureFormat::A8R8G8B8,
                                      RandomTexels(kSize * kSize, 7, false));
        Quad(*device, background.get(), 0, 0, kSize, kSize, 0xFFFFFFFFu);
    }

    std::vector<uint32_t> Pixels() {
        std::vector<uint32_t> argb(static_cast<size_t>(kSize) * kSize);
        EXPECT_GE(
            device->ReadPixels(target.get(), DisplayRect{0, 0, kSize, kSize}, argb.data(), kSize),
            0);
        return argb;
    }
};

struct DrawCase {
    const char* name;
    std::function<void(RenderDevice&)> draw;
    // The largest channel difference allowed between the two drawers (the
    // blends round by 256ths where SDL rounds by 255ths), and how many pixels
    // may differ by more than 2.
    int worst;
    int offPixels;
};

std::shared_ptr<RenderTexture> Sprite(RenderDevice& device, TextureFormat format, int seed) {
    return MakeTexture(device, 16, 16, format, RandomTexels(256, seed, true));
}

const DrawCase kCases[] = {
    {"OpaqueCopy",
     [](RenderDevice& d) {
         auto t = MakeTexture(d, 16, 16, TextureFormat::A8R8G8B8, RandomTexels(256, 1, false));
         Quad(d, t.get(), 5, 7, 16, 16, 0xFFFFFFFFu);
     },
     0, 0},
    {"TranslucentCopy",
     [](RenderDevice& d) {
         auto t = Sprite(d, TextureFormat::A8R8G8B8, 2);
         Quad(d, t.get(), 20, 3, 16, 16, 0xFFFFFFFFu);
     },
     2, 0},
    {"TintedAndFadedCopy",
     [](RenderDevice& d) {
         auto t = Sprite(d, TextureFormat::A8R8G8B8, 3);
         Quad(d, t.get(), 1, 20, 16, 16, 0xFF80C0FFu);
         Quad(d, t.get(), 24, 24, 16, 16, 0x80FFFFFFu);
     },
     2, 0},
    {"AdditiveCopy",
     [](RenderDevice& d) {
         auto t = Sprite(d, TextureFormat::A8R8G8B8, 4);
         d.SetAdditive(true);
         Quad(d, t.get(), 10, 10, 16, 16, 0xFFFFFFFFu);
         Quad(d, t.get(), 30, 12, 16, 16, 0xC0FF8040u);
         d.SetAdditive(false);
     },
     2, 0},
    {"MirroredCopy",
     [](RenderDevice& d) {
         auto t = MakeTexture(d, 16, 16, TextureFormat::A8R8G8B8, RandomTexels(256, 5, false));
         Quad(d, t.get(), 4, 4, 16, 16, 0xFFFFFFFFu, 0, 1, 1, 0);
         Quad(d, t.get(), 24, 24, 16, 16, 0xFFFFFFFFu, 1, 0, 0, 1);
     },
     0, 0},
    {"PaletteAndSixteenBitTextures",
     [](RenderDevice& d) {
         auto palette = Sprite(d, TextureFormat::Palette8, 6);
         Quad(d, palette.get(), 2, 2, 16, 16, 0xFFFFFFFFu);
         auto nibbles = Sprite(d, TextureFormat::A4R4G4B4, 7);
         Quad(d, nibbles.get(), 26, 20, 16, 16, 0xFFFFFFFFu);
     },
     2, 0},
    {"UntexturedFills",
     [](RenderDevice& d) {
         Quad(d, nullptr, 3, 3, 20, 10, 0xFF2040F0u);
         Quad(d, nullptr, 15, 8, 20, 30, 0x80F0E000u);
     },
     1, 0},
    {"ClearAndLines",
     [](RenderDevice& d) {
         ASSERT_GE(d.Clear(0xFF102030u), 0);
         const RenderVertex line[4] = {{0, 47, 0xFFFFFF00u, 0, 0},
                                       {47, 3, 0xFFFFFF00u, 0, 0},
                                       {20, 40, 0x80FF00FFu, 0, 0},
                                       {2, 2, 0x80FF00FFu, 0, 0}};
         ASSERT_GE(d.Draw(Primitive::LineStrip, nullptr, line, 4), 0);
     },
     0, 0},
    {"ClipRectangle",
     [](RenderDevice& d) {
         auto t = MakeTexture(d, 16, 16, TextureFormat::A8R8G8B8, RandomTexels(256, 8, false));
         const DisplayRect clip{10, 12, 9, 7};
         d.SetClipRect(&clip);
         Quad(d, t.get(), 5, 7, 16, 16, 0xFFFFFFFFu);
         Quad(d, nullptr, 0, 0, 48, 48, 0xFF00FF00u);
         d.SetClipRect(nullptr);
     },
     0, 0},
    // Stretched copies are smoothed on both; the two filters weigh the texels
    // a little apart, so up to one pixel in a hundred is a few steps off.
    {"SmoothStretchedCopy",
     [](RenderDevice& d) {
         auto t = MakeTexture(d, 8, 8, TextureFormat::A8R8G8B8, RandomTexels(64, 9, false));
         d.SetLinearFilter(true);
         Quad(d, t.get(), 4, 4, 40, 32, 0xFFFFFFFFu);
         d.SetLinearFilter(false);
     },
     4, kSize* kSize / 100},
};

class RowLoopDeviceTest : public ::testing::TestWithParam<DrawCase> {
protected:
    Lumo::RowLoopRasterizer mRowLoops;
};

INSTANTIATE_TEST_SUITE_P(Calls, RowLoopDeviceTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(RowLoopDeviceTest, DrawsTheCallAsTheSoftwareRendererDoes) {
    Scene sdl(nullptr);
    Scene rows(&mRowLoops);
    GetParam().draw(*sdl.device);
    GetParam().draw(*rows.device);
    const LumoTest::Difference difference = LumoTest::Compare(rows.Pixels(), sdl.Pixels());
    EXPECT_LE(difference.worst, GetParam().worst);
    EXPECT_LE(difference.offPixels, GetParam().offPixels);
}

// A call draws the picture as it is when the call is made. After a present
// the device keeps the next frame's calls until they are needed; a texture
// changed meanwhile must not change the copies asked for before. Drawn red,
// then changed to a translucent blue and drawn beside, in every format: the
// first copy stays red and the second blends over the background, as on the
// SDL-drawn device.
class ChangedTextureTest : public ::testing::TestWithParam<TextureFormat> {};

INSTANTIATE_TEST_SUITE_P(Formats, ChangedTextureTest,
                         ::testing::Values(TextureFormat::A8R8G8B8, TextureFormat::A4R4G4B4,
                                           TextureFormat::Palette8),
                         [](const auto& info) {
                             switch (info.param) {
                                 case TextureFormat::A8R8G8B8:
                                     return std::string("A8R8G8B8");
                                 case TextureFormat::A4R4G4B4:
                                     return std::string("A4R4G4B4");
                                 default:
                                     return std::string("Palette8");
                             }
                         });

TEST_P(ChangedTextureTest, CopiesAskedForBeforeTheChangeShowTheOldPicture) {
    constexpr uint32_t kRed = 0xFFFF0000u;
    constexpr uint32_t kTranslucentBlue = 0x880000FFu;
    const DisplayRect whole{0, 0, kSize, kSize};
    Lumo::RowLoopRasterizer rowLoops;
    Scene sdl(nullptr);
    Scene rows(&rowLoops);
    for (Scene* scene : {&sdl, &rows}) {
        RenderDevice& device = *scene->device;
        ASSERT_GE(device.PresentTarget(scene->target.get(), whole, whole, nullptr), 0);
        ASSERT_GE(device.SetTarget(scene->target.get()), 0);
        auto texture = MakeTexture(device, 16, 16, GetParam(), std::vector<uint32_t>(256, kRed));
        Quad(device, texture.get(), 4, 4, 16, 16, 0xFFFFFFFFu);
        FillTexture(*texture, std::vector<uint32_t>(256, kTranslucentBlue));
        Quad(device, texture.get(), 28, 4, 16, 16, 0xFFFFFFFFu);
    }
    const std::vector<uint32_t> expected = sdl.Pixels();
    const std::vector<uint32_t> actual = rows.Pixels();
    EXPECT_EQ(expected[10 * kSize + 10], kRed);
    EXPECT_EQ(actual[10 * kSize + 10], kRed);
    EXPECT_LE(LumoTest::Compare(actual, expected).worst, 2);
}

// A picture drawn smoothed at its own size with pixel centres on texel edges
// (as the play screen draws its layers) keeps its samples between frames;
// once its texels change, the next frame draws the new ones. Both frames'
// pictures are what a device that never drew the old texels shows.
TEST(RowLoopDevice, ASmoothedPictureDrawsItsNewTexelsAfterAChange) {
    const DisplayRect whole{0, 0, kSize, kSize};
    const std::vector<uint32_t> before = RandomTexels(16 * 16, 11, true);
    const std::vector<uint32_t> after = RandomTexels(16 * 16, 12, true);
    // Two triangles of a list, which no copy stands for.
    const auto frame = [&](Scene& scene, RenderTexture* texture, float x) {
        ASSERT_GE(scene.device->SetTarget(scene.target.get()), 0);
        scene.device->SetLinearFilter(true);
        const float y = 4;
        const RenderVertex corners[4] = {{x, y, 0xFFFFFFFFu, 0, 0},
                                         {x + 16, y, 0xFFFFFFFFu, 1, 0},
                                         {x, y + 16, 0xFFFFFFFFu, 0, 1},
                                         {x + 16, y + 16, 0xFFFFFFFFu, 1, 1}};
        const RenderVertex list[6] = {corners[0], corners[1], corners[2],
                                      corners[2], corners[1], corners[3]};
        ASSERT_GE(scene.device->Draw(Primitive::TriangleList, texture, list, 6), 0);
        scene.device->SetLinearFilter(false);
        ASSERT_GE(scene.device->PresentTarget(scene.target.get(), whole, whole, nullptr), 0);
    };
    Lumo::RowLoopRasterizer rowLoops;
    Scene changed(&rowLoops);
    auto texture = MakeTexture(*changed.device, 16, 16, TextureFormat::A8R8G8B8, before);
    frame(changed, texture.get(), 2);
    frame(changed, texture.get(), 2);
    FillTexture(*texture, after);
    frame(changed, texture.get(), 26);

    Scene fresh(&rowLoops);
    auto first = MakeTexture(*fresh.device, 16, 16, TextureFormat::A8R8G8B8, before);
    auto second = MakeTexture(*fresh.device, 16, 16, TextureFormat::A8R8G8B8, after);
    frame(fresh, first.get(), 2);
    frame(fresh, first.get(), 2);
    frame(fresh, second.get(), 26);
    EXPECT_EQ(changed.Pixels(), fresh.Pixels());
}

// Turned pictures follow the rasteriser's rules: pixels whose centres lie
// inside, the top and left edges included, so two triangles sharing an edge
// paint every pixel along it once; and each pixel takes the texel under its
// centre.
TEST(RowLoopDevice, TurnedTrianglesSharingAnEdgeCoverItOnce) {
    Lumo::RowLoopRasterizer rowLoops;
    Scene scene(&rowLoops);
    ASSERT_GE(scene.device->Clear(0xFF000000u), 0);
    scene.device->SetAdditive(true);
    // Two halves of a turned square, each adding 100 to red.
    const RenderVertex halves[6] = {{24, 4.3f, 0xFF640000u, 0, 0},  {43.7f, 24, 0xFF640000u, 0, 0},
                                    {4.3f, 24, 0xFF640000u, 0, 0},  {4.3f, 24, 0xFF640000u, 0, 0},
                                    {43.7f, 24, 0xFF640000u, 0, 0}, {24, 43.7f, 0xFF640000u, 0, 0}};
    ASSERT_GE(scene.device->Draw(Primitive::TriangleList, nullptr, halves, 6), 0);
    scene.device->SetAdditive(false);
    int painted = 0;
    for (const uint32_t pixel : scene.Pixels()) {
        const uint32_t red = (pixel >> 16) & 0xFF;
        ASSERT_TRUE(red == 0 || red == 100) << std::hex << pixel;
        painted += red == 100 ? 1 : 0;
    }
    // The square's diagonals are 39.4 long: its area is half their product,
    // give or take a pixel along its edges.
    EXPECT_NEAR(painted, 39.4 * 39.4 / 2, 4 * 27.9);
}

// Lost and rebuilt, the device shows black targets and draws its textures
// again from their kept texels.
TEST(RowLoopDevice, AResetBringsTheTargetBackBlackAndTexturesStillDraw) {
    Lumo::RowLoopRasterizer rowLoops;
    Scene scene(&rowLoops);
    auto texture = MakeTexture(*scene.device, 4, 4, TextureFormat::A8R8G8B8,
                               std::vector<uint32_t>(16, 0xFF3060C0u));
    scene.device->MarkLost();
    ASSERT_GE(scene.device->Reset(), 0);
    EXPECT_EQ(scene.Pixels()[10 * kSize + 10], 0xFF000000u);
    ASSERT_GE(scene.device->SetTarget(scene.target.get()), 0);
    Quad(*scene.device, texture.get(), 8, 8, 4, 4, 0xFFFFFFFFu);
    EXPECT_EQ(scene.Pixels()[10 * kSize + 10], 0xFF3060C0u);
    EXPECT_EQ(scene.Pixels()[12 * kSize + 12], 0xFF000000u);
}

// What is presented is what the target holds.
TEST(RowLoopDevice, APresentShowsTheTargetsPixels) {
    Lumo::RowLoopRasterizer rowLoops;
    Scene scene(&rowLoops);
    const std::vector<uint32_t> drawn = scene.Pixels();
    ASSERT_GE(scene.device->PresentTarget(scene.target.get(), DisplayRect{0, 0, kSize, kSize},
                                          DisplayRect{0, 0, kSize, kSize}, nullptr),
              0);
    std::vector<uint32_t> output;
    ASSERT_TRUE(scene.device->ReadOutput(output));
    for (size_t i = 0; i < drawn.size(); ++i) {
        ASSERT_EQ(output[i] | 0xFF000000u, drawn[i]) << "at " << i % kSize << "," << i / kSize;
    }
}

// A window's present stretches the target onto the window's own picture; its
// bytes are those of SDL's nearest stretch of the target, on black.
TEST(RowLoopDevice, AStretchedPresentOnAWindowIsSdlsNearestStretch) {
    WindowSettings settings;
    settings.title = "FenwoldStretchedPresent";
    settings.clientWidth = 100;
    settings.clientHeight = 90;
    std::string error;
    std::unique_ptr<Window> window = Window::Create(settings, &error);
    ASSERT_NE(window, nullptr) << error;
    Lumo::RowLoopRasterizer rowLoops;
    std::unique_ptr<RenderDevice> device =
        RenderDevice::CreateForWindow(*window, &error, &rowLoops);
    ASSERT_NE(device, nullptr) << error;
    ASSERT_EQ(device->OutputWidth(), 100);
    ASSERT_EQ(device->OutputHeight(), 90);
    std::shared_ptr<RenderTarget> target;
    ASSERT_GE(device->CreateTarget(kSize, kSize, target), 0);
    ASSERT_GE(device->SetTarget(target.get()), 0);
    auto picture = MakeTexture(*device, kSize, kSize, TextureFormat::A8R8G8B8,
                               RandomTexels(kSize * kSize, 5, false));
    Quad(*device, picture.get(), 0, 0, kSize, kSize, 0xFFFFFFFFu);
    std::vector<uint32_t> drawn(static_cast<size_t>(kSize) * kSize);
    ASSERT_GE(
        device->ReadPixels(target.get(), DisplayRect{0, 0, kSize, kSize}, drawn.data(), kSize), 0);

    const SDL_Rect from{2, 3, 40, 44};
    const SDL_Rect to{7, 4, 83, 77};
    // Twice: the second present shows the frame kept from the first.
    for (int present = 0; present < 2; ++present) {
        ASSERT_GE(device->PresentTarget(target.get(), DisplayRect{from.x, from.y, from.w, from.h},
                                        DisplayRect{to.x, to.y, to.w, to.h}, nullptr),
                  0);
    }
    std::vector<uint32_t> output;
    ASSERT_TRUE(device->ReadOutput(output));

    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(drawn.data(), kSize, kSize, 32,
                                                             kSize * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* expected =
        SDL_CreateRGBSurfaceWithFormat(0, 100, 90, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(source && expected);
    SDL_FillRect(expected, nullptr, 0xFF000000u);
    SDL_Rect fromCopy = from;
    SDL_Rect toCopy = to;
    ASSERT_EQ(SDL_SoftStretch(source, &fromCopy, expected, &toCopy), 0) << SDL_GetError();
    for (int y = 0; y < 90; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<uint8_t*>(expected->pixels) + y * expected->pitch);
        for (int x = 0; x < 100; ++x) {
            ASSERT_EQ(output[static_cast<size_t>(y) * 100 + x] | 0xFF000000u, row[x])
                << "at " << x << "," << y;
        }
    }
    SDL_FreeSurface(expected);
    SDL_FreeSurface(source);
}

}  // namespace RowLoopDeviceCases
