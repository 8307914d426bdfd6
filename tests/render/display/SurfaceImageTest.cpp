// Surface images: surfaces made from memory pixels with colour keys, read
// back, released around changes; and the application's image services.
#include <gtest/gtest.h>

#include "DisplayTestSupport.h"
#include "TempDir.h"
#include "app/LumoAppBase.h"
#include "render/ImageHandle.h"
#include "render/imagelib/Image.h"
#include "render/imagelib/PictureWriter.h"

using namespace Lumo;
using LumoTest::MakeDisplay;
using LumoTest::MakePicture;

namespace {

// Builds a display without 3D at the given depth and sets the probed desktop depth to match before
// set-up, so the surfaces these tests make follow that depth. A set-up other than RESULT_OK fails
// the test, but the display is still returned.
std::unique_ptr<DDInterface> Display2D(int bits) {
    auto display = MakeDisplay(false, bits);
    display->GetSystemProbe().desktopBits = bits;
    EXPECT_EQ(display->SetUpDisplay(nullptr, true), DDInterface::RESULT_OK);
    return display;
}

}  // namespace

// GenerateSurface succeeds for a fully opaque picture, and that surface gets no source colour key.
// A picture with even one half-alpha column gets no surface at all.
TEST(SurfaceImage, OpaquePictureGetsASurfaceWithoutKeyAndPartialAlphaNone) {
    auto display = Display2D(32);
    auto opaque = MakePicture(display.get(), 4, 4, [](int, int) { return 0xFF102030u; });
    ASSERT_TRUE(opaque->GenerateSurface());
    uint32_t key = 0;
    EXPECT_FALSE(opaque->PeekSurface()->GetSourceColorKey(key));
    auto soft = MakePicture(display.get(), 4, 4,
                            [](int x, int) { return x == 0 ? 0x80FFFFFFu : 0xFF000000u; });
    EXPECT_FALSE(soft->GenerateSurface());
}

// At 16 bits, opaque red packs to 0xF800, so the transparent red cannot use that value as its key.
// The key falls back to 0. On read-back each five-bit channel is shifted up three places, so 0x1F
// comes back as 0xF8 with its low bits zero.
TEST(SurfaceImage, SixteenBitKeyAvoidsOpaqueCollisionsAndReadsBackTransparent) {
    auto display = Display2D(16);
    auto image = MakePicture(display.get(), 3, 1, [](int x, int) {
        return x == 0 ? 0x00FF0000u : (x == 1 ? 0xFFFF0000u : 0xFF0000FFu);
    });
    ASSERT_TRUE(image->GenerateSurface());
    uint32_t key = 1;
    ASSERT_TRUE(image->PeekSurface()->GetSourceColorKey(key));
    EXPECT_EQ(key, 0u);  // 0xF800 would collide with the opaque red
    EXPECT_EQ(image->PeekSurface()->GetPixel(0, 0), 0u);
    EXPECT_EQ(image->PeekSurface()->GetPixel(1, 0), 0xF800u);
    image->ReleaseSystemBits();  // 2D, wants a surface: only the surface is left
    ASSERT_EQ(image->mBits, nullptr);
    const uint32_t* pixels = image->AccessPixels();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[0], 0u);  // transparency survives the round trip
    EXPECT_EQ(pixels[1], 0xFFF80000u);
    EXPECT_EQ(pixels[2], 0xFF0000F8u);
}

// At 32 bits the key is the first transparent pixel's own value, zero alpha byte included. That
// same value is what the surface holds at that spot.
TEST(SurfaceImage, ThirtyTwoBitKeyIsTheFirstTransparentPixel) {
    auto display = Display2D(32);
    auto image = MakePicture(display.get(), 2, 2, [](int x, int y) {
        return x == 1 && y == 0 ? 0x00123456u : 0xFF654321u;
    });
    ASSERT_TRUE(image->GenerateSurface());
    uint32_t key = 0;
    ASSERT_TRUE(image->PeekSurface()->GetSourceColorKey(key));
    EXPECT_EQ(key, 0x00123456u);
    EXPECT_EQ(image->PeekSurface()->GetPixel(1, 0), 0x00123456u);
}

// With lost surfaces switched on, filling the new surface fails. GenerateSurface then reports
// false and keeps no surface, and it works again once losing is switched off.
TEST(SurfaceImage, SurfaceThatCannotBeLockedWhileFilledIsReleased) {
    auto display = Display2D(32);
    auto image = MakePicture(display.get(), 4, 4, [](int, int) { return 0xFFFFFFFFu; });
    display->GetSurfaceDevice()->SetLoseNewSurfaces(true);
    EXPECT_FALSE(image->GenerateSurface());
    EXPECT_EQ(image->PeekSurface(), nullptr);
    display->GetSurfaceDevice()->SetLoseNewSurfaces(false);
    EXPECT_TRUE(image->GenerateSurface());
}

