/*
 * Checks picture loading from files written into a temporary directory. It covers which file a
 * name without an extension resolves to and that size reading follows the same search. It also
 * covers how a companion alpha picture, named with a leading or trailing underscore, supplies
 * alpha from its blue channel. Tests load by absolute path through At, except the last one, which
 * changes the current directory to try a bare name.
 */
#include <gtest/gtest.h>

#include "PictureFixtures.h"
#include "TempDir.h"
#include "render/imagelib/J2kCodec.h"
#include "render/imagelib/PictureLoader.h"
#include "render/imagelib/PictureWriter.h"

namespace {

using namespace PictureTest;
using ImageLib::LoadPicture;

// Distinct colours show which of two same-named files a load read.
constexpr uint32_t kTgaColor = 0xFF112233u;
constexpr uint32_t kPngColor = 0xFF445566u;

class PictureLoader : public testing::Test {
protected:
    // Writes a flat picture as TGA (our own bytes) or PNG (our writer).
    void WriteFlat(const std::string& name, int width, int height, uint32_t color) {
        auto image = MakeImage(width, height, [&](int, int) { return color; });
        const auto path = mDir / name;
        std::filesystem::create_directories(path.parent_path());
        // The comparison is case-sensitive: only a lowercase .tga gets the hand-written TGA, and
        // every other name is saved as PNG.
        if (path.extension() == ".tga") {
            LumoTest::WriteFile(path, MakeTga(*image));
        } else {
            ASSERT_TRUE(ImageLib::SavePng(path.string(), *image));
        }
    }
    // A grey alpha picture whose blue channel holds the wanted alpha x * 40 + y,
    // its red and green something else.
    void WriteAlpha(const std::string& name, int width, int height) {
        // In the 4 x 3 and 2 x 1 pictures, x * 40 + y stays below 256, for example 42 at (1, 2).
        auto image =
            MakeImage(width, height, [](int x, int y) { return Argb(255, 7, 9, x * 40 + y); });
        std::filesystem::create_directories((mDir / name).parent_path());
        ASSERT_TRUE(ImageLib::SavePng((mDir / name).string(), *image));
    }
    // An absolute path, so results do not depend on the current directory.
    std::string At(const std::string& name) const { return (mDir / name).string(); }

    LumoTest::TempDir mDir;
};

TEST_F(PictureLoader, TriesTheExtensionsInOrder) {
    WriteFlat("pics/tree.tga", 2, 2, kTgaColor);
    WriteFlat("pics/tree.png", 2, 2, kPngColor);
    WriteFlat("pics/bush.png", 2, 2, kPngColor);
    LumoTest::WriteFile(mDir / "pics/photo.jpeg", LumoTest::ReadFile(FixturePath("grey.jpg")));
    WriteFlat("my.pics/tree.png", 2, 2, kPngColor);

    struct Case {
        const char* name;
        uint32_t expected;  // 0: nothing found
    } const cases[] = {
        {"pics/tree", kTgaColor},      // .tga comes before .png
        {"pics/tree.PNG", kPngColor},  // an extension tries only its own reader
        {"pics/tree.tga", kTgaColor},
        {"pics/bush", kPngColor},
        {"pics/photo.jpeg", 0},  // ".jpeg" is not one of the known extensions
        {"pics/photo", 0},       // and the search never tries it
        {"pics/tree.bmp", 0},
        {"my.pics/tree", kPngColor},  // a dot in a folder name is no extension
        {"pics/none", 0},
    };
    for (const Case& test : cases) {
        // False turns off the alpha-picture lookup, so only the named file or the extension search
        // decides the result.
        auto picture = LoadPicture(At(test.name), false);
        if (test.expected == 0) {
            EXPECT_EQ(picture, nullptr) << test.name;
        } else {
            ASSERT_NE(picture, nullptr) << test.name;
            EXPECT_EQ(picture->GetPixels()[0], test.expected) << test.name;
        }
    }
}

TEST_F(PictureLoader, ReadsSizesWithTheSameSearch) {
    WriteFlat("pics/tree.tga", 3, 2, kTgaColor);
    WriteFlat("pics/tree.png", 5, 4, kPngColor);
    int width = 0;
    int height = 0;
    // The bare name picks tree.tga at 3 x 2 over the 5 x 4 PNG, the same choice LoadPicture makes.
    ASSERT_TRUE(ImageLib::ReadPictureSize(At("pics/tree"), width, height));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    ASSERT_TRUE(ImageLib::ReadPictureSize(At("pics/tree.png"), width, height));
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 4);
    EXPECT_FALSE(ImageLib::ReadPictureSize(At("pics/tree.jpeg"), width, height));
}

