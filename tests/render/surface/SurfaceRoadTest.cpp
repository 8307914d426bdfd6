// The surface image on the surface road of a 2D display at 32 bits, 5-6-5 and
// 5-5-5: road choice, the pixel loops on the screen and on off-screen
// pictures, the blit between surfaces, filtered stretching through a temporary
// picture, matrix blits, and the 3D screen's covered spans.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "../display/DisplayTestSupport.h"
#include "render/DDImage.h"
#include "render/DDInterface.h"

namespace {

using Lumo::Color;
using Lumo::DDImage;
using Lumo::DDInterface;
using Lumo::Rect;
using LumoTest::MakeDisplay;
using LumoTest::MakePicture;

enum class Depth { Bits32, Bits565, Bits555 };

std::string DepthName(Depth d) {
    return d == Depth::Bits32 ? "Bits32" : (d == Depth::Bits565 ? "Bits565" : "Bits555");
}

class SurfaceRoadTest : public ::testing::TestWithParam<Depth> {
protected:
    void SetUp() override {
        const Depth depth = GetParam();
        // The first argument is false here and true in the 3D test below, matching the Is3DScreen
        // checks. At 16 bits the last flag picks 5-5-5 over 5-6-5.
        display = MakeDisplay(false, depth == Depth::Bits32 ? 32 : 16, depth == Depth::Bits555);
        // A fatal failure in SetUp skips the test body, so every test in this suite runs only on a
        // working 2D screen.
        ASSERT_EQ(display->SetUpDisplay(nullptr, true), DDInterface::RESULT_OK)
            << display->mErrorString;
        screen = display->GetScreenDDImage();
        ASSERT_NE(screen, nullptr);
        ASSERT_FALSE(screen->Is3DScreen());
        // The screen surface's format is cached once; Pack, Unpack, Red, Green and Is16 all read
        // it.
        format = screen->GetSurface()->Format();
    }

    uint32_t Pixel(DDImage* image, int x, int y) { return image->GetSurface()->GetPixel(x, y); }
    uint32_t Pack(uint32_t argb) const { return Lumo::Platform::PackPixel(format, argb); }
    uint32_t Unpack(uint32_t pixel) const { return Lumo::Platform::UnpackPixel(format, pixel); }
    bool Is16() const { return format.bitsPerPixel == 16; }
    // Channel of a packed pixel, in its own bits.
    uint32_t Red(uint32_t p) const {
        // The red shift follows the layout: 11 for 5-6-5 (mask 0xF800), 10 for 5-5-5, 16 at 32
        // bits. For example, 5-6-5 white 0xFFFF masks to 0xF800, which shifts down to 31.
        return (p & format.redMask) >> (format.redMask == 0xF800 ? 11 : (Is16() ? 10 : 16));
    }
    // Green shifts by 5 in both 16-bit layouts and by 8 at 32 bits. Its maximum is 63 in 5-6-5 but
    // 31 in 5-5-5, so the tests compare green only with 0.
    uint32_t Green(uint32_t p) const { return (p & format.greenMask) >> (Is16() ? 5 : 8); }
    // Red has 5 bits in both 16-bit layouts, so one maximum of 31 serves both.
    uint32_t RedMax() const { return Is16() ? 31 : 255; }

