// The golden scene drawn through a Graphics on the surface road of a 2D
// display at 32 bits and at 5-6-5, compared with pictures made by this code
// (FENWOLD_UPDATE_GOLDEN=1 rewrites them), and at 32 bits also with the
// display's own surface-road picture of the same scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../display/GoldenScene.h"
#include "SurfaceRoadScreen.h"
#include "render/imagelib/Image.h"
#include "render/imagelib/PictureLoader.h"
#include "render/imagelib/PictureWriter.h"

namespace {

using namespace Lumo;

std::string GoldenPath(const std::string& folder, const char* name) {
    const char* root = std::getenv("FENWOLD_TEST_DATA");
    return std::string(root ? root : "tests/data") + "/" + folder + "/" + name;
}

// Worst channel difference and the number of pixels off by more than 2.
void Compare(const std::vector<uint32_t>& pixels, const std::string& path, int& worst,
             int& offPixels) {
    worst = 0;
    offPixels = 0;
    std::unique_ptr<ImageLib::Image> golden = ImageLib::LoadPicture(path, false);
    ASSERT_NE(golden, nullptr) << path;
    ASSERT_EQ(golden->GetWidth(), 800);
    ASSERT_EQ(golden->GetHeight(), 600);
    for (size_t i = 0; i < pixels.size(); ++i) {
        int diff = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            diff = std::max(diff,
                            std::abs(static_cast<int>((pixels[i] >> shift) & 0xFF) -
                                     static_cast<int>((golden->GetPixels()[i] >> shift) & 0xFF)));
        }
        worst = std::max(worst, diff);
        offPixels += diff > 2 ? 1 : 0;
    }
}

std::vector<uint32_t> DrawScene(int depth) {
    auto display = std::make_unique<DDInterface>(nullptr);
    display->GetOptions().width = 800;
    display->GetOptions().height = 600;
    display->GetOptions().colorDepth = depth;
    display->GetSystemProbe().desktopWidth = 1680;
    display->GetSystemProbe().desktopHeight = 1050;
    display->GetSystemProbe().desktopBits = depth;
    display->GetSystemProbe().refreshRate = 60;
    display->Set3D(false);
    std::vector<uint32_t> pixels;
    EXPECT_EQ(display->SetUpDisplay(nullptr, true), DDInterface::RESULT_OK);
    if (display->GetDrawSurface() == nullptr) {
        return pixels;
    }
    {
        LumoTest::SurfaceRoadScreen screen(display.get());
        screen.SetSurface(display->GetDrawSurface());
        screen.ForceTransparencyMode(false, false);
        auto pictures = LumoTest::MakeGoldenPictures(display.get());
        LumoTest::DrawGoldenScene(&screen, pictures);
        // Everything went into the surface; no memory copy is left behind.
        EXPECT_EQ(screen.mBits, nullptr);
    }
    EXPECT_TRUE(display->Redraw(nullptr));
    EXPECT_TRUE(display->ReadScreen(pixels));
    for (uint32_t& p : pixels) {
        p |= 0xFF000000u;
    }
    return pixels;
}

void CheckScene(int depth, const char* name) {
    const std::vector<uint32_t> pixels = DrawScene(depth);
    ASSERT_EQ(pixels.size(), 800u * 600u);
    const std::string path = GoldenPath("surface", name);
    if (std::getenv("FENWOLD_UPDATE_GOLDEN") != nullptr) {
        ImageLib::Image out;
        ASSERT_TRUE(out.Allocate(800, 600));
        std::copy(pixels.begin(), pixels.end(), out.GetPixels());
        ASSERT_TRUE(ImageLib::SavePng(path, out));
    }
    // The surface road is exact integer arithmetic: the picture is the same
    // on every machine.
    int worst = 0, off = 0;
    Compare(pixels, path, worst, off);
    EXPECT_EQ(worst, 0) << name;
    if (depth == 32) {
        // The display's surface-road picture, drawn in memory and copied in,
        // differs only by the per-pixel loops' rounding.
        Compare(pixels, GoldenPath("display", "golden_surface.png"), worst, off);
        EXPECT_LE(worst, 24);
        EXPECT_LE(off, 800 * 600 / 100);
    }
}

TEST(SurfaceGolden, ThirtyTwoBitScreenMatchesItsPicture) {
    CheckScene(32, "golden_surface32.png");
}

TEST(SurfaceGolden, SixteenBitScreenMatchesItsPicture) {
    CheckScene(16, "golden_surface565.png");
}

}  // namespace
