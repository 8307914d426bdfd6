/*
 * Decodes GIFs that MakeGif builds in memory from a GifRecipe, plus a fixture file, through
 * DecodeGif over a MemoryPictureSource. The recipe sets the size, the palette and one index per
 * pixel, with switches for a transparent index, interlacing, data ending early, a corrupt code and
 * a full table left uncleared. Pixels are checked as 0xAARRGGBB words. A palette colour reads with
 * alpha 0xFF, and a pixel that is transparent, past the table or never decoded reads 0. Damaged
 * data still gives a picture with the pixels decoded so far, while a bad signature, a zero size,
 * no image or a size past the bound gives null.
 */
#include <gtest/gtest.h>

#include <utility>

#include "PictureFixtures.h"
#include "render/imagelib/GifReader.h"

namespace {

using ImageLib::DecodeGif;
using ImageLib::MemoryPictureSource;
using PictureTest::GifRecipe;
using PictureTest::MakeGif;
using PictureTest::PixelAt;

// The source is built over the string's data and size, so the bytes must stay alive until
// DecodeGif returns.
std::unique_ptr<ImageLib::Image> Decode(const std::string& bytes) {
    MemoryPictureSource source(bytes.data(), bytes.size());
    return DecodeGif(source);
}

// 4 x 3 picture over a four-colour table, index = (x + y) % 4.
GifRecipe FourColors() {
    GifRecipe recipe;
    recipe.width = 4;
    recipe.height = 3;
    recipe.palette = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Indexes are pushed row by row, y outside and x inside, matching the order the pixels
            // are stored.
            recipe.indexes.push_back(uint8_t((x + y) % 4));
        }
    }
    return recipe;
}

TEST(GifReader, WithoutGraphicControlEveryPixelIsOpaque) {
    const GifRecipe recipe = FourColors();
    auto image = Decode(MakeGif(recipe));
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetWidth(), 4);
    ASSERT_EQ(image->GetHeight(), 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(PixelAt(*image, x, y), 0xFF000000u | recipe.palette[(x + y) % 4]);
        }
    }
}

TEST(GifReader, TransparentIndexGivesTransparentBlack) {
    GifRecipe recipe = FourColors();
    recipe.transparentIndex = 3;
    auto image = Decode(MakeGif(recipe));
    ASSERT_NE(image, nullptr);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            const uint32_t expected =
                (x + y) % 4 == 3 ? 0u : 0xFF000000u | recipe.palette[(x + y) % 4];
            EXPECT_EQ(PixelAt(*image, x, y), expected) << x << "," << y;
        }
    }
}

TEST(GifReader, IndexBeyondTheColourTableReadsZero) {
    GifRecipe recipe;
    recipe.width = 3;
    recipe.height = 1;
    recipe.palette = {0xFF0000, 0x00FF00};  // a two-entry table
    // With code size 3 the literal codes run from 0 to 7, but the table has two entries, so
    // indexes 6 and 7 read as 0.
    recipe.minimumCodeSize = 3;             // codes may name indexes up to 7
    recipe.indexes = {1, 6, 7};
    auto image = Decode(MakeGif(recipe));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(PixelAt(*image, 0, 0), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(*image, 1, 0), 0u);
    EXPECT_EQ(PixelAt(*image, 2, 0), 0u);
}

TEST(GifReader, InterlacedRowsLandInTheirPlaces) {
    // Ten rows, one pixel each, stored in the four passes' order; row r has
    // index r so each row's colour tells where it landed.
    GifRecipe recipe;
    recipe.width = 1;
    recipe.height = 10;
    recipe.interlaced = true;
    for (int i = 0; i < 16; ++i) {
        recipe.palette.push_back(uint32_t(i * 0x10));
    }
    // The GIF interlace passes store rows 0 and 8, then 4, then 2 and 6, then the odd rows 1, 3,
    // 5, 7 and 9, so each row's index is its row number.
    recipe.indexes = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
    auto image = Decode(MakeGif(recipe));
    ASSERT_NE(image, nullptr);
    for (int row = 0; row < 10; ++row) {
        // Palette entry r is r * 0x10, so row 9 must read 0xFF000090.
        EXPECT_EQ(PixelAt(*image, 0, row), 0xFF000000u | uint32_t(row * 0x10)) << row;
    }
}

TEST(GifReader, FullTableWithoutClearKeepsDecoding) {
    // 64 x 64 literals fill the 4096-entry table before the end; an encoder may
    // go on with 12-bit codes without a clear code.
    GifRecipe recipe;
    recipe.width = 64;
    recipe.height = 64;
    recipe.clearWhenFull = false;
    for (int i = 0; i < 256; ++i) {
        recipe.palette.push_back(uint32_t(i * 0x010101));
    }
    for (int i = 0; i < 64 * 64; ++i) {
        // (i * 7) & 255 runs through all 256 indexes, so pixel i must read grey 0x010101 times
        // that index.
        recipe.indexes.push_back(uint8_t((i * 7) & 255));
    }
    auto image = Decode(MakeGif(recipe));
    ASSERT_NE(image, nullptr);
    for (int i = 0; i < 64 * 64; ++i) {
        ASSERT_EQ(image->GetPixels()[i], 0xFF000000u | uint32_t(((i * 7) & 255) * 0x010101)) << i;
    }
}

