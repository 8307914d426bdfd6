/*
 * Checks how MemoryImage keeps its picture. SetBits copies the pixels and writes a guard word
 * after them, AdoptBits takes over a decoded ImageLib picture's buffer, and the transparency flags
 * follow the alpha values unless forced. Palettize swaps the pixels for a palette of at most 256
 * colours plus indices, and asking for the pixels undoes it. The derived forms are run-length
 * alpha, additive runs, and native premultiplied data for a NativeDisplay (built here for 32-bit
 * and 5-6-5 layouts). They are made on request, kept when ReleaseSystemBits drops the pixels,
 * freed by drawing and DropSoftwareCaches, and duplicated by the copy constructor.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "render/MemoryImage.h"
#include "render/NativeDisplay.h"
#include "render/imagelib/Image.h"

namespace Lumo {
namespace {

// Eight bits per channel in the usual ARGB byte positions, so native pixels keep the full channel
// values.
NativeDisplay Display32() {
    NativeDisplay d;
    d.mRGBBits = 32;
    d.mRedMask = 0xFF0000;
    d.mGreenMask = 0xFF00;
    d.mBlueMask = 0xFF;
    d.mRedBits = d.mGreenBits = d.mBlueBits = 8;
    d.mRedShift = 16;
    d.mGreenShift = 8;
    d.mBlueShift = 0;
    return d;
}

// A 5-6-5 layout, so native data made through it drops the low bits of every channel.
NativeDisplay Display565() {
    NativeDisplay d;
    d.mRGBBits = 16;
    d.mRedMask = 0xF800;
    d.mGreenMask = 0x07E0;
    d.mBlueMask = 0x001F;
    d.mRedBits = 5;
    d.mGreenBits = 6;
    d.mBlueBits = 5;
    d.mRedShift = 11;
    d.mGreenShift = 5;
    d.mBlueShift = 0;
    return d;
}

void SetPixels(MemoryImage& image, const std::vector<uint32_t>& pixels, int width, int height) {
    image.SetBits(pixels.data(), width, height, true);
}

// Reads through AccessPixels rather than mBits, so palettized or purged images get their pixels
// rebuilt first.
std::vector<uint32_t> Pixels(MemoryImage& image) {
    const uint32_t* bits = image.AccessPixels();
    return std::vector<uint32_t>(bits, bits + image.mWidth * image.mHeight);
}

// A fresh 4×3 image is zeroed, and the word just past its 12 pixels holds the guard value.
TEST(MemoryImageTest, NewImageIsTransparentBlackWithGuard) {
    MemoryImage image(nullptr);
    image.SetSize(4, 3);
    const uint32_t* bits = image.AccessPixels();
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(bits[i], 0u) << i;
    }
    EXPECT_EQ(bits[12], 0x4BEEFADEu);
    EXPECT_TRUE(image.mHasTrans);
    EXPECT_TRUE(image.mHasAlpha);
}

TEST(MemoryImageTest, SetBitsCopiesStoresGuardAndCountsChange) {
    MemoryImage image(nullptr);
    const std::vector<uint32_t> pixels = {0xFF000001, 0x80000002, 0x00000003};
    SetPixels(image, pixels, 3, 1);
    EXPECT_EQ(Pixels(image), pixels);
    EXPECT_EQ(image.mBits[3], MemoryImage::kBitsGuard);
    EXPECT_EQ(image.mBitsChangedCount, 1);
    EXPECT_TRUE(image.mHasTrans);
    EXPECT_TRUE(image.mHasAlpha);

    // Its own pixel array changes nothing, not even the change count.
    image.SetBits(image.mBits, 3, 1, true);
    EXPECT_EQ(image.mBitsChangedCount, 1);
}

// A decoded picture's pixels become the image's own without a copy; the
// picture is left empty and the palette of the old pixels is gone.
TEST(MemoryImageTest, AdoptBitsTakesOverAPicturesPixels) {
    ImageLib::Image picture;
    ASSERT_TRUE(picture.AllocateForOverwrite(2, 2));
    const std::vector<uint32_t> pixels = {0xFF102030, 0xFF102030, 0x00000000, 0xFF405060};
    std::copy(pixels.begin(), pixels.end(), picture.GetPixels());
    const uint32_t* decoded = picture.GetPixels();

    MemoryImage image(nullptr);
    SetPixels(image, {0xFF000001, 0xFF000002}, 2, 1);
    // Palettizing first gives the image a colour table, so the test can see AdoptBits drop it.
    ASSERT_TRUE(image.Palettize());
    // TakePixels hands the buffer over; mBits must then be that same pointer, with the guard word
    // written at index 4.
    image.AdoptBits(picture.TakePixels(), 2, 2, true);

    EXPECT_EQ(picture.GetPixels(), nullptr);
    EXPECT_EQ(picture.GetWidth(), 0);
    EXPECT_EQ(image.mBits, decoded);
    EXPECT_EQ(image.mColorTable, nullptr);
    EXPECT_EQ(Pixels(image), pixels);
    EXPECT_EQ(image.mBits[4], MemoryImage::kBitsGuard);
    // The alphas are only 0 and 255, so there is transparency but no partial alpha.
    EXPECT_TRUE(image.mHasTrans);
    EXPECT_FALSE(image.mHasAlpha);

    // Nothing to take: the image stays as it is.
    image.AdoptBits(nullptr, 2, 2, true);
    EXPECT_EQ(image.mBits, decoded);
}

// Null data with a positive size and a negative width are both refused and leave the image empty.
TEST(MemoryImageTest, SetBitsRefusesBadSizes) {
    MemoryImage image(nullptr);
    image.SetBits(nullptr, 5, 5, true);
    image.SetBits(nullptr, -1, 5, true);
    EXPECT_EQ(image.mWidth, 0);
    EXPECT_EQ(image.mBits, nullptr);
}

TEST(MemoryImageTest, TransparencyFlags) {
    // An image with no pixels, once its flags are updated, counts as transparent but without
    // partial alpha.
    MemoryImage bare(nullptr);
    bare.FlagBitsChanged();
    bare.UpdateTransparencyFlags();
    EXPECT_TRUE(bare.mHasTrans);
    EXPECT_FALSE(bare.mHasAlpha);

    MemoryImage opaque(nullptr);
    SetPixels(opaque, {0xFF123456, 0xFF000000}, 2, 1);
    EXPECT_FALSE(opaque.mHasTrans);
    EXPECT_FALSE(opaque.mHasAlpha);

    MemoryImage forced(nullptr);
    // Forcing before SetBits keeps both flags false even over pixels with alpha 0 and 0x80, so the
    // forced mode outlasts later pixel loads.
    forced.ForceTransparencyMode(false, false);
    SetPixels(forced, {0x00000000, 0x80FFFFFF}, 2, 1);
    EXPECT_FALSE(forced.mHasTrans);
    EXPECT_FALSE(forced.mHasAlpha);
}

TEST(MemoryImageTest, BuildPaletteInOrderOfFirstAppearance) {
    const uint32_t a = 0xFFFFFFFF, b = 0x10000000, c = 0x80FF0000;  // A > C > B
    // Runs of one colour, also across the end of a row, and colours coming back.
    const uint32_t pixels[] = {a, b, b, a, a, c, c, b};
    uint8_t indices[8];
    uint32_t palette[256] = {};
    // The 4×2 picture gives the palette a, b, c in first-seen order even though c sorts between
    // them by value, and each index points back to its pixel's entry.
    ASSERT_TRUE(MemoryImage::BuildPalette(pixels, 4, 2, indices, palette));
    EXPECT_EQ(palette[0], a);
    EXPECT_EQ(palette[1], b);
    EXPECT_EQ(palette[2], c);
    EXPECT_EQ(std::vector<uint8_t>(indices, indices + 8),
              (std::vector<uint8_t>{0, 1, 1, 0, 0, 2, 2, 1}));
}

TEST(MemoryImageTest, PalettizeLimitIs256Colours) {
    std::vector<uint32_t> pixels(257);
    for (uint32_t i = 0; i < 257; ++i) {
        // i·977 stays below 2^24 and differs for every i below 257, so this gives 257 distinct
        // opaque colours.
        pixels[i] = 0xFF000000 | (i * 977);
    }
    MemoryImage tooMany(nullptr);
    SetPixels(tooMany, pixels, 257, 1);
    EXPECT_FALSE(tooMany.Palettize());
    EXPECT_NE(tooMany.mBits, nullptr);
    EXPECT_EQ(tooMany.mColorTable, nullptr);
    EXPECT_FALSE(tooMany.mWantPal);

    // Dropping one leaves exactly 256 colours in a 16×16 picture, the most Palettize accepts;
    // success frees mBits.
    pixels.pop_back();
    MemoryImage exact(nullptr);
    SetPixels(exact, pixels, 16, 16);
    ASSERT_TRUE(exact.Palettize());
    EXPECT_EQ(exact.mBits, nullptr);
    EXPECT_TRUE(exact.mWantPal);
    EXPECT_TRUE(exact.Palettize());  // already palettized

    // Asking for the pixels ends the palette form and gives the picture back.
    EXPECT_EQ(Pixels(exact), pixels);
    EXPECT_EQ(exact.mColorTable, nullptr);
    EXPECT_EQ(exact.mColorIndices, nullptr);
}

TEST(MemoryImageTest, UnusedPaletteEntriesDoNotChangeFlags) {
    // Two opaque colours: the 254 unused entries must not read as transparent.
    MemoryImage image(nullptr);
    SetPixels(image, {0xFF102030, 0xFF405060, 0xFF102030}, 3, 1);
    ASSERT_TRUE(image.Palettize());
    image.FlagBitsChanged();
    image.UpdateTransparencyFlags();
    EXPECT_FALSE(image.mHasTrans);
    EXPECT_FALSE(image.mHasAlpha);
}

TEST(MemoryImageTest, RunLengthAlphaRows) {
    MemoryImage image(nullptr);
    // Row 0: classes 255, 255, 255, 0, 0; row 1: runs never continue across rows.
    SetPixels(image,
              {0xFF000000, 0xFF111111, 0xFF222222, 0x00000000, 0x00FFFFFF,  //
               0x00000000, 0x80000000, 0x40000000, 0xFF000000, 0xFF000000},
              5, 2);
    // Each entry counts the pixels left in its run, itself included, with alphas grouped as 255, 0
    // or partial. Row 1 gives 1 for the lone 0, then 2, 1 for 0x80 and 0x40 together, then 2, 1
    // for the two opaque pixels.
    const uint8_t* runs = image.GetRLAlphaData();
    EXPECT_EQ(std::vector<uint8_t>(runs, runs + 10),
              (std::vector<uint8_t>{3, 2, 1, 2, 1, 1, 2, 1, 2, 1}));
}

TEST(MemoryImageTest, LongRunsAreCappedAt255) {
    MemoryImage image(nullptr);
    SetPixels(image, std::vector<uint32_t>(300, 0xFFFFFFFF), 300, 1);
    const uint8_t* runs = image.GetRLAlphaData();
    // Each entry is the remaining run length capped at 255: 300 − 45 = 255 is the last full value
    // and 300 − 46 = 254 the first below it. The 1-wide image below gives 1 for every row.
    for (int i = 0; i < 46; ++i) {
        EXPECT_EQ(runs[i], 255) << i;
    }
    EXPECT_EQ(runs[46], 254);
    EXPECT_EQ(runs[299], 1);

    MemoryImage narrow(nullptr);
    SetPixels(narrow, {0xFF000000, 0x00000000, 0x80000000}, 1, 3);
    const uint8_t* column = narrow.GetRLAlphaData();
    EXPECT_EQ(std::vector<uint8_t>(column, column + 3), (std::vector<uint8_t>{1, 1, 1}));
}

TEST(MemoryImageTest, RunLengthAdditiveSeparatesBlack) {
    NativeDisplay display = Display32();
    MemoryImage image(nullptr);
    SetPixels(image, {0x00FFFFFF, 0xFF000000, 0xFF000001, 0x80FFFFFF}, 4, 1);
    // Pixels that add nothing (alpha 0 or opaque black) form one class and the rest another,
    // whatever their alpha: 0x00FFFFFF and 0xFF000000 run together (2, 1), as do 0xFF000001 and
    // 0x80FFFFFF.
    const uint8_t* runs = image.GetRLAdditiveData(&display);
    EXPECT_EQ(std::vector<uint8_t>(runs, runs + 4), (std::vector<uint8_t>{2, 1, 2, 1}));
}

TEST(MemoryImageTest, NativeDataPremultipliesAndReadsBack32) {
    NativeDisplay display = Display32();
    MemoryImage image(nullptr);
    SetPixels(image, {0x80FF0000, 0xFF123456, 0x00FFFFFF}, 3, 1);
    const uint32_t* native = image.GetNativeAlphaData(&display);
    // Red 255 at alpha 0x80 becomes 255·128/255 = 128 (0x80), and an alpha-0 pixel becomes all
    // zero.
    EXPECT_EQ(native[0], 0x80800000u);
    EXPECT_EQ(native[1], 0xFF123456u);
    EXPECT_EQ(native[2], 0x00000000u);

    // Purged in 2D: the native data holds the picture, the pixels go.
    image.ReleaseSystemBits();
    EXPECT_EQ(image.mBits, nullptr);
    EXPECT_NE(image.mNativeAlphaData, nullptr);
    // Read back from the premultiplied data, red returns as 0xFE rather than 0xFF, and the alpha-0
    // pixel's white is gone; opaque pixels come back exactly.
    EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{0x80FE0000, 0xFF123456, 0x00000000}));
}

TEST(MemoryImageTest, NativeDataOn16BitDisplayKeepsChannelDepth) {
    NativeDisplay display = Display565();
    MemoryImage image(nullptr);
    SetPixels(image, {0xFFFFFFFF, 0xFF123456}, 2, 1);
    const uint32_t* native = image.GetNativeAlphaData(&display);
    // The native word keeps the alpha in the top byte and the 5-6-5 colour in the low 16 bits,
    // 0xFFFF for white.
    EXPECT_EQ(native[0], 0xFF00FFFFu);
    // Low bits are cut, not rounded: 0x12 → 0x10 and 0x56 → 0x50 keep 5 bits, while green 0x34
    // keeps its top 6 unchanged.
    image.ReleaseSystemBits();
    // Each channel comes back reduced to 5, 6 and 5 bits.
    EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{0xFFF8FCF8, 0xFF103450}));
}

TEST(MemoryImageTest, PalettizedNativeTableHas256Entries) {
    NativeDisplay display = Display32();
    MemoryImage image(nullptr);
    SetPixels(image, {0xFF0000FF, 0x80FFFFFF, 0xFF0000FF}, 3, 1);
    ASSERT_TRUE(image.Palettize());
    // For a palettized image the native data is a table indexed by colour index, one entry for
    // each of the 256 possible indices.
    const uint32_t* native = image.GetNativeAlphaData(&display);
    EXPECT_EQ(native[image.mColorIndices[0]], 0xFF0000FFu);
    EXPECT_EQ(native[255], 0xFF000000u);  // an unused entry: opaque black
    image.ReleaseSystemBits();
    EXPECT_NE(image.mColorTable, nullptr);  // the native table needs the palette
}

// Drawing raises mBitsChangedCount by one and frees the derived caches, so none of them can
// describe the old pixels.
TEST(MemoryImageTest, DrawingDropsCachesAndCounts) {
    NativeDisplay display = Display32();
    MemoryImage image(nullptr);
    SetPixels(image, {0xFFFFFFFF, 0xFFFFFFFF}, 2, 1);
    image.GetNativeAlphaData(&display);
    image.GetRLAlphaData();
    const int before = image.mBitsChangedCount;
    image.ClearAll();
    EXPECT_EQ(image.mBitsChangedCount, before + 1);
    EXPECT_EQ(image.mNativeAlphaData, nullptr);
    EXPECT_EQ(image.mRLAlphaData, nullptr);
    EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{0, 0}));
}

// With the pixels purged, dropping the native cache must first rebuild the pixels from it, or the
// picture would be lost; the opaque pixels come back exactly.
TEST(MemoryImageTest, DropCachesKeepThePicture) {
    NativeDisplay display = Display32();
    MemoryImage image(nullptr);
    SetPixels(image, {0xFF010203, 0xFF040506}, 2, 1);
    image.GetNativeAlphaData(&display);
    image.ReleaseSystemBits();
    ASSERT_EQ(image.mBits, nullptr);
    image.DropSoftwareCaches();
    EXPECT_EQ(image.mNativeAlphaData, nullptr);
    EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{0xFF010203, 0xFF040506}));
}

// Resizing a palettized image discards the table and indices and leaves 8×8 transparent black
// pixels.
TEST(MemoryImageTest, SetSizeOnPalettizedImageDropsOldPalette) {
    MemoryImage image(nullptr);
    SetPixels(image, {0xFF010203, 0xFF040506}, 2, 1);
    ASSERT_TRUE(image.Palettize());
    image.SetSize(8, 8);
    EXPECT_EQ(image.mColorTable, nullptr);
    EXPECT_EQ(Pixels(image), std::vector<uint32_t>(64, 0));
}

TEST(MemoryImageTest, CopyIsDeepAndLeavesSourceAsItWas) {
    NativeDisplay display = Display32();
    MemoryImage source(nullptr);
    SetPixels(source, {0xFF010203, 0x80040506}, 2, 1);
    source.GetNativeAlphaData(&display);
    source.ReleaseSystemBits();
    ASSERT_EQ(source.mBits, nullptr);

    // The source holds only native data; the copy gets rebuilt pixels with its own guard word and
    // its own native buffer, while the source keeps mBits null.
    MemoryImage copy(source);
    EXPECT_EQ(source.mBits, nullptr);
    ASSERT_NE(copy.mBits, nullptr);
    EXPECT_NE(copy.mNativeAlphaData, source.mNativeAlphaData);
    EXPECT_EQ(copy.mNativeAlphaData[1], source.mNativeAlphaData[1]);
    EXPECT_EQ(copy.mBits[2], MemoryImage::kBitsGuard);
    EXPECT_EQ(copy.mBitsChangedCount, source.mBitsChangedCount);

    MemoryImage palettized(nullptr);
    SetPixels(palettized, {0xFF010203, 0xFF040506}, 2, 1);
    ASSERT_TRUE(palettized.Palettize());
    // A palettized source gives a palettized copy with mBits null, whose pixels still read back
    // whole.
    MemoryImage paletteCopy(palettized);
    EXPECT_EQ(paletteCopy.mBits, nullptr);
    EXPECT_EQ(Pixels(paletteCopy), (std::vector<uint32_t>{0xFF010203, 0xFF040506}));
}

}  // namespace
}  // namespace Lumo