// Locks nest, so the surface stays locked until every lock has its unlock. SetBits with true drops
// the surface, and a regenerated one holds the new pixels without the alpha byte.
TEST(SurfaceImage, NestedLocksCountAndChangesReleaseTheSurface) {
    auto display = Display2D(32);
    auto image = MakePicture(display.get(), 4, 4, [](int, int) { return 0xFF000000u; });
    ASSERT_TRUE(image->LockSurface());
    ASSERT_TRUE(image->LockSurface());
    image->UnlockSurface();
    EXPECT_TRUE(image->PeekSurface()->IsLocked());
    image->UnlockSurface();
    EXPECT_FALSE(image->PeekSurface()->IsLocked());
    const uint32_t white[16] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                                0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                                0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                                0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    image->SetBits(white, 4, 4, true);
    EXPECT_EQ(image->PeekSurface(), nullptr);
    ASSERT_TRUE(image->GenerateSurface());
    EXPECT_EQ(image->PeekSurface()->GetPixel(3, 3), 0xFFFFFFu);
}

// The 3D screen image refuses both locking and unlocking. Releasing its system bits leaves its
// surface in place.
TEST(SurfaceImage, ThreeDScreenRefusesLocksAndReadBack) {
    auto display = MakeDisplay(true);
    ASSERT_EQ(display->SetUpDisplay(nullptr, true), DDInterface::RESULT_OK);
    DDImage* screen = display->GetScreenDDImage();
    EXPECT_FALSE(screen->LockSurface());
    EXPECT_FALSE(screen->UnlockSurface());
    EXPECT_TRUE(DDImage::IsImage3DScreen(screen));
    screen->ReleaseSystemBits();  // nothing for the screen
    EXPECT_NE(screen->PeekSurface(), nullptr);
}

TEST(SurfaceImage, PurgeIn2DBuildsTheNativeDataOfTheDisplayAndFreesThePixels) {
    // Partial alpha keeps the picture out of a surface, and it was never drawn:
    // the purge itself must build the native data in the display's format.
    for (int bits : {32, 16}) {
        // Tags each failure with the depth being tried.
        SCOPED_TRACE(bits);
        auto display = Display2D(bits);
        auto image = MakePicture(display.get(), 2, 1,
                                 [](int x, int) { return x == 0 ? 0x80FF0000u : 0xFFFFFFFFu; });
        image->ReleaseSystemBits();
        EXPECT_EQ(image->mBits, nullptr);
        ASSERT_NE(image->mNativeAlphaData, nullptr);
        EXPECT_EQ(image->mNativeFormat, display.get());
        // Opaque white becomes the alpha byte plus all three of the display's channel masks. At 16
        // bits, red and blue keep five bits and green six, so the read-back below sets the lost
        // low bits (0x07, 0x03, 0x07) before comparing with white.
        EXPECT_EQ(image->mNativeAlphaData[1],
                  0xFF000000u | display->mRedMask | display->mGreenMask | display->mBlueMask);
        // Drawing reads it back from the native data.
        EXPECT_EQ(image->AccessPixels()[1] | 0x00070307u, 0xFFFFFFFFu);
    }
}

// In 3D, releasing the system bits keeps mBits and builds no native data until a texture exists.
// Once a blit has made mD3DData, the same release frees mBits.
TEST(SurfaceImage, PurgeIn3DWaitsForTheTextures) {
    auto display = MakeDisplay(true);
    ASSERT_EQ(display->SetUpDisplay(nullptr, true), DDInterface::RESULT_OK);
    auto image = MakePicture(display.get(), 2, 1, [](int, int) { return 0x80FF0000u; });
    image->ReleaseSystemBits();
    EXPECT_NE(image->mBits, nullptr);
    EXPECT_EQ(image->mNativeAlphaData, nullptr);
    display->GetScreenDDImage()->Blit(image.get(), 0, 0, Rect(0, 0, 2, 1), Color::White, 0);
    ASSERT_NE(image->mD3DData, nullptr);
    image->ReleaseSystemBits();
    EXPECT_EQ(image->mBits, nullptr);
}

// The clear calls on the 3D screen change nothing: the change count stays put and no mBits appear.
// After a redraw, (15,15), inside the cleared rectangle, still shows the blue fill.
TEST(SurfaceImage, ClearingThe3DScreenDoesNothing) {
    auto display = MakeDisplay(true);
    ASSERT_EQ(display->SetUpDisplay(nullptr, true), DDInterface::RESULT_OK);
    DDImage* screen = display->GetScreenDDImage();
    screen->FillRect(Rect(0, 0, 800, 600), Color(0, 0, 255), 0);
    const int changes = screen->mBitsChangedCount;
    screen->ClearAll();
    screen->ClearRect(Rect(10, 10, 20, 20));
    EXPECT_EQ(screen->mBitsChangedCount, changes);
    EXPECT_EQ(screen->mBits, nullptr);
    ASSERT_TRUE(display->Redraw(nullptr));
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(display->ReadScreen(pixels));
    EXPECT_EQ(LumoTest::At(pixels, 15, 15), 0xFF0000FFu);
}

