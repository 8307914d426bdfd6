// Rendering cases that once went wrong, one row each: run this table under
// AddressSanitizer as well (-DFENWOLD_SANITIZE=ON), where the storage cases
// would read past a pixel array or touch a freed image.
#include <gtest/gtest.h>

#include <SDL_events.h>

#include <string>
#include <vector>

#include "DisplayTestSupport.h"
#include "GoldenCompare.h"
#include "GoldenScene.h"
#include "platform/display/RenderDevice.h"
#include "render/D3DInterface.h"
#include "render/Graphics.h"

using namespace Lumo;
using LumoTest::MakeDisplay;
using LumoTest::MakePicture;

namespace {

uint32_t RepairPattern(int x, int y) {
    return 0xFF000000u | static_cast<uint32_t>((x * 37) & 0xFF) << 16 |
           static_cast<uint32_t>((y * 53) & 0xFF) << 8 | 0x20u;
}

// Two colours, so the picture palettizes; then a larger size, whose pixels
// must come out transparent black rather than from the old, smaller indices.
void ExpectSetSizeDropsThePalette(MemoryImage& image) {
    const uint32_t pixels[4] = {0xFF102030u, 0xFF405060u, 0xFF405060u, 0xFF102030u};
    image.SetBits(pixels, 2, 2, true);
    ASSERT_TRUE(image.Palettize());
    ASSERT_NE(image.mColorIndices, nullptr);
    image.SetSize(16, 12);
    EXPECT_EQ(image.mColorTable, nullptr);
    EXPECT_EQ(image.mColorIndices, nullptr);
    const uint32_t* bits = image.AccessPixels();
    for (int i = 0; i < 16 * 12; ++i) {
        ASSERT_EQ(bits[i], 0u) << i;
    }
    EXPECT_EQ(bits[16 * 12], MemoryImage::kBitsGuard);
}

void SetSizeOfAPalettizedMemoryImage() {
    MemoryImage image(static_cast<RenderHost*>(nullptr));
    ExpectSetSizeDropsThePalette(image);
}

void SetSizeOfAPalettizedSurfaceImage() {
    auto display = MakeDisplay(false);
    ASSERT_EQ(display->SetUpDisplay(nullptr, true), DDInterface::RESULT_OK);
    DDImage image(display.get());
    ExpectSetSizeDropsThePalette(image);
}

// A line whose end points truncate to one row but which rises inside it
// (5.9 at the left, 5.1 at the right) stays on that row.
void RisingAntiAliasedLineStaysOnItsRow() {
    MemoryImage image(static_cast<RenderHost*>(nullptr));
    const std::vector<uint32_t> black(16 * 12, 0xFF000000u);
    image.SetBits(black.data(), 16, 12, true);
    image.DrawLineAA(2.0, 5.9, 12.0, 5.1, Color(255, 255, 255), Image::DRAWMODE_NORMAL);
    const uint32_t* pixels = image.AccessPixels();
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Full coverage of opaque white over black: 255 x 255 / 256.
            const uint32_t expected = (y == 5 && x >= 2 && x <= 12) ? 0xFFFEFEFEu : 0xFF000000u;
            ASSERT_EQ(pixels[y * 16 + x], expected) << x << "," << y;
        }
    }
}

struct AspectCase {
    int desktopWidth;
    int desktopHeight;
    bool corrected;
    Rect presentation;
    int modeWidth;
    Platform::DisplayRect shownAt;
};

// 3D full screen fits the 4:3 picture to a wider desktop (pillar box at the
// desktop's size) and leaves a narrower one alone (the 800 x 600 mode is
// letter-boxed into it).
void ExpectFullScreenAspect(const AspectCase& c) {
    auto display = MakeDisplay(true);
    display->GetSystemProbe().desktopWidth = c.desktopWidth;
    display->GetSystemProbe().desktopHeight = c.desktopHeight;
    ASSERT_EQ(display->SetUpDisplay(nullptr, false), DDInterface::RESULT_OK)
        << display->mErrorString;
    EXPECT_EQ(display->mIsAspectCorrected, c.corrected);
    EXPECT_EQ(display->mPresentationRect, c.presentation);
    EXPECT_EQ(display->GetPrimarySurface()->Width(), c.modeWidth);
    EXPECT_EQ(display->OutputDestination(), c.shownAt);
}

void FullScreenAspectOnASixteenByNineDesktop() {
    ExpectFullScreenAspect(
        {1920, 1080, true, Rect(240, 0, 1440, 1080), 1920, {240, 0, 1440, 1080}});
}

void FullScreenAspectOnAFiveByFourDesktop() {
    ExpectFullScreenAspect({1280, 1024, false, Rect(0, 0, 800, 600), 800, {0, 32, 1280, 960}});
}

// The window's aspect switch widens a picture narrower than the aspect it
// names into a pillar box of that aspect.
void WindowedAspectSwitchWidensANarrowerPicture() {
    auto display = MakeDisplay(false);
    display->GetOptions().aspectHack = true;
    display->GetOptions().aspect = Ratio(16, 9);
    ASSERT_EQ(display->SetUpDisplay(nullptr, true), DDInterface::RESULT_OK);
    EXPECT_TRUE(display->mIsAspectCorrected);
    EXPECT_EQ(display->mDisplayWidth, 1066);
    EXPECT_EQ(display->mPresentationRect, Rect(133, 0, 800, 600));
    EXPECT_EQ(display->GetPrimarySurface()->Width(), 1066);
}

