// The golden scene drawn through a Graphics into the display's own screen
// image, on the 3D road and on the surface road of a 2D display at 32 bits
// and at 5-6-5, compared with pictures made by this code
// (FENWOLD_UPDATE_GOLDEN=1 rewrites them).
// The surface road is exact integer arithmetic, so its pictures must match to
// the bit on every machine. The 3D road filters and blends as the SDL renderer
// does: every channel within 24 of the stored picture, and at most 1% of the
// pixels off by more than 2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "DisplayTestSupport.h"
#include "GoldenCompare.h"
#include "GoldenScene.h"
#include "X11Tests.h"
#include "platform/window/Window.h"

using namespace Lumo;

namespace {

using LumoTest::Compare;
using LumoTest::Difference;
using LumoTest::ExpectWithinTolerance;
using LumoTest::GoldenPath;
using LumoTest::LoadGolden;

constexpr int kWidth = LumoTest::kGoldenWidth;
constexpr int kHeight = LumoTest::kGoldenHeight;
constexpr int kMostPixelsOff = LumoTest::kGoldenMostPixelsOff;

struct GoldenCase {
    const char* name;
    bool use3D;
    int depth;
    const char* picture;
    bool exact;
};

// The same scene on the memory image's road: a picture without a display.
std::vector<uint32_t> DrawOnMemoryRoad(LumoTest::GoldenPictures& pictures) {
    DDImage canvas(nullptr);
    const std::vector<uint32_t> black(static_cast<size_t>(kWidth) * kHeight, 0xFF000000u);
    canvas.SetBits(black.data(), kWidth, kHeight, true);
    LumoTest::DrawGoldenScene(&canvas, pictures);
    const uint32_t* pixels = canvas.AccessPixels();
    return std::vector<uint32_t>(pixels, pixels + kWidth * kHeight);
}

class GoldenSceneTest : public ::testing::TestWithParam<GoldenCase> {};

INSTANTIATE_TEST_SUITE_P(
    Roads, GoldenSceneTest,
    ::testing::Values(GoldenCase{"ThreeD", true, 32, "golden_3d.png", false},
                      GoldenCase{"Surface32", false, 32, "golden_surface32.png", true},
                      GoldenCase{"Surface565", false, 16, "golden_surface565.png", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(GoldenSceneTest, MatchesItsPicture) {
    const GoldenCase& c = GetParam();
    auto display = LumoTest::MakeDisplay(c.use3D, c.depth);
    ASSERT_EQ(display->SetUpDisplay(nullptr, true), DDInterface::RESULT_OK)
        << display->mErrorString;
    DDImage* screen = display->GetScreenDDImage();
    ASSERT_EQ(screen->Is3DScreen(), c.use3D);
    auto pictures = LumoTest::MakeGoldenPictures(display.get());
    LumoTest::DrawGoldenScene(screen, pictures);
    if (!c.use3D) {
        // Everything went into the surface; no memory copy is left behind.
        EXPECT_EQ(screen->mBits, nullptr);
    }
    ASSERT_TRUE(display->Redraw(nullptr));
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(display->ReadScreen(pixels));
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth) * kHeight);

    const std::vector<uint32_t> golden = LoadGolden(GoldenPath(c.picture), pixels);
    ASSERT_EQ(golden.size(), pixels.size());
    const Difference d = Compare(pixels, golden);
    if (c.exact) {
        EXPECT_EQ(d.worst, 0) << c.picture;
    } else {
        ExpectWithinTolerance(d);
    }

    // What the output shows is the same picture; it widens 5-6-5 channels by
    // repeating their top bits where the read-back leaves zeros, so only the
    // surface's own bits are compared.
    std::vector<uint32_t> output;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(display->ReadOutput(output, width, height));
    ASSERT_EQ(width, kWidth);
    const uint32_t shownBits = c.depth == 16 ? 0xF8FCF8u : 0xFFFFFFu;
    EXPECT_EQ(output[123 * kWidth + 456] & shownBits, pixels[123 * kWidth + 456] & shownBits);

    if (!c.use3D && c.depth == 32) {
        // The memory image's code draws the same scene but for the pixel
        // loops' rounding.
        ExpectWithinTolerance(Compare(pixels, DrawOnMemoryRoad(pictures)));
    }
}

// The same scene on a real window's display, where the 3D road runs on the
// machine's own renderer (Mesa under Xvfb). Runs only when asked to, under an X
// server:  FENWOLD_TEST_X11=1 xvfb-run -a build/bin/test_render --gtest_filter='Roads/*Window*'
TEST_P(GoldenSceneTest, MatchesItsPictureInARealWindow) {
    if (!LumoTest::X11TestWanted()) {
        GTEST_SKIP() << "needs an X server and FENWOLD_TEST_X11=1 (run under xvfb-run)";
    }
    setenv("SDL_VIDEODRIVER", "x11", 1);
    const GoldenCase& c = GetParam();
    Platform::WindowSettings settings;
    settings.title = "FenwoldGoldenScene";
    settings.clientWidth = kWidth;
    settings.clientHeight = kHeight;
    std::string error;
    std::unique_ptr<Platform::Window> window = Platform::Window::Create(settings, &error);
    ASSERT_NE(window, nullptr) << error;
    window->Show(true);
    {
        auto display = LumoTest::MakeDisplay(c.use3D, c.depth);
        ASSERT_EQ(display->SetUpDisplay(window.get(), true), DDInterface::RESULT_OK)
            << display->mErrorString;
        DDImage* screen = display->GetScreenDDImage();
        ASSERT_EQ(screen->Is3DScreen(), c.use3D);
        auto pictures = LumoTest::MakeGoldenPictures(display.get());
        LumoTest::DrawGoldenScene(screen, pictures);
        ASSERT_TRUE(display->Redraw(nullptr));
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(display->ReadScreen(pixels));
        ASSERT_EQ(pixels.size(), static_cast<size_t>(kWidth) * kHeight);
        const std::vector<uint32_t> golden =
            LoadGolden(GoldenPath(c.picture), std::vector<uint32_t>(pixels));
        ASSERT_EQ(golden.size(), pixels.size());
        const Difference d = Compare(pixels, golden);
        if (c.exact) {
            EXPECT_EQ(d.worst, 0) << c.picture;
        } else {
            // The stored picture comes from SDL's software renderer, which
            // samples rotated pictures at the nearest texel where a real
            // renderer filters them; so here only the share of differing
            // pixels is bounded, not how far they differ.
            EXPECT_LE(d.offPixels, kMostPixelsOff);
        }
    }
}

}  // namespace