TEST_F(PictureLoader, FindsJpeg2000AfterTheOtherFormats) {
    // The codec must be loaded for .jp2 to decode. Only stone.jp2 exists, so the search has to go
    // past the other formats to find it.
    ASSERT_NE(ImageLib::LoadJ2kCodec(), nullptr);
    LumoTest::WriteFile(mDir / "art/stone.jp2", LumoTest::ReadFile(FixturePath("picture.jp2")));
    auto picture = LoadPicture(At("art/stone"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), kFixtureWidth);
}

TEST_F(PictureLoader, AlphaPictureGivesAlphaByItsBlueChannel) {
    WriteFlat("pics/leaf.tga", 4, 3, kTgaColor);
    WriteAlpha("pics/_leaf.png", 4, 3);
    auto picture = LoadPicture(At("pics/leaf"));
    ASSERT_NE(picture, nullptr);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Alpha comes from the alpha picture's blue channel and colour from the TGA; the 7 and
            // 9 in its red and green are dropped. At (1, 2) this gives 0x2A112233.
            EXPECT_EQ(PixelAt(*picture, x, y), (uint32_t(x * 40 + y) << 24) | 0x112233u);
        }
    }
    // Without the alpha lookup the picture keeps its own alpha.
    EXPECT_EQ(LoadPicture(At("pics/leaf"), false)->GetPixels()[0], kTgaColor);
}

TEST_F(PictureLoader, AlphaPictureWithTrailingUnderscoreIsTheFallback) {
    WriteFlat("pics/leaf.png", 4, 3, kPngColor);
    WriteAlpha("pics/leaf_.png", 4, 3);
    auto picture = LoadPicture(At("pics/leaf"));
    ASSERT_NE(picture, nullptr);
    // Pixel (1, 2) takes alpha 1 * 40 + 2 = 42 from leaf_.png.
    EXPECT_EQ(PixelAt(*picture, 1, 2), (uint32_t(42) << 24) | 0x445566u);
}

TEST_F(PictureLoader, AlphaPictureOfAnotherSizeIsIgnored) {
    WriteFlat("pics/leaf.png", 64, 64, kPngColor);
    WriteAlpha("pics/_leaf.png", 32, 32);
    auto picture = LoadPicture(At("pics/leaf"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), 64);
    // Every pixel keeps the PNG's colour and full 0xFF alpha.
    for (int i = 0; i < 64 * 64; ++i) {
        ASSERT_EQ(picture->GetPixels()[i], kPngColor) << i;
    }
}

TEST_F(PictureLoader, AlphaPictureAloneTakesTheComposeColour) {
    WriteAlpha("pics/_glow.png", 4, 3);
    ImageLib::gAlphaComposeColor = 0x123456;
    auto picture = LoadPicture(At("pics/glow"));
    // Restored before any ASSERT can end the test, so later tests see the default white.
    ImageLib::gAlphaComposeColor = 0xFFFFFF;
    ASSERT_NE(picture, nullptr);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(PixelAt(*picture, x, y), (uint32_t(x * 40 + y) << 24) | 0x123456u);
        }
    }
    auto white = LoadPicture(At("pics/glow"));
    ASSERT_NE(white, nullptr);
    // With white as the compose colour, pixel (0, 0) has alpha 0 and reads 0x00FFFFFF.
    EXPECT_EQ(white->GetPixels()[0], 0x00FFFFFFu);
    // Without the alpha lookup, no file named glow exists to load.
    EXPECT_EQ(LoadPicture(At("pics/glow"), false), nullptr);
}

TEST_F(PictureLoader, AlphaPictureBesideANameWithoutFolder) {
    // No separator: the underscore goes in front of the whole name.
    const auto previous = std::filesystem::current_path();
    // Restored before the assertions, so a failing one cannot leave the directory changed.
    std::filesystem::current_path(mDir.Path());
    WriteFlat("leaf.png", 2, 1, kPngColor);
    WriteAlpha("_leaf.png", 2, 1);
    auto picture = LoadPicture("leaf");
    std::filesystem::current_path(previous);
    ASSERT_NE(picture, nullptr);
    // Pixel (1, 0) takes alpha 40 from _leaf.png and its colour from leaf.png.
    EXPECT_EQ(PixelAt(*picture, 1, 0), (uint32_t(40) << 24) | 0x445566u);
}

}  // namespace
