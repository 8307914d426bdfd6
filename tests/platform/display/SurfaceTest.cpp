/*
 * Exercises the software Surface and SurfaceDevice. It covers locking and pixel packing per
 * PixelFormat, colour-keyed and plain copies, clipped and stretched Blt, surface loss and Restore,
 * and the video-memory budget that SurfaceDevice applies when creating surfaces. A parameterised
 * suite runs one round-trip test over three formats, each case carrying the packed value of opaque
 * red in that format.
 */
#include <gtest/gtest.h>

#include "platform/display/Surface.h"

using namespace Lumo::Platform;

namespace {

// One format under test. name labels the test instance, and packedRed is opaque red as that format
// packs it.
struct FormatCase {
    const char* name;
    PixelFormat format;
    uint32_t packedRed;
};

class SurfaceFormatTest : public ::testing::TestWithParam<FormatCase> {};

}  // namespace

TEST_P(SurfaceFormatTest, LockGivesPitchAndMasksAndPixelsRoundTrip) {
    const FormatCase& c = GetParam();
    // Width 7 gives 14 row bytes in the 16-bit formats, so pitch, at least 14 and a multiple of 4,
    // must be padded to 16 or more.
    Surface surface(7, 3, c.format, false);
    SurfaceLock lock;
    ASSERT_GE(surface.Lock(lock), 0);
    EXPECT_EQ(lock.width, 7);
    EXPECT_EQ(lock.pitch % 4, 0);
    EXPECT_GE(lock.pitch, 7 * c.format.BytesPerPixel());
    EXPECT_EQ(lock.format.redMask, c.format.redMask);
    // A second Lock while the surface is locked is refused with kSurfaceBusy rather than nested.
    EXPECT_EQ(surface.Lock(lock), DisplayError::kSurfaceBusy);
    ASSERT_GE(surface.Unlock(), 0);
    EXPECT_EQ(PackPixel(c.format, 0xFFFF0000u), c.packedRed);
    // Only alpha and the top five red bits are compared, since the five-bit formats lose the low
    // three bits of red.
    EXPECT_EQ(UnpackPixel(c.format, c.packedRed) & 0xFFF80000u, 0xFFF80000u);
    surface.SetPixel(6, 2, c.packedRed);
    EXPECT_EQ(surface.GetPixel(6, 2), c.packedRed);
}