    std::unique_ptr<DDInterface> display;
    DDImage* screen = nullptr;
    Lumo::Platform::PixelFormat format;
};

INSTANTIATE_TEST_SUITE_P(Depths, SurfaceRoadTest,
                         ::testing::Values(Depth::Bits32, Depth::Bits565, Depth::Bits555),
                         [](const auto& info) { return DepthName(info.param); });

TEST_P(SurfaceRoadTest, OpaqueWhiteFillOnTheScreen) {
    screen->FillRect(Rect(10, 10, 5, 5), Color::White, 0);
    // At 16 bits white sets every channel bit: 0xFFFF for 5-6-5, 0x7FFF for 5-5-5. At 32 bits this
    // road gives 254 per channel rather than 255. Column 9 lies outside the fill, which starts at
    // x = 10.
    const uint32_t expected = Is16() ? (format.greenMask == 0x7E0 ? 0xFFFFu : 0x7FFFu) : 0xFEFEFEu;
    EXPECT_EQ(Pixel(screen, 12, 12), expected);
    EXPECT_EQ(Pixel(screen, 9, 12), 0u);
    // The surface now holds the only copy of the picture.
    EXPECT_EQ(screen->mBits, nullptr);
}

// Clearing has no surface road; on the screen, whose surface is the display's,
// what the memory road draws reaches that surface before the next loop draws
// and before the present, and the surface is never let go.
TEST_P(SurfaceRoadTest, MemoryRoadOnTheScreenReachesItsSurface) {
    // The surface pointer is kept so the checks below can show that ClearRect and the following
    // fill reuse this same surface instead of replacing it.
    const Lumo::Platform::SurfacePtr surface = screen->PeekSurface();
    screen->FillRect(Rect(0, 0, 8, 2), Color::White, 0);
    const uint32_t white = Pixel(screen, 1, 1);
    screen->ClearRect(Rect(0, 0, 2, 2));
    EXPECT_EQ(screen->PeekSurface(), surface);
    screen->FillRect(Rect(6, 0, 2, 2), Color(0, 0, 255), 0);
    EXPECT_EQ(screen->PeekSurface(), surface);
    // The clear of columns 0–1 zeroed (1, 1). Column 3 keeps the first fill's white, and the blue
    // fill at columns 6–7 touches neither.
    EXPECT_EQ(Pixel(screen, 1, 1), 0u);
    EXPECT_EQ(Pixel(screen, 3, 1), white);
    EXPECT_EQ(screen->mBits, nullptr);

    // Columns 2–3 are cleared only now. After the present, index 3 of row 0 must be black while
    // index 4 still shows the first fill; only the low 24 bits are compared, and Unpack turns the
    // native white into ARGB.
    screen->ClearRect(Rect(2, 0, 2, 2));
    ASSERT_TRUE(display->Redraw(nullptr));
    std::vector<uint32_t> shown;
    ASSERT_TRUE(display->ReadScreen(shown));
    EXPECT_EQ(shown[3] & 0xFFFFFF, 0u);
    EXPECT_EQ(shown[4] & 0xFFFFFF, Unpack(white) & 0xFFFFFF);
}

TEST_P(SurfaceRoadTest, AdditiveFillSaturatesOnTheScreen) {
    screen->FillRect(Rect(0, 0, 4, 4), Color(200, 10, 0), 0);
    // In mode 1 the red channel adds to what is there: 200 + 200 goes past the channel, so it
    // saturates at RedMax.
    screen->FillRect(Rect(0, 0, 4, 4), Color(200, 0, 0), 1);
    EXPECT_EQ(Red(Pixel(screen, 1, 1)), RedMax());
    // A draw mode other than 0 and 1 draws nothing.
    const uint32_t before = Pixel(screen, 1, 1);
    screen->FillRect(Rect(0, 0, 4, 4), Color(0, 255, 0), 2);
    EXPECT_EQ(Pixel(screen, 1, 1), before);
}

TEST_P(SurfaceRoadTest, VolatileWhiteBlendsWhileANonVolatileCopyIsExact) {
    auto white = MakePicture(display.get(), 4, 4, [](int, int) { return 0xFFFFFFFFu; });
    white->SetVolatile(true);
    screen->Blit(white.get(), 0, 0, Rect(0, 0, 4, 4), Color::White, 0);
    const uint32_t blended = Pixel(screen, 1, 1);
    if (Is16()) {
        // Volatile white is blended, not copied, and lands one step short of full: red 30 of 31 at
        // 16 bits, 254 per channel at 32 bits.
        EXPECT_EQ(Red(blended), 30u);
    } else {
        EXPECT_EQ(blended, 0x00FEFEFEu);
    }
    // Not volatile: the copy road (no surface of its own yet) is exact.
    auto plain = MakePicture(display.get(), 4, 4, [](int, int) { return 0xFFFFFFFFu; });
    screen->Blit(plain.get(), 10, 0, Rect(0, 0, 4, 4), Color::White, 0);
    // Comparing through Unpack(Pack(...)) matches the layout's own quantisation, so the copy road
    // is checked for exactness at every depth.
    EXPECT_EQ(Unpack(Pixel(screen, 11, 1)), Unpack(Pack(0xFFFFFFFF)));
    EXPECT_EQ(Red(Pixel(screen, 11, 1)), RedMax());
}

TEST_P(SurfaceRoadTest, SurfaceSourcesAreCopiedBetweenSurfacesWithTheirKey) {
    // Pixel 1 is fully transparent and the others are opaque red. PrepareSurface gives the picture
    // its own surface, so the blit goes surface to surface and the transparent pixel acts as the
    // key.
    auto keyed = MakePicture(display.get(), 4, 1,
                             [](int x, int) { return x == 1 ? 0x00000000u : 0xFFFF0000u; });
    ASSERT_TRUE(keyed->PrepareSurface());
    screen->FillRect(Rect(0, 0, 8, 8), Color(0, 0, 255), 0);
    const uint32_t blue = Pixel(screen, 1, 0);
    // Inside an open lock: the blit still lands and the lock stays as it was.
    ASSERT_TRUE(screen->LockSurface());
    screen->Blit(keyed.get(), 0, 0, Rect(0, 0, 4, 1), Color::White, 0);
    EXPECT_EQ(screen->mLockCount, 1);
    EXPECT_TRUE(screen->PeekSurface()->IsLocked());
    ASSERT_TRUE(screen->UnlockSurface());
    EXPECT_EQ(Red(Pixel(screen, 0, 0)), RedMax());
    EXPECT_EQ(Pixel(screen, 1, 0), blue);  // the transparent pixel is keyed out
    EXPECT_EQ(Red(Pixel(screen, 2, 0)), RedMax());
}

TEST_P(SurfaceRoadTest, PartialAlphaSourcesTakeTheNativeRoad) {
    auto soft = MakePicture(display.get(), 2, 1,
                            [](int x, int) { return x == 0 ? 0x80FF0000u : 0xFFFF0000u; });
    screen->Blit(soft.get(), 0, 0, Rect(0, 0, 2, 1), Color::White, 0);
    // An alpha of 0x80 (128/255) over black gives about half red: 255·128/255 = 128 at 32 bits and
    // 31·128/255 ≈ 16 at 16 bits. RedMax/2 + 1 with a tolerance of 1 covers both.
    EXPECT_NEAR(Red(Pixel(screen, 0, 0)), RedMax() / 2 + 1, 1);
    EXPECT_EQ(Red(Pixel(screen, 1, 0)), RedMax());
    // A source with partial alpha gets no surface of its own, unlike the keyed source above.
    EXPECT_EQ(soft->PeekSurface(), nullptr);  // no surface for partial alpha
}

TEST_P(SurfaceRoadTest, HorizontalLineBecomesAFill) {
    // The endpoints are given right to left and are fractional. Columns 3 through 10 of row 5 must
    // be lit, and row 4 stays empty, so the fill is exactly one pixel high.
    screen->DrawLine(10.7, 5.2, 3.2, 5.2, Color::White, 0);
    for (int x = 0; x < 14; ++x) {
        EXPECT_EQ(Pixel(screen, x, 5) != 0, x >= 3 && x <= 10) << x;
    }
    EXPECT_EQ(Pixel(screen, 5, 4), 0u);
}

TEST_P(SurfaceRoadTest, DiagonalLinesTakeThePixelLoops) {
    // The line's slope is 1/2, so at x = 2 it passes y = 1: (2, 1) is lit and (2, 0) is not.
    screen->DrawLine(0, 0, 4, 2, Color::White, 0);
    EXPECT_NE(Pixel(screen, 2, 1), 0u);
    EXPECT_EQ(Pixel(screen, 2, 0), 0u);
    // This short antialiased segment stays inside pixel (30, 30) and must not spill into column
    // 31.
    screen->DrawLineAA(30.2, 30.3, 30.8, 30.6, Color::White, 0);
    EXPECT_NE(Pixel(screen, 30, 30), 0u);
    EXPECT_EQ(Pixel(screen, 31, 30), 0u);
}

TEST_P(SurfaceRoadTest, OffScreenPicturesGetASurfaceAndLoseTheirMemoryForms) {
    // An opaque picture starts in memory (mBits). Drawing on it moves it to a surface and drops
    // the memory form.
    auto picture = MakePicture(display.get(), 8, 8, [](int, int) { return 0xFF000000u; });
    ASSERT_NE(picture->mBits, nullptr);
    picture->FillRect(Rect(2, 2, 2, 2), Color(255, 0, 0), 0);
    EXPECT_NE(picture->PeekSurface(), nullptr);
    EXPECT_EQ(picture->mBits, nullptr);
    // Reading back gives the drawing.
    const uint32_t* pixels = picture->AccessPixels();
    ASSERT_NE(pixels, nullptr);
    // Index 2·8 + 2 is pixel (2, 2). The threshold of 240 leaves room for the low bits the 16-bit
    // layouts lose.
    EXPECT_GT((pixels[2 * 8 + 2] >> 16) & 0xFF, 240u);
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0u);
}