// Dropping a picture's 3D data frees its textures in the renderer: the
// picture then lives on without them, and the renderer keeps no pointer to
// it that a later clean-up would follow.
void DropD3DDataFreesTheTextures() {
    auto display = MakeDisplay(true);
    ASSERT_EQ(display->SetUpDisplay(nullptr, true), DDInterface::RESULT_OK);
    DDImage* screen = display->GetScreenDDImage();
    auto picture = MakePicture(display.get(), 24, 16, RepairPattern);
    screen->Blit(picture.get(), 0, 0, Rect(0, 0, 24, 16), Color::White, 0);
    ASSERT_NE(picture->mD3DData, nullptr);
    // Purged: only the textures hold the picture until the caches go.
    picture->ReleaseSystemBits();
    ASSERT_EQ(picture->mBits, nullptr);
    picture->DropAllCaches();
    EXPECT_EQ(picture->mD3DData, nullptr);
    ASSERT_NE(picture->mBits, nullptr);
    EXPECT_EQ(picture->mBits[5 * 24 + 7], RepairPattern(7, 5));

    screen->Blit(picture.get(), 100, 0, Rect(0, 0, 24, 16), Color::White, 0);
    ASSERT_NE(picture->mD3DData, nullptr);
    picture->DropD3DData();
    EXPECT_EQ(picture->mD3DData, nullptr);
    ASSERT_TRUE(display->Redraw(nullptr));
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(display->ReadScreen(pixels));
    EXPECT_EQ(LumoTest::At(pixels, 100 + 7, 5), RepairPattern(7, 5));
    picture.reset();
    // A renderer still listing the picture would free its data here.
    ASSERT_EQ(display->SetUpDisplay(nullptr, true), DDInterface::RESULT_OK);
}

// SDL resets the render targets (or the whole device) on its own; the test
// announces it as SDL does, by the event.
void AnnounceReset(Uint32 eventType) {
    SDL_Event event{};
    event.type = eventType;
    SDL_PushEvent(&event);
    SDL_FlushEvent(eventType);
}

// The frame in the 3D screen is lost: the display presents nothing until it
// is set up again, but stays in 3D, its pictures' textures are usable at once,
// and after the set-up the golden scene is drawn as before.
void ResetKeeps3DAndRedrawsTheGoldenScene(Uint32 eventType) {
    auto display = MakeDisplay(true);
    ASSERT_EQ(display->SetUpDisplay(nullptr, true), DDInterface::RESULT_OK);
    auto pictures = LumoTest::MakeGoldenPictures(display.get());
    LumoTest::DrawGoldenScene(display->GetScreenDDImage(), pictures);
    ASSERT_TRUE(display->Redraw(nullptr));

    AnnounceReset(eventType);
    EXPECT_FALSE(display->Redraw(nullptr));
    EXPECT_TRUE(display->Is3D());
    EXPECT_TRUE(D3DInterface::sErrorText.empty());
    // The textures were made again from their own copies of the texels.
    DDImage* screen = display->GetScreenDDImage();
    screen->Blit(pictures.cutout.get(), 0, 0, Rect(0, 0, 48, 48), Color::White, 0);
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(display->ReadScreen(pixels));
    EXPECT_EQ(LumoTest::At(pixels, 20, 20), 0xFF000000u | (pictures.cutout->AccessPixels()[20 * 48 + 20]));
    EXPECT_EQ(LumoTest::At(pixels, 400, 300), 0xFF000000u);  // the rest of the frame is gone
    EXPECT_FALSE(display->Redraw(nullptr));

    // What the application does after a failed present.
    ASSERT_EQ(display->SetUpDisplay(nullptr, true), DDInterface::RESULT_OK);
    screen = display->GetScreenDDImage();
    ASSERT_TRUE(screen->Is3DScreen());
    LumoTest::DrawGoldenScene(screen, pictures);
    ASSERT_TRUE(display->Redraw(nullptr));
    ASSERT_TRUE(display->ReadScreen(pixels));
    const std::vector<uint32_t> golden =
        LumoTest::LoadGolden(LumoTest::GoldenPath("golden_3d.png"), pixels);
    ASSERT_EQ(golden.size(), pixels.size());
    LumoTest::ExpectWithinTolerance(LumoTest::Compare(pixels, golden));
}

void TargetResetKeeps3D() {
    ResetKeeps3DAndRedrawsTheGoldenScene(SDL_RENDER_TARGETS_RESET);
}

void DeviceResetKeeps3D() {
    ResetKeeps3DAndRedrawsTheGoldenScene(SDL_RENDER_DEVICE_RESET);
}

struct RepairedCase {
    const char* name;
    void (*check)();
};

class RepairedRenderingTest : public ::testing::TestWithParam<RepairedCase> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, RepairedRenderingTest,
    ::testing::Values(
        RepairedCase{"SetSizeOfAPalettizedMemoryImage", SetSizeOfAPalettizedMemoryImage},
        RepairedCase{"SetSizeOfAPalettizedSurfaceImage", SetSizeOfAPalettizedSurfaceImage},
        RepairedCase{"RisingAntiAliasedLineStaysOnItsRow", RisingAntiAliasedLineStaysOnItsRow},
        RepairedCase{"FullScreenAspectOnASixteenByNineDesktop",
                     FullScreenAspectOnASixteenByNineDesktop},
        RepairedCase{"FullScreenAspectOnAFiveByFourDesktop", FullScreenAspectOnAFiveByFourDesktop},
        RepairedCase{"WindowedAspectSwitchWidensANarrowerPicture",
                     WindowedAspectSwitchWidensANarrowerPicture},
        RepairedCase{"DropD3DDataFreesTheTextures", DropD3DDataFreesTheTextures},
        RepairedCase{"TargetResetKeeps3D", TargetResetKeeps3D},
        RepairedCase{"DeviceResetKeeps3D", DeviceResetKeeps3D}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(RepairedRenderingTest, BehavesSoundly) {
    GetParam().check();
}

}  // namespace
