// Image records of one picture in other variants: each variant is a shared
// picture of its own, which its record makes its own (its alpha picture),
// while the picture file is decoded once for them all; the same variant in
// other letter case is the same shared picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "../data/PakTestSupport.h"
#include "AppTestSupport.h"
#include "TempDir.h"
#include "assets/ResourceManager.h"
#include "platform/system/WorkCounts.h"
#include "render/DDImage.h"
#include "render/ImageHandle.h"
#include "render/imagelib/Image.h"
#include "render/imagelib/PictureWriter.h"

namespace {

namespace fs = std::filesystem;

void WritePicture(const fs::path& path, uint32_t pixel) {
    fs::create_directories(path.parent_path());
    ImageLib::Image picture;
    ASSERT_TRUE(picture.Allocate(4, 2));
    for (int i = 0; i < 8; ++i)
        picture.GetPixels()[i] = pixel + static_cast<uint32_t>(i);
    ASSERT_TRUE(ImageLib::SavePng(path.string(), picture));
}

class ImageVariantsTest : public testing::Test {
protected:
    void SetUp() override {
        mHome.UseAsHome();
        WritePicture(mFolder / "pictures/leaf.png", 0xFF102030u);
        WritePicture(mFolder / "pictures/other.png", 0xFF405060u);
        WritePicture(mFolder / "pictures/faint.png", 0xFF00000Au);
        WritePicture(mFolder / "pictures/strong.png", 0xFF0000C0u);
        LumoTest::WriteFile(mFolder / "manifest.xml",
                            "<ResourceManifest><Resources id=\"G\">"
                            "<Image id=\"Faint\" path=\"pictures/leaf.png\" variant=\"a\" "
                            "alphaimage=\"pictures/faint.png\"/>"
                            "<Image id=\"Other\" path=\"pictures/other.png\"/>"
                            "<Image id=\"Strong\" path=\"pictures/leaf.png\" variant=\"b\" "
                            "alphaimage=\"pictures/strong.png\"/>"
                            "<Image id=\"FaintAgain\" path=\"PICTURES\\Leaf.png\" variant=\"A\"/>"
                            "</Resources></ResourceManifest>");
    }

    LumoTest::TempDir mHome;
    LumoTest::TempDir mFolder;
    LumoTest::ScopedCurrentDir mCwd{mFolder.Path()};
};

TEST_F(ImageVariantsTest, EachVariantHasItsOwnPictureFromOneDecode) {
    LumoTest::TestApp app;
    Lumo::ResourceManager& manager = *app.mResourceManager;
    ASSERT_TRUE(manager.ParseResourcesFile("manifest.xml"));
    const uint64_t decodesBefore = Lumo::Platform::WorkDone(Lumo::Platform::Work::PictureDecode);
    ASSERT_TRUE(manager.LoadResources("G")) << manager.GetErrorText();
    // leaf.png once, other.png and the two alpha pictures.
    EXPECT_EQ(Lumo::Platform::WorkDone(Lumo::Platform::Work::PictureDecode) - decodesBefore, 4u);

    Lumo::DDImage* faint = manager.GetImageRef("Faint").GetDDImage();
    Lumo::DDImage* strong = manager.GetImageRef("Strong").GetDDImage();
    ASSERT_NE(faint, nullptr);
    ASSERT_NE(strong, nullptr);
    EXPECT_NE(faint, strong);
    EXPECT_EQ(manager.GetImageRef("FaintAgain").GetDDImage(), faint);
    const uint32_t* faintPixels = faint->AccessPixels();
    const uint32_t* strongPixels = strong->AccessPixels();
    ASSERT_NE(faintPixels, nullptr);
    ASSERT_NE(strongPixels, nullptr);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // The picture's colours, each record's alpha from its own alpha picture.
        EXPECT_EQ(faintPixels[i] & 0x00FFFFFFu, 0x102030u + static_cast<uint32_t>(i));
        EXPECT_EQ(strongPixels[i] & 0x00FFFFFFu, 0x102030u + static_cast<uint32_t>(i));
        EXPECT_EQ(faintPixels[i] >> 24, 0x0Au + static_cast<uint32_t>(i));
        EXPECT_EQ(strongPixels[i] >> 24, 0xC0u + static_cast<uint32_t>(i));
    }
}

}  // namespace