TEST_P(SurfaceRoadTest, TransparentDestinationsDrawInMemory) {
    // Column 0 is transparent, so the picture is not opaque. It keeps its memory form, and the
    // fill writes exact ARGB at index 1·4 + 1.
    auto picture = MakePicture(display.get(), 4, 4,
                               [](int x, int) { return x == 0 ? 0x00000000u : 0xFF000000u; });
    picture->FillRect(Rect(1, 1, 2, 2), Color(255, 0, 0), 0);
    EXPECT_EQ(picture->PeekSurface(), nullptr);
    ASSERT_NE(picture->mBits, nullptr);
    EXPECT_EQ(picture->mBits[1 * 4 + 1], 0xFFFF0000u);
}

TEST_P(SurfaceRoadTest, RotatedAtIntegerPositionDrawsTheInnerColumns) {
    // With angle 0 at the integer position (10, 10), the test expects only columns 11–14 of rows
    // 10–12 drawn: the first and last source columns and the last row are left empty.
    auto picture = MakePicture(display.get(), 6, 4, [](int, int) { return 0xFFFFFFFFu; });
    screen->BlitRotated(picture.get(), 10, 10, Rect(0, 0, 6, 4), Rect(0, 0, 800, 600), Color::White,
                        0, 0.0, 0, 0);
    EXPECT_EQ(Pixel(screen, 10, 10), 0u);
    EXPECT_NE(Pixel(screen, 11, 10), 0u);
    EXPECT_NE(Pixel(screen, 14, 12), 0u);
    EXPECT_EQ(Pixel(screen, 15, 10), 0u);
    EXPECT_EQ(Pixel(screen, 11, 13), 0u);
}