INSTANTIATE_TEST_SUITE_P(Formats, SurfaceFormatTest,
                         ::testing::Values(FormatCase{"argb", PixelFormat::Rgb32(), 0xFF0000u},
                                           FormatCase{"565", PixelFormat::Rgb565(), 0xF800u},
                                           FormatCase{"555", PixelFormat::Rgb555(), 0x7C00u}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Surface, FiveBitChannelReadsBackWithLowBitsZero) {
    // The five red bits 11111 of 0xF800 widen to 0xF8, with the low three bits zero rather than
    // filled to 0xFF.
    EXPECT_EQ(UnpackPixel(PixelFormat::Rgb565(), 0xF800u), 0xFFF80000u);
    EXPECT_EQ(UnpackPixel(PixelFormat::Rgb555(), 0x03E0u), 0xFF00F800u);
}

TEST(Surface, KeyedBltSkipsKeyPixelsAndPlainBltCopiesAll) {
    const PixelFormat f = PixelFormat::Rgb565();
    Surface source(2, 1, f, false);
    source.SetPixel(0, 0, 0x1234);
    source.SetPixel(1, 0, 0x0001);
    // Pixel 1 holds the key value 0x0001. With the key flag true it is skipped and the
    // destination's 0x7777 shows through.
    source.SetSourceColorKey(0x0001);
    Surface dest(2, 1, f, false);
    dest.Fill(nullptr, 0x7777);
    ASSERT_GE(dest.BltFast(0, 0, source, DisplayRect{0, 0, 2, 1}, true), 0);
    EXPECT_EQ(dest.GetPixel(0, 0), 0x1234u);
    EXPECT_EQ(dest.GetPixel(1, 0), 0x7777u);
    ASSERT_GE(dest.BltFast(0, 0, source, DisplayRect{0, 0, 2, 1}, false), 0);
    EXPECT_EQ(dest.GetPixel(1, 0), 0x0001u);
}

TEST(Surface, BltOutsideTheSurfaceIsRefusedUnlessAClipperCutsIt) {
    const PixelFormat f = PixelFormat::Rgb32();
    Surface source(4, 4, f, false);
    source.Fill(nullptr, 0xABCDEF);
    Surface dest(8, 8, f, false);
    // x 6 plus width 4 reaches column 10 of an 8-wide surface.
    const DisplayRect outside{6, 6, 4, 4};
    EXPECT_EQ(dest.Blt(&outside, source, nullptr, false), DisplayError::kInvalidRect);
    dest.SetClipRect(DisplayRect{0, 0, 8, 8});
    // With the clip rectangle the blt is cut to rows and columns 6 and 7, and only those change;
    // (5, 5) keeps the new surface's zero.
    ASSERT_GE(dest.Blt(&outside, source, nullptr, false), 0);
    EXPECT_EQ(dest.GetPixel(7, 7), 0xABCDEFu);
    EXPECT_EQ(dest.GetPixel(5, 5), 0u);
}

TEST(Surface, StretchedBltScalesByNearestPixel) {
    const PixelFormat f = PixelFormat::Rgb32();
    Surface source(2, 1, f, false);
    source.SetPixel(0, 0, 1);
    source.SetPixel(1, 0, 2);
    Surface dest(4, 2, f, false);
    // Null rectangles mean whole surfaces, so 2x1 is stretched to 4x2. Destination column i takes
    // source column trunc(i * 2 / 4): columns 0 and 1 get 1, columns 2 and 3 get 2.
    ASSERT_GE(dest.Blt(nullptr, source, nullptr, false), 0);
    EXPECT_EQ(dest.GetPixel(1, 1), 1u);
    EXPECT_EQ(dest.GetPixel(2, 0), 2u);
}

TEST(Surface, LostSurfacesRefuseLocksAndBlitsUntilRestored) {
    SurfaceDevice device(PixelFormat::Rgb565());
    SurfacePtr a;
    ASSERT_GE(device.CreateSurface(4, 4, false, a), 0);
    a->Fill(nullptr, 0x1111);
    device.LoseAllSurfaces();
    SurfaceLock lock;
    EXPECT_EQ(a->Lock(lock), DisplayError::kSurfaceLost);
    EXPECT_EQ(a->Fill(nullptr, 1), DisplayError::kSurfaceLost);
    // Restore makes the surface usable again but does not bring back the 0x1111 fill.
    ASSERT_GE(a->Restore(), 0);
    EXPECT_GE(a->Lock(lock), 0);
    EXPECT_EQ(a->GetPixel(0, 0), 0u);  // what it showed is gone
}

TEST(Surface, VideoMemoryBudgetRefusesSurfacesThatDoNotFit) {
    SurfaceDevice device(PixelFormat::Rgb32());
    // The budget is exactly one 800x600 32-bit surface: 1,920,000 bytes.
    device.SetVideoMemoryBudget(800 * 600 * 4);
    SurfacePtr first;
    SurfacePtr second;
    ASSERT_GE(device.CreateSurface(800, 600, true, first), 0);
    EXPECT_EQ(device.CreateSurface(800, 600, true, second), DisplayError::kOutOfVideoMemory);
    EXPECT_GE(device.CreateSurface(800, 600, false, second), 0);  // system memory is not counted
    // Releasing the only pointer to the first surface returns its bytes to the budget.
    first.reset();
    EXPECT_GE(device.CreateSurface(800, 600, true, first), 0);
}
