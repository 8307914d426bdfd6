#include <gtest/gtest.h>

#include "ExtTestSupport.h"
#include "TempDir.h"
#include "ext/ResourceManager.h"
#include "render/DDImage.h"

namespace {

using namespace Lumo::Ext;

class ImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        mPath = (mFolder / "leaf.png").string();
        LumoTest::WritePicture(mFolder / "leaf.png", 2, 2, [](int x, int y) {
            return x == 0 && y == 0 ? 0xFF808080u : 0xFF40A020u;  // grey, then green
        });
    }

    uint32_t PixelOf(Lumo::DDImage* image, int index) { return image->AccessPixels()[index]; }

    LumoTest::RecordingExtHost mHost;
    LumoTest::TempDir mFolder;
    std::string mPath;
    ResourceManager& mManager = ResourceManager::Instance();
};

TEST_F(ImageCacheTest, TwoGetsShareOneImageUntilBothAreReleased) {
    Lumo::DDImage* first = mManager.GetImage(mPath);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(mManager.GetImage(mPath), first);
    EXPECT_EQ(mManager.GetReferenceCount(mPath), 2);
    EXPECT_EQ(mHost.mLoads, 1);

    mManager.ReleaseImage(first, 1);
    EXPECT_EQ(mManager.GetReferenceCount(mPath), 1);
    mManager.ReleaseImage(first, 1);
    EXPECT_EQ(mManager.GetReferenceCount(mPath), 0);

    Lumo::DDImage* again = mManager.GetImage(mPath);
    EXPECT_EQ(mHost.mLoads, 2);  // forgotten, so read again
    mManager.ReleaseImage(again, 1);
}

TEST_F(ImageCacheTest, GroupsGiveBackWhatTheyTook) {
    auto first = mManager.CreateResourceGroup();
    auto second = mManager.CreateResourceGroup();
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(first->LoadImage(mPath), nullptr);
    }
    ASSERT_NE(second->LoadImage(mPath), nullptr);
    EXPECT_EQ(mManager.GetReferenceCount(mPath), 4);
    first.reset();
    EXPECT_EQ(mManager.GetReferenceCount(mPath), 1);
    second.reset();
    EXPECT_EQ(mManager.GetReferenceCount(mPath), 0);
}

TEST_F(ImageCacheTest, AColourisedCopyLeavesNothingCached) {
    Lumo::DDImage* copy = mManager.GetColorizedImage(mPath, ColorizeParams{0, 0, 0});
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(mManager.GetReferenceCount(mPath), 0);

    // Brightness and contrast 0 change nothing after the hue step; the hue
    // step itself always runs, so coloured pixels are what a shift of 0 gives.
    Lumo::DDImage* reference = mHost.mApp.LoadImageFile(mPath, true);
    mHost.mApp.ShiftImageHue(reference, 0);
    EXPECT_EQ(PixelOf(copy, 0), 0xFF808080u);
    EXPECT_EQ(PixelOf(copy, 1), PixelOf(reference, 1));
    delete reference;
    mManager.ReleaseImage(copy, 1);  // never cached: deleted at once
}

struct ContrastCase {
    int brightness;
    int contrast;
    uint32_t grey;   // the result for the grey pixel 0x80
    uint32_t green;  // the result for the pixel 0x40A020
};

TEST_F(ImageCacheTest, BrightnessAndContrastFollowEachChannelsRange) {
    // The scan over the two pixels: red 0x40..0x80 (half 32), blue 0x20..0x80
    // (half 48); green only rises (0x80, then 0xA0), so its minimum stays 255
    // and its half is (0xA0 - 255) / 2 = -47.
    const ContrastCase cases[] = {
        {0, 0, 0xFF808080u, 0xFF40A020u},
        {16, 0, 0xFF909090u, 0xFF50B030u},
        // Fully flat: every channel becomes its half, clamped.
        {0, -100, 0xFF200030u, 0xFF200030u},
        // A contrast of 100 steepens as far as it can instead of dividing by 0.
        {0, 100, 0xFFFFFFFFu, 0xFFFFFF00u},
    };
    for (const ContrastCase& c : cases) {
        Lumo::DDImage image;
        image.SetSize(2, 1);
        image.AccessPixels()[0] = 0xFF808080u;
        image.AccessPixels()[1] = 0xFF40A020u;
        ApplyBrightnessContrast(image, c.brightness, c.contrast);
        EXPECT_EQ(image.AccessPixels()[0], c.grey) << c.brightness << " " << c.contrast;
        EXPECT_EQ(image.AccessPixels()[1], c.green) << c.brightness << " " << c.contrast;
    }
}

TEST_F(ImageCacheTest, AFailedLoadIsReportedUntilIgnored) {
    auto group = mManager.CreateResourceGroup();
    EXPECT_EQ(group->LoadImage("missing.png"), nullptr);
    ASSERT_EQ(mHost.mReports.size(), 1u);
    EXPECT_EQ(mHost.mReports[0], "Error: could not load image from file 'missing.png'\nContinue?");

    mHost.mAnswer = Lumo::Platform::DialogAnswer::Ignore;
    EXPECT_EQ(group->LoadImage("missing.png"), nullptr);
    EXPECT_EQ(group->LoadImage("missing.png"), nullptr);
    EXPECT_EQ(mHost.mReports.size(), 2u);  // silenced after the Ignore
}

}  // namespace