TEST_P(SurfaceRoadTest, QuickStretchIsNearestAndFilteredStretchHonoursTintAndMode) {
    auto picture = MakePicture(display.get(), 2, 1,
                               [](int x, int) { return x == 0 ? 0xFFFFFFFFu : 0xFF000000u; });
    // Quick stretching 2 pixels to 8 is nearest-pixel: destination columns 0–3 take the white
    // source pixel and 4–7 the black one.
    picture->SetVolatile(true);  // no surface of its own: the pixel loops stretch
    screen->BlitStretched(picture.get(), Rect(0, 0, 8, 2), Rect(0, 0, 2, 1), Rect(0, 0, 800, 600),
                          Color::White, 0, true);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(Red(Pixel(screen, x, 0)), x < 4 ? RedMax() : 0u) << x;
    }
    // Filtered, tinted red: green is gone, red is blended across the middle.
    screen->BlitStretched(picture.get(), Rect(0, 10, 8, 2), Rect(0, 0, 2, 1), Rect(0, 0, 800, 600),
                          Color(255, 0, 0), 0, false);
    EXPECT_GT(Red(Pixel(screen, 0, 10)), RedMax() * 9 / 10);
    EXPECT_EQ(Green(Pixel(screen, 0, 10)), 0u);
    const uint32_t middle = Red(Pixel(screen, 4, 10));
    EXPECT_GT(middle, 0u);
    EXPECT_LT(middle, RedMax());
    // Filtered, additive: added onto what is there.
    screen->FillRect(Rect(0, 20, 8, 2), Color(0, 0, 128), 0);
    screen->BlitStretched(picture.get(), Rect(0, 20, 8, 2), Rect(0, 0, 2, 1), Rect(0, 0, 800, 600),
                          Color::White, 1, false);
    const uint32_t added = Unpack(Pixel(screen, 0, 20));
    EXPECT_GT((added >> 16) & 0xFF, 200u);
    EXPECT_GT(added & 0xFF, 200u);
}

TEST_P(SurfaceRoadTest, MatrixBlitAndTrianglesAreVisible) {
    auto picture = MakePicture(display.get(), 4, 4, [](int, int) { return 0xFF00FF00u; });
    // The 4×4 green picture is rotated by 0.5 rad and scaled by 3, so it covers about 12 pixels
    // around (100, 100). The point (120, 100), 20 pixels away, stays empty.
    Lumo::Matrix3 matrix;
    matrix.Rotate(0.5f);
    matrix.Scale(3, 3);
    screen->BlitTransformed(picture.get(), 100, 100, matrix, Rect(0, 0, 800, 600), Color::White, 1,
                            Rect(0, 0, 4, 4), true);
    EXPECT_GT(Green(Pixel(screen, 100, 100)), 0u);
    EXPECT_EQ(Pixel(screen, 120, 100), 0u);
    // This right triangle has legs of 20 and is offset to (200, 200). Pixel (203, 203) is inside
    // it, while (218, 218) lies past the hypotenuse, since 18 + 18 > 20.
    const Lumo::TexVertex triangles[1][3] = {
        {Lumo::TexVertex(0, 0, 0, 0), Lumo::TexVertex(20, 0, 1, 0), Lumo::TexVertex(0, 20, 0, 1)}};
    screen->DrawTexturedTriangles(picture.get(), triangles, 1, Rect(0, 0, 800, 600), Color::White,
                                  0, 200, 200, false);
    EXPECT_EQ(Unpack(Pixel(screen, 203, 203)), Unpack(Pack(0xFF00FF00)));
    EXPECT_EQ(Pixel(screen, 218, 218), 0u);
}

