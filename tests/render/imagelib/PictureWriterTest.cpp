/*
 * Checks the picture writers by round trips: a gradient is saved as PNG or JPEG into a temporary
 * folder and read back with the matching reader, PNG pixel for pixel and JPEG within a tolerance.
 * Counting the folder's entries after each save shows that only the target file remains, including
 * when a save fails because of a missing folder or an empty picture.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "PictureFixtures.h"
#include "TempDir.h"
#include "render/imagelib/JpegReader.h"
#include "render/imagelib/PictureWriter.h"
#include "render/imagelib/PngReader.h"

namespace {

using namespace PictureTest;

std::unique_ptr<ImageLib::Image> Gradient() {
    // Every channel stays within 0..255 at this size, and alpha varies so that a lost alpha
    // channel shows: at (36,22) alpha is (252+22)&255 = 18, red 216, green 220, blue 255-108-44 =
    // 103.
    return MakeImage(37, 23, [](int x, int y) {
        return Argb((x * 7 + y) & 255, x * 6, y * 10, 255 - x * 3 - y * 2);
    });
}

size_t FilesIn(const std::filesystem::path& folder) {
    size_t count = 0;
    // Counts only the folder's direct entries, files and subfolders alike.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        ++count;
    }
    return count;
}

TEST(PictureWriter, PngReadsBackExactlyWithAlpha) {
    LumoTest::TempDir dir;
    auto image = Gradient();
    const std::string path = (dir / "shot.png").string();
    ASSERT_TRUE(ImageLib::SavePng(path, *image));
    auto back = ImageLib::LoadPng(path);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetWidth(), 37);
    ASSERT_EQ(back->GetHeight(), 23);
    for (int i = 0; i < 37 * 23; ++i) {
        ASSERT_EQ(back->GetPixels()[i], image->GetPixels()[i]) << i;
    }
    EXPECT_EQ(FilesIn(dir.Path()), 1u);  // no temporary file left behind
}

// Quality 80 with halved colour resolution: a few steps off per channel.
TEST(PictureWriter, JpegReadsBackWithinTolerance) {
    LumoTest::TempDir dir;
    auto image = Gradient();
    const std::string path = (dir / "thumb.jpg").string();
    ASSERT_TRUE(ImageLib::SaveJpeg(path, *image));
    auto back = ImageLib::LoadJpeg(path);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->GetWidth(), 37);
    ASSERT_EQ(back->GetHeight(), 23);
    for (int i = 0; i < 37 * 23; ++i) {
        const uint32_t want = image->GetPixels()[i];
        const uint32_t got = back->GetPixels()[i];
        EXPECT_EQ(got >> 24, 0xFFu);  // alpha is dropped, the picture reads opaque
        for (int shift : {16, 8, 0}) {
            // Shifts 16, 8 and 0 pick red, green and blue, and each may differ from the original
            // by at most 16.
            EXPECT_LE(std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)), 16)
                << i << " channel " << shift;
        }
    }
    EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

TEST(PictureWriter, ReplacesAnExistingFileWhole) {
    LumoTest::TempDir dir;
    const std::string path = (dir / "shot.png").string();
    LumoTest::WriteFile(path, "old contents");
    ASSERT_TRUE(ImageLib::SavePng(path, *Gradient()));
    // A successful load shows that the file now decodes as a PNG instead of starting with the old
    // text.
    EXPECT_NE(ImageLib::LoadPng(path), nullptr);
}

TEST(PictureWriter, FailsWithoutLeavingFiles) {
    LumoTest::TempDir dir;
    auto image = Gradient();
    EXPECT_FALSE(ImageLib::SavePng((dir / "missing/shot.png").string(), *image));
    EXPECT_FALSE(ImageLib::SaveJpeg((dir / "missing/thumb.jpg").string(), *image));
    ImageLib::Image empty;
    EXPECT_FALSE(ImageLib::SavePng((dir / "empty.png").string(), empty));
    EXPECT_FALSE(ImageLib::SaveJpeg((dir / "empty.jpg").string(), empty));
    // Zero entries means that the failed saves created no partial or temporary file and no
    // "missing" folder.
    EXPECT_EQ(FilesIn(dir.Path()), 0u);
}

}  // namespace
