/*
 * Checks that loading pictures while an ImageLib::DecodedPictureMemo exists never hands back a
 * stale result: the same bytes read again give the same picture, new bytes at the same path give
 * the new picture, and a broken file keeps failing. WritePicture saves a 3 x 2 PNG whose pixels
 * follow from a first value. ExpectPicture loads the path and checks every pixel against the same
 * formula, so pictures with different first values differ everywhere.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "PictureFixtures.h"
#include "TempDir.h"
#include "render/imagelib/DecodedPictureMemo.h"
#include "render/imagelib/PictureLoader.h"
#include "render/imagelib/PictureWriter.h"

namespace {

using namespace PictureTest;

// A 3 x 2 picture whose pixels all differ, the first one being first.
void WritePicture(const std::string& path, uint32_t first) {
    // Pixel (x, y) is first + 16x + y, so with 0xFF102030 pixel (2, 1) is 0xFF102051.
    auto image = MakeImage(3, 2, [first](int x, int y) { return first + x * 16 + y; });
    ASSERT_TRUE(ImageLib::SavePng(path, *image));
}

void ExpectPicture(const std::string& path, uint32_t first, const char* when) {
    auto picture = ImageLib::LoadPicture(path, false);
    ASSERT_NE(picture, nullptr) << when;
    ASSERT_EQ(picture->GetWidth(), 3) << when;
    ASSERT_EQ(picture->GetHeight(), 2) << when;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(PixelAt(*picture, x, y), first + x * 16 + y) << when;
        }
    }
}

TEST(DecodedPictureMemoTest, AFileReadAgainGivesItsPictureAndAChangedFileItsNewOne) {
    LumoTest::TempDir dir;
    const std::string path = (dir / "tree.png").string();
    // The memo is never called directly; only the loads made while it exists are under test.
    ImageLib::DecodedPictureMemo memo;
    WritePicture(path, 0xFF102030u);
    ExpectPicture(path, 0xFF102030u, "first read");
    ExpectPicture(path, 0xFF102030u, "same bytes again");
    WritePicture(path, 0xFF405060u);
    ExpectPicture(path, 0xFF405060u, "new bytes at the same path");
}

TEST(DecodedPictureMemoTest, ABrokenFileStaysBrokenAndNothingOutlivesTheMemo) {
    LumoTest::TempDir dir;
    const std::string path = (dir / "tree.png").string();
    {
        ImageLib::DecodedPictureMemo memo;
        // Only the PNG signature and a few more bytes, so decoding fails after the signature.
        LumoTest::WriteFile(dir / "tree.png", "\x89PNG\r\n\x1a\n broken");
        EXPECT_EQ(ImageLib::LoadPicture(path, false), nullptr);
        EXPECT_EQ(ImageLib::LoadPicture(path, false), nullptr);
        WritePicture(path, 0xFF102030u);
        ExpectPicture(path, 0xFF102030u, "while the memo lives");
    }
    // The memo has been destroyed at the closing brace, so this load runs without it.
    WritePicture(path, 0xFF405060u);
    ExpectPicture(path, 0xFF405060u, "after the memo");
}

}  // namespace