TEST_P(SurfaceRoadTest, CoveredSpansOnTheScreen) {
    screen->FillRect(Rect(0, 0, 10, 2), Color::White, 0);
    const uint8_t coverage[4] = {255, 0, 128, 255};
    // Span fields are row, column, length, as the 3D test's checks show: row 1, columns 2–5. The
    // coverage block's origin is (2, 1), 4 wide and 1 high.
    const Lumo::Span spans[1] = {{1, 2, 4}};
    screen->FillSpansCovered(spans, 1, Color(0, 0, 0, 255), 0, coverage, 2, 1, 4, 1);
    // Full coverage at column 2 turns white to black, while coverage 0 at column 3 and column 6
    // outside the span keep row 0's white.
    EXPECT_LT(Red(Pixel(screen, 2, 1)), 2u);
    EXPECT_EQ(Pixel(screen, 3, 1), Pixel(screen, 3, 0));  // coverage 0: unchanged
    EXPECT_EQ(Pixel(screen, 6, 1), Pixel(screen, 6, 0));  // outside the span
}

TEST(SurfaceRoad3DTest, CoveredSpansOnThe3DScreenLeaveTheCallersSpans) {
    auto display = MakeDisplay(true, 32, false);
    ASSERT_EQ(display->SetUpDisplay(nullptr, true), DDInterface::RESULT_OK)
        << display->mErrorString;
    DDImage* screen = display->GetScreenDDImage();
    ASSERT_TRUE(screen->Is3DScreen());
    const uint8_t coverage[3 * 2] = {255, 255, 255, 255, 255, 255};
    // Two full-coverage spans, 3 pixels each from column 30, cover rows 40 and 41.
    Lumo::Span spans[2] = {{40, 30, 3}, {41, 30, 3}};
    screen->FillSpansCovered(spans, 2, Color(255, 0, 0), 0, coverage, 30, 40, 3, 2);
    // After the call the caller's span array must still hold its original rows and columns.
    EXPECT_EQ(spans[0].mY, 40);
    EXPECT_EQ(spans[0].mX, 30);
    EXPECT_EQ(spans[1].mY, 41);
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(display->ReadScreen(pixels));
    // The read-back screen is 800 pixels wide. Column 31 is inside the span and column 34 is past
    // its end at 32.
    EXPECT_GT((pixels[40 * 800 + 31] >> 16) & 0xFF, 200u);
    EXPECT_EQ(pixels[40 * 800 + 34] & 0xFFFFFF, 0u);
}

TEST(SurfaceRoadNoDisplayTest, WithoutADisplayEverythingDrawsInMemory) {
    // With no display, no surface can exist, so both the fill and the transformed blit must work
    // on mBits.
    DDImage image(static_cast<DDInterface*>(nullptr));
    std::vector<uint32_t> pixels(16, 0xFF000000);
    image.SetBits(pixels.data(), 4, 4, true);
    image.FillRect(Rect(0, 0, 2, 2), Color(255, 0, 0), 0);
    ASSERT_NE(image.mBits, nullptr);
    EXPECT_EQ(image.mBits[0], 0xFFFF0000u);
    Lumo::Matrix3 identity;
    auto source = std::make_unique<Lumo::MemoryImage>(nullptr);
    std::vector<uint32_t> green(4, 0xFF00FF00);
    source->SetBits(green.data(), 2, 2, true);
    // The identity matrix places the 2×2 green source at (3, 3). Only pixel (3, 3) falls inside
    // the 4×4 image, at index 3·4 + 3.
    image.BlitTransformed(source.get(), 3, 3, identity, Rect(0, 0, 4, 4), Color::White, 0,
                          Rect(0, 0, 2, 2), false);
    EXPECT_EQ(image.AccessPixels()[3 * 4 + 3], 0xFF00FF00u);
}

}  // namespace
