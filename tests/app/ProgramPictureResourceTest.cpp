/*
 * Checks how the resource manager loads images whose path starts with "!", side by side with an
 * image read from disk. SetUp writes a 6 by 2 PNG into a temporary folder. Parse wraps the given
 * Image entries in a one-group manifest that points at that folder and parses it. Each test then
 * loads group G and inspects the resulting images or the error text.
 */
#include <gtest/gtest.h>

#include <string>

#include "AppTestSupport.h"
#include "TempDir.h"
#include "assets/ResourceManager.h"
#include "render/DDImage.h"
#include "render/imagelib/Image.h"
#include "render/imagelib/PictureWriter.h"

namespace {

// Image resources loaded through the application's own shared pictures: a
// path starting with "!" is a picture the program fills itself, which starts
// empty.
class ProgramPictureResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        mHome.UseAsHome();
        ImageLib::Image picture;
        ASSERT_TRUE(picture.Allocate(6, 2));
        // 12 pixels, one for each pixel of the 6 by 2 picture.
        for (int i = 0; i < 12; ++i)
            picture.GetPixels()[i] = 0xFF808080u;
        ASSERT_TRUE(ImageLib::SavePng((mFolder / "strip.png").string(), picture));
    }

    // Parses a manifest of one group "G" holding the images given.
    Lumo::ResourceManager& Parse(const std::string& images) {
        LumoTest::WriteFile(mFolder / "manifest.xml",
                            "<ResourceManifest><Resources id=\"G\"><SetDefaults path=\"" +
                                mFolder.Path().string() + "\"/>" + images +
                                "</Resources></ResourceManifest>");
        Lumo::ResourceManager& manager = *mApp.mResourceManager;
        EXPECT_TRUE(manager.ParseResourcesFile((mFolder / "manifest.xml").string()))
            << manager.GetErrorText();
        // The manager is handed back even when parsing failed, so the test still goes on to
        // LoadResources.
        return manager;
    }

    LumoTest::TempDir mHome;
    LumoTest::TempDir mFolder;
    LumoTest::TestApp mApp;
};

TEST_F(ProgramPictureResourceTest, AProgramPictureLoadsEmptyWithItsCels) {
    Lumo::ResourceManager& manager =
        Parse("<Image id=\"canvas\" path=\"!canvas\"/>"
              "<Image id=\"sheet\" path=\"!sheet\" rows=\"2\" cols=\"3\"/>"
              "<Image id=\"strip\" path=\"strip.png\" cols=\"3\"/>");
    ASSERT_TRUE(manager.LoadResources("G")) << manager.GetErrorText();
    Lumo::DDImage* canvas = manager.GetImageRef("canvas").GetDDImage();
    ASSERT_NE(canvas, nullptr);
    // A program picture starts with no width, yet the sheet below still keeps its 2 rows and 3
    // columns.
    EXPECT_EQ(canvas->mWidth, 0);
    Lumo::DDImage* sheet = manager.GetImageRef("sheet").GetDDImage();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->mNumRows, 2);
    EXPECT_EQ(sheet->mNumCols, 3);
    EXPECT_NE(manager.GetImageRef("strip").GetDDImage(), nullptr);
}

TEST_F(ProgramPictureResourceTest, AReadPictureStillNeedsAPixelPerCel) {
    // Seven columns across the 6 pixel wide strip leave less than a pixel per cel, so loading
    // fails. The 3 columns in the test above give 2 pixels to each cel.
    Lumo::ResourceManager& manager = Parse("<Image id=\"strip\" path=\"strip.png\" cols=\"7\"/>");
    EXPECT_FALSE(manager.LoadResources("G"));
    EXPECT_EQ(manager.GetErrorText(), "Too many cels: " + (mFolder / "strip.png").string());
}

}  // namespace
