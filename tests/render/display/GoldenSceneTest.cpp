// The golden scene on both roads, compared with PNGs made by this code.
// Tolerance: every channel within 24 of the stored picture, and at most 1%
// of the pixels off by more than 2 (filtering and blending round differently
// between SDL renderers). FENWOLD_UPDATE_GOLDEN=1 rewrites the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "DisplayTestSupport.h"
#include "GoldenScene.h"
#include "render/imagelib/Image.h"
#include "render/imagelib/PictureLoader.h"
#include "render/imagelib/PictureWriter.h"

using namespace Lumo;

namespace {

std::string GoldenPath(const char* name) {
    const char* root = std::getenv("FENWOLD_TEST_DATA");
    return std::string(root ? root : "tests/data") + "/display/" + name;
}

void CheckAgainstGolden(const std::vector<uint32_t>& pixels, const char* name) {
    const std::string path = GoldenPath(name);
    if (std::getenv("FENWOLD_UPDATE_GOLDEN") != nullptr) {
        ImageLib::Image out;
        ASSERT_TRUE(out.Allocate(800, 600));
        for (size_t i = 0; i < pixels.size(); ++i) {
            out.GetPixels()[i] = pixels[i] | 0xFF000000u;
        }
        ASSERT_TRUE(ImageLib::SavePng(path, out));
    }
    std::unique_ptr<ImageLib::Image> golden = ImageLib::LoadPicture(path, false);
    ASSERT_NE(golden, nullptr) << path;
    ASSERT_EQ(golden->GetWidth(), 800);
    ASSERT_EQ(golden->GetHeight(), 600);
    int offPixels = 0;
    int worst = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        int diff = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            diff = std::max(diff, std::abs(static_cast<int>((pixels[i] >> shift) & 0xFF) -
                                           static_cast<int>((golden->GetPixels()[i] >> shift) & 0xFF)));
        }
        worst = std::max(worst, diff);
        offPixels += diff > 2 ? 1 : 0;
    }
    EXPECT_LE(worst, 24);
    EXPECT_LE(offPixels, 800 * 600 / 100);
}

void DrawAndCompare(bool use3D, const char* name) {
    auto display = LumoTest::MakeDisplay(use3D);
    ASSERT_EQ(display->SetUpDisplay(nullptr, true), DDInterface::RESULT_OK);
    ASSERT_EQ(display->GetScreenDDImage()->Is3DScreen(), use3D);
    auto pictures = LumoTest::MakeGoldenPictures(display.get());
    LumoTest::DrawGoldenScene(display->GetScreenDDImage(), pictures);
    ASSERT_TRUE(display->Redraw(nullptr));
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(display->ReadScreen(pixels));
    CheckAgainstGolden(pixels, name);
    // What the output shows is the same picture.
    std::vector<uint32_t> output;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(display->ReadOutput(output, width, height));
    ASSERT_EQ(width, 800);
    EXPECT_EQ(output[123 * 800 + 456] & 0xFFFFFF, pixels[123 * 800 + 456] & 0xFFFFFF);
}

}  // namespace

TEST(GoldenScene, ThreeDRoadMatchesItsPicture) { DrawAndCompare(true, "golden_3d.png"); }

TEST(GoldenScene, SurfaceRoadMatchesItsPicture) { DrawAndCompare(false, "golden_surface.png"); }