namespace {

// Makes a temporary folder the home and writes a 3x2 PNG of the single opaque colour 0xFF336699
// into it.
class ImageServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        home.UseAsHome();
        ImageLib::Image picture;
        ASSERT_TRUE(picture.Allocate(3, 2));
        for (int i = 0; i < 6; ++i) {
            picture.GetPixels()[i] = 0xFF336699u;
        }
        // Kept for the tests, which load this file by path.
        path = (home.Path() / "Leaf.png").string();
        ASSERT_TRUE(ImageLib::SavePng(path, picture));
    }

    LumoTest::TempDir home;
    std::string path;
};

}  // namespace

// Shared images are found by path regardless of case, and by their second key. Entries outlive
// their handles until PurgeUnusedSharedImages, which removes only those no handle holds.
TEST_F(ImageServicesTest, SameFileInOtherCaseSharesOneEntryUntilThePurge) {
    LumoAppBase app;
    ImageHandle first;
    ImageHandle second;
    ImageHandle other;
    bool created = false;
    app.FindOrLoadSharedImage(first, path, "", created);
    EXPECT_TRUE(created);
    std::string upper = path;
    // Leaf.png is eight characters long, so this turns only the file name upper case and leaves
    // the folder path as written.
    upper.replace(upper.size() - 8, 8, "LEAF.PNG");
    app.FindOrLoadSharedImage(second, upper, "", created);
    EXPECT_FALSE(created);
    EXPECT_EQ(first.GetDDImage(), second.GetDDImage());
    // A different second key gives a second entry for the same file.
    app.FindOrLoadSharedImage(other, path, "tinted", created);
    EXPECT_TRUE(created);
    ASSERT_NE(first.GetDDImage(), nullptr);
    EXPECT_EQ(first.GetDDImage()->mWidth, 3);
    EXPECT_EQ(app.mSharedImageMap.size(), 2u);

    first.Release();
    second.Release();
    // With no handles left, the entry is still found without loading again.
    EXPECT_EQ(app.mSharedImageMap.size(), 2u);  // survives until the purge
    ImageHandle again;
    app.FindOrLoadSharedImage(again, path, "", created);
    EXPECT_FALSE(created);
    again.Release();
    app.PurgeUnusedSharedImages();
    EXPECT_EQ(app.mSharedImageMap.size(), 1u);
    other.Release();
    app.PurgeUnusedSharedImages();
    EXPECT_TRUE(app.mSharedImageMap.empty());
}

// Shifts act modulo 256, so 300 matches 44 and -1 matches 255. Grey has no hue and stays as it is,
// and the half alpha of the red pixel is kept while its colour changes.
TEST_F(ImageServicesTest, HueShiftWrapsAboveTwoFiftyFiveAndKeepsGrey) {
    LumoAppBase app;
    auto make = [&] {
        auto image = std::make_unique<DDImage>(&app);
        const uint32_t pixels[2] = {0xFF808080u, 0x80FF0000u};
        image->SetBits(pixels, 2, 1, true);
        return image;
    };
    auto a = make();
    auto b = make();
    auto c = make();
    auto d = make();
    app.ShiftImageHue(a.get(), 300);
    app.ShiftImageHue(b.get(), 44);
    app.ShiftImageHue(c.get(), -1);
    app.ShiftImageHue(d.get(), 255);
    EXPECT_EQ(a->AccessPixels()[0], 0xFF808080u);
    EXPECT_EQ(a->AccessPixels()[1], b->AccessPixels()[1]);
    EXPECT_EQ(c->AccessPixels()[1], d->AccessPixels()[1]);
    EXPECT_EQ(a->AccessPixels()[1] >> 24, 0x80u);
    EXPECT_NE(a->AccessPixels()[1], 0x80FF0000u);
}

TEST_F(ImageServicesTest, LoadAndDuplicateGiveSurfaceImages) {
    LumoAppBase app;
    std::unique_ptr<DDImage> loaded(app.LoadImageFile(path, true));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->mFilePath, path);
    std::unique_ptr<DDImage> copy(app.DuplicateImage(loaded.get()));
    // With the fixture's 0x33, 0x66 and 0x99: 51 x 255 / 256 = 50.8, 102 gives 101.6 and 153 gives
    // 152.4. Floored, these are 0x32, 0x65 and 0x98.
    ASSERT_EQ(copy->mWidth, 3);
    // The copy is drawn onto a new, fully transparent picture, which takes the
    // memory road's alpha-over blend: its full weight is 255/256, so every
    // channel of an opaque pixel comes out as floor(c x 255 / 256).
    EXPECT_EQ(copy->AccessPixels()[5], 0xFF326598u);
    // A path with no file behind it gives null.
    EXPECT_EQ(app.LoadImageFile(path + ".missing", true), nullptr);
}