TEST(GifReader, DataEndingCleanlyEarlyLeavesTheRestTransparent) {
    GifRecipe recipe = FourColors();
    recipe.endEarly = true;  // 6 of 12 pixels
    auto image = Decode(MakeGif(recipe));
    ASSERT_NE(image, nullptr);
    for (int i = 0; i < 12; ++i) {
        const int x = i % 4;
        const int y = i / 4;
        // Only the first six pixels, the first row and half the second, carry colours; the rest
        // stay 0.
        const uint32_t expected = i < 6 ? 0xFF000000u | recipe.palette[(x + y) % 4] : 0u;
        EXPECT_EQ(image->GetPixels()[i], expected) << i;
    }
}

TEST(GifReader, CodeAboveTheFreeCodeStopsWithThePixelsDoneSoFar) {
    GifRecipe recipe = FourColors();
    recipe.corruptCode = true;  // right after the first pixel
    auto image = Decode(MakeGif(recipe));
    ASSERT_NE(image, nullptr);
    // Only pixel 0 was decoded before the bad code, so pixels 1 to 11 stay 0.
    EXPECT_EQ(image->GetPixels()[0], 0xFF000000u | recipe.palette[0]);
    for (int i = 1; i < 12; ++i) {
        EXPECT_EQ(image->GetPixels()[i], 0u) << i;
    }
}

TEST(GifReader, FileEndingInsideTheDataKeepsTheRowsDoneSoFar) {
    GifRecipe recipe;
    recipe.width = 32;
    recipe.height = 32;
    for (int i = 0; i < 256; ++i) {
        recipe.palette.push_back(uint32_t(i * 0x010101));
    }
    for (int i = 0; i < 32 * 32; ++i) {
        recipe.indexes.push_back(uint8_t((i * 7) & 255));
    }
    const std::string bytes = MakeGif(recipe);
    // Half the file is decoded; the first row arrives whole, while the last row stays transparent.
    auto image = Decode(bytes.substr(0, bytes.size() / 2));
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetWidth(), 32);
    ASSERT_EQ(image->GetHeight(), 32);
    for (int x = 0; x < 32; ++x) {
        EXPECT_EQ(PixelAt(*image, x, 0), 0xFF000000u | uint32_t(((x * 7) & 255) * 0x010101)) << x;
        EXPECT_EQ(PixelAt(*image, x, 31), 0u) << x;
    }
}

TEST(GifReader, RefusesBadSignatureZeroSizeAndMissingImage) {
    std::string bytes = MakeGif(FourColors());
    std::string badSignature = bytes;
    // The signature is "GIF" and a version; byte 4 is the version's second digit, so "GIF80"
    // matches neither "GIF87a" nor "GIF89a".
    badSignature[4] = '0';  // "GIF80"
    EXPECT_EQ(Decode(badSignature), nullptr);

    GifRecipe empty = FourColors();
    empty.width = 0;
    empty.indexes.clear();
    EXPECT_EQ(Decode(MakeGif(empty)), nullptr);

    // Header, table and trailer, no image.
    const std::string onlyTrailer = bytes.substr(0, 13 + 12) + ";";
    EXPECT_EQ(Decode(onlyTrailer), nullptr);
}

// A picture is allocated from its descriptor before any data: one declared
// past the pixel bound (32 Mi pixels, 32,768 a side) is refused first.
TEST(GifReader, APictureDeclaredPastThePixelBoundIsRefused) {
    // 65535 x 65535 is far past both bounds; 8193 x 4096 = 33,558,528 pixels, just over 32 Mi =
    // 33,554,432, with both sides under 32,768; 32769 x 1 is small but one side is too long.
    const std::pair<int, int> sizes[] = {{65535, 65535}, {8193, 4096}, {32769, 1}};
    for (const auto& [width, height] : sizes) {
        GifRecipe recipe = FourColors();
        recipe.width = width;
        recipe.height = height;
        recipe.indexes = {0};
        // The data holds a single pixel and ends early, so only the declared size can cause the
        // refusal.
        recipe.endEarly = true;
        EXPECT_EQ(Decode(MakeGif(recipe)), nullptr) << width << " x " << height;
    }
}

TEST(GifReader, DecodesAnLzwCompressedFixture) {
    const std::string bytes = PictureTest::FixtureBytes("compressed.gif");
    auto image = Decode(bytes);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetWidth(), 200);
    ASSERT_EQ(image->GetHeight(), 150);
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 200; ++x) {
            // GifIndex gives the fixture's index at each pixel and GifColor the colour that index
            // must decode to.
            ASSERT_EQ(PixelAt(*image, x, y), PictureTest::GifColor(PictureTest::GifIndex(x, y)))
                << x << "," << y;
        }
    }
}

TEST(GifReader, SizeIsTheLogicalScreenSize) {
    GifRecipe recipe = FourColors();
    recipe.screenWidth = 40;
    recipe.screenHeight = 30;
    const std::string bytes = MakeGif(recipe);
    MemoryPictureSource source(bytes.data(), bytes.size());
    int width = 0;
    int height = 0;
    // ReadGifSize reports the logical screen, 40 x 30, not the image's own 4 x 3.
    ASSERT_TRUE(ImageLib::ReadGifSize(source, width, height));
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 30);
}

}  // namespace
